#pragma once
// The OLE2 compound file ("structured storage", version 3, 512-byte sectors)
// that carries an Excel 97-2003 workbook: a header, the one stream, its
// directory, the sector allocation table (FAT) and, for files past about 7 MB,
// the DIFAT sectors that list the FAT sectors beyond the 109 of the header.
//
// A stream shorter than 4096 bytes would have to live in the mini stream; we
// pad such a stream with zero bytes to 4096 instead, which the format allows
// and every reader accepts (a workbook's readers stop at its last EOF record).

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace zm::xls {

// The smallest stream kept in regular sectors.
constexpr qint64 kMiniStreamCutoff = 4096;

// Writes a compound file whose only stream, streamName, is the concatenation
// of parts. Returns false with a text in *error when the device fails.
bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<QByteArray>& parts,
                       QString* error);

} // namespace zm::xls
