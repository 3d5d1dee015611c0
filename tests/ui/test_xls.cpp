// The Excel 97-2003 writer, checked by two readers that share no code with
// it: the npm package xlsx (SheetJS) reading the file in Node, and a strict
// reader of the compound file and the BIFF8 records written here, which also
// refuses what lenient readers let pass (broken FAT or DIFAT chains, records
// over the size limit, a string split without its flags byte, wrong stream
// offsets).

#include "ui/xls/XlsWriter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

using zm::xls::XlsColumn;
using zm::xls::XlsWriter;

namespace {

// ---------------------------------------------------------------------------
// What a cell should read back as.

struct Cell {
    // The type decides which fields count: Text uses text, Number uses number and format, and Bool
    // keeps 1 or 0 in number. Empty is the default, so a value-initialised Cell is a blank one.
    enum Type { Empty, Text, Number, Bool } type = Empty;
    QString text;
    double number = 0;
    QString format; // the number format a number carries ("General" when none)
    QString shown;  // how the independent reader formats it, when checked
};

Cell text(const QString& s) {
    return {Cell::Text, s, 0, {}, {}};
}
Cell number(double v, const QString& fmt = QStringLiteral("General"), const QString& shown = {}) {
    return {Cell::Number, {}, v, fmt, shown};
}
Cell empty() {
    return {};
}
Cell boolean(bool b) {
    return {Cell::Bool, {}, b ? 1.0 : 0.0, {}, {}};
}

// Rows may differ in length. The strict reader extends a row just as far as its last cell record,
// and expectSheets() takes missing cells at the end as empty.
struct Sheet {
    QString name;
    QList<QList<Cell>> rows; // caption row first
};

// ---------------------------------------------------------------------------
// The strict reader.

quint16 u16(const QByteArray& b, qint64 at) {
    // Copying the bytes avoids an unaligned read. The value is taken in the machine's byte order,
    // which matches the file on little-endian machines, and the caller has to make sure that the
    // bytes exist.
    quint16 v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}
quint32 u32(const QByteArray& b, qint64 at) {
    quint32 v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Special values in the sector tables: kEnd closes a chain and kFree marks an unused entry, while
// kFatSect and kDifSect mark the sectors that hold the tables themselves.
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD,
                  kDifSect = 0xFFFFFFFC;

// Lets a test prove that its workbook was large enough to need the DIFAT, or small enough to be
// padded.
struct CompoundStats {
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    qint64 streamSize = 0;
};

// Returns the "Workbook" stream; every rule broken is a test failure.
QByteArray readCompoundFile(const QByteArray& f, CompoundStats& stats) {
    // The least a compound file can hold is its header, one FAT sector and one directory sector.
    EXPECT_GE(f.size(), 512 * 3);
    EXPECT_EQ(f.size() % 512, 0) << "the file is not made of whole sectors";
    static const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    EXPECT_EQ(0, std::memcmp(f.constData(), sig, 8)) << "no compound file signature";
    EXPECT_EQ(u16(f, 26), 3);
    EXPECT_EQ(u16(f, 28), 0xFFFE);
    // Sizes are stored as powers of two: 2^9 = 512 bytes for a sector and, in the next field, 2^6
    // = 64 for a mini sector.
    EXPECT_EQ(u16(f, 30), 9);
    EXPECT_EQ(u16(f, 32), 6);
    EXPECT_EQ(u32(f, 56), 4096u);
    // The header takes the first 512 bytes and has no number. A file of 1536 bytes has sectors 0
    // and 1, and sector 0 starts at byte 512.
    const quint32 nSectors = quint32(f.size() / 512 - 1);
    auto sectorAt = [&](quint32 s) { return qint64(s + 1) * 512; };

    // FAT sector numbers: 109 in the header, the rest in the DIFAT chain.
    const quint32 nFat = u32(f, 44);
    const quint32 nDifat = u32(f, 72);
    stats.fatSectors = nFat;
    stats.difatSectors = nDifat;
    QList<quint32> fatSectors;
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < nFat; ++i)
        fatSectors.append(u32(f, 76 + 4 * i));
    // Slots after the last FAT sector must be marked free. With 109 or more FAT sectors the header
    // is full and this loop does nothing.
    for (int i = int(fatSectors.size()); i < 109; ++i)
        EXPECT_EQ(u32(f, 76 + 4 * i), kFree) << "unused header DIFAT slot " << i;
    QList<quint32> difatChain;
    quint32 d = u32(f, 68);
    if (nDifat == 0) {
        EXPECT_EQ(d, kEnd);
    }
    // The length limit ends the walk if the chain runs in a circle: with nDifat 1, it stops after
    // a second sector, and the length check below reports it.
    while (d != kEnd && difatChain.size() <= int(nDifat)) {
        EXPECT_LT(d, nSectors);
        if (d >= nSectors)
            break;
        difatChain.append(d);
        // A DIFAT sector holds 127 FAT sector numbers, 127 * 4 = 508 bytes, and its last four
        // bytes name the next DIFAT sector.
        for (int k = 0; k < 127; ++k) {
            const quint32 v = u32(f, sectorAt(d) + 4 * k);
            if (quint32(fatSectors.size()) < nFat)
                fatSectors.append(v);
            else
                EXPECT_EQ(v, kFree);
        }
        d = u32(f, sectorAt(d) + 508);
    }
    EXPECT_EQ(quint32(difatChain.size()), nDifat) << "DIFAT chain length";
    EXPECT_EQ(quint32(fatSectors.size()), nFat) << "FAT sectors listed";

    QList<quint32> fat;
    // The FAT sectors are joined in the order listed, so that entry n of the result describes
    // sector n. One holds 128 entries and so covers 64 KB of the file.
    for (quint32 s : fatSectors) {
        EXPECT_LT(s, nSectors);
        // Reading on would go past the end of the buffer, so the caller gets an empty stream
        // instead.
        if (s >= nSectors)
            return {};
        for (int k = 0; k < 128; ++k)
            fat.append(u32(f, sectorAt(s) + 4 * k));
    }
    EXPECT_GE(quint32(fat.size()), nSectors) << "the FAT does not cover the file";
    // The tables have to mark their own sectors in the FAT, or another program could take these
    // sectors for free space or data.
    for (quint32 s : fatSectors)
        EXPECT_EQ(fat.value(s), kFatSect) << "FAT sector " << s;
    for (quint32 s : difatChain)
        EXPECT_EQ(fat.value(s), kDifSect) << "DIFAT sector " << s;
    // The last FAT sector usually has more entries than the file has sectors left; the surplus
    // must be marked free.
    for (quint32 s = nSectors; s < quint32(fat.size()); ++s)
        EXPECT_EQ(fat[s], kFree) << "FAT entry beyond the end of the file " << s;

    // Shared by the directory chain and the stream chain, so a sector claimed by both is noticed.
    // It also serves the count of unowned sectors further down.
    std::set<quint32> used;
    auto chain = [&](quint32 start) {
        QList<quint32> c;
        for (quint32 s = start; s != kEnd;) {
            EXPECT_LT(s, nSectors) << "chain leaves the file";
            if (s >= nSectors)
                break;
            EXPECT_TRUE(used.insert(s).second) << "sector " << s << " is in two chains";
            c.append(s);
            // The FAT entry of a sector is the number of the sector that follows it in the chain,
            // or kEnd.
            s = fat[s];
        }
        return c;
    };

    // Directory: the root storage with the workbook stream as its only child.
    const QList<quint32> dir = chain(u32(f, 48));
    QByteArray entries;
    for (quint32 s : dir)
        entries += f.mid(sectorAt(s), 512);
    auto name = [&](int e) {
        // Entries are 128 bytes long, and the length at offset 64 counts bytes including the
        // closing null. "Root Entry" has 10 characters and is stored as 22, so the loop takes i
        // from 0 to 18.
        const int bytes = u16(entries, e * 128 + 64);
        QString n;
        for (int i = 0; i + 2 < bytes; i += 2)
            n += QChar(u16(entries, e * 128 + i));
        return n;
    };
    EXPECT_EQ(name(0), QStringLiteral("Root Entry"));
    // The entry type at offset 66 is 5 for the root storage and 2 for a stream.
    EXPECT_EQ(quint8(entries[66]), 5);
    const quint32 child = u32(entries, 76);
    EXPECT_LT(child, quint32(entries.size() / 128));
    // The child's entry is read by its number below, so a number outside the directory ends the
    // reading here.
    if (child >= quint32(entries.size() / 128))
        return {};
    EXPECT_EQ(name(int(child)), QStringLiteral("Workbook"));
    EXPECT_EQ(quint8(entries[child * 128 + 66]), 2);
    const qint64 size = u32(entries, child * 128 + 120);
    stats.streamSize = size;
    // No mini stream is written, so the stream must not be below the cutoff.
    EXPECT_GE(size, 4096);
    EXPECT_EQ(u32(f, 60), kEnd);
    const QList<quint32> sectors = chain(u32(entries, child * 128 + 116));
    // The division rounds up: 4096 bytes need 8 sectors, 4097 need 9.
    EXPECT_EQ(qint64(sectors.size()), (size + 511) / 512) << "stream chain length";
    // The table sectors belong to no chain, so they are added by hand. If one were also part of a
    // chain, the set would hold it once, and the total below would come out too small.
    for (quint32 s : fatSectors)
        used.insert(s);
    for (quint32 s : difatChain)
        used.insert(s);
    EXPECT_EQ(quint32(used.size()), nSectors) << "sectors that belong to nothing";

    QByteArray stream;
    stream.reserve(sectors.size() * 512);
    for (quint32 s : sectors)
        stream += f.mid(sectorAt(s), 512);
    // The chain gives whole sectors; what follows the stated size in the last one is not part of
    // the stream.
    stream.truncate(size);
    return stream;
}

// One BIFF record without its four-byte header. Its position is kept because sheet offsets and
// EXTSST entries refer to places in the stream.
struct Record {
    quint16 type;
    QByteArray body;
    qint64 at; // stream position of the record header
};

// Collects one substream, from the given position up to and including its EOF record. The
// workbook's global part and the sheets are read this way, and ok tells whether the EOF was
// reached.
QList<Record> recordsFrom(const QByteArray& s, qint64 at, bool& ok) {
    QList<Record> out;
    ok = false;
    while (at + 4 <= s.size()) {
        const quint16 type = u16(s, at);
        const quint16 len = u16(s, at + 2);
        EXPECT_LE(len, 8224) << "record " << Qt::hex << type << " too long";
        // A body that runs past the end of the stream is not taken; the loop ends without an EOF,
        // and that is reported below.
        if (at + 4 + len > s.size())
            break;
        out.append({type, s.mid(at + 4, len), at});
        // The header is two bytes of type and two of length, so the next record starts 4 + len
        // bytes further on.
        at += 4 + len;
        // 0x000A is the EOF record. Reading on would mix the next sheet's records into this one.
        if (type == 0x000A) {
            ok = true;
            break;
        }
    }
    EXPECT_TRUE(ok) << "substream without EOF";
    return out;
}

// Moves the caller's position past what was read. Wide characters are UTF-16 units of two bytes;
// narrow ones store just the low byte, so 0xE9 becomes é. The caller has to make sure that count
// characters fit into the body.
QString readChars(const QByteArray& b, qint64& at, int count, bool wide) {
    QString s;
    for (int i = 0; i < count; ++i) {
        if (wide) {
            s += QChar(u16(b, at));
            at += 2;
        } else {
            s += QChar(quint8(b[at]));
            at += 1;
        }
    }
    return s;
}

// For strings with a one-byte length, as sheet names have: the length, then a flags byte whose
// lowest bit means wide, then the characters.
QString shortString(const QByteArray& b, qint64 at) {
    const int n = quint8(b[at]);
    const bool wide = b[at + 1] & 1;
    at += 2;
    return readChars(b, at, n, wide);
}

// The SST over its CONTINUE records: a string may be split only between
// characters, and then the next record starts with a new flags byte.
QStringList readSst(const QList<Record>& recs, int& i, quint32& total,
                    QList<QPair<qint64, int>>& starts) {
    // Moves i past the CONTINUE records it uses, so the caller's loop does not report them as
    // stray. The starts list receives the place of each string read, for the later comparison with
    // the EXTSST.
    const Record& sst = recs[i];
    // The first number counts the cells that use a string, the second the distinct strings stored.
    // Three cells with the same text give 3 and 1.
    total = u32(sst.body, 0);
    const quint32 unique = u32(sst.body, 4);
    QList<const Record*> parts{&sst};
    while (i + 1 < recs.size() && recs[i + 1].type == 0x003C)
        parts.append(&recs[++i]);
    int part = 0;
    qint64 at = 8;
    QStringList out;
    for (quint32 k = 0; k < unique; ++k) {
        // The previous string filled its record exactly. The next one begins in the following
        // record with its own header, without the extra flags byte that a split string needs.
        if (at == parts[part]->body.size()) {
            ++part;
            at = 0;
            EXPECT_LT(part, parts.size()) << "SST ends early";
            if (part >= parts.size())
                return out;
        }
        // A string's length and flags take three bytes and have to lie together in one record.
        EXPECT_LE(at + 3, parts[part]->body.size()) << "string header split at string " << k;
        // The stream position and the offset inside the record both count the four header bytes.
        // The first string starts at body offset 8, so its offset is 12.
        starts.append({parts[part]->at + 4 + at, int(4 + at)});
        const QByteArray& b = parts[part]->body;
        const int cch = u16(b, at);
        bool wide = b[at + 2] & 1;
        EXPECT_EQ(b[at + 2] & ~1, 0) << "rich text or phonetic flags";
        at += 3;
        QString s;
        int left = cch;
        while (left > 0) {
            const QByteArray& body = parts[part]->body;
            // Counts whole characters: 10 bytes left hold 5 wide characters or 10 narrow ones.
            const int fits = int((body.size() - at) / (wide ? 2 : 1));
            const int take = std::min(left, fits);
            s += readChars(body, at, take, wide);
            left -= take;
            if (left > 0) {
                ++part;
                EXPECT_LT(part, parts.size()) << "SST ends inside a string";
                if (part >= parts.size())
                    return out;
                at = 0;
                const char flags = parts[part]->body[0];
                EXPECT_EQ(flags & ~1, 0) << "CONTINUE without its flags byte";
                // The rest of a split string may use the other width, so the flags byte of the new
                // record decides from here on.
                wide = flags & 1;
                at = 1;
            }
        }
        out.append(s);
    }
    // The announced number of strings has to use up the last record completely; a wrong count
    // would leave records or bytes behind.
    EXPECT_EQ(part, parts.size() - 1) << "SST records left over";
    EXPECT_EQ(at, parts.back()->body.size()) << "bytes left over in the SST";
    return out;
}

// An RK number packs a value into 32 bits. Bit 1 says that the upper 30 bits are a signed integer;
// otherwise they are the top bits of a double whose lower 34 bits are zero. Bit 0 asks for a
// division by 100. The integer 12345 with both bits set is stored as 49383 and reads back as
// 123.45.
double rkValue(quint32 rk) {
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// Works in two steps. The workbook's global records yield the number formats, the strings and the
// sheet positions; then the sheets are read at these positions, and their cells are resolved
// through those tables. An unusable file gives an empty list besides the recorded failures.
QList<Sheet> strictRead(const QString& path, CompoundStats* statsOut = nullptr) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    CompoundStats stats;
    const QByteArray stream = readCompoundFile(file.readAll(), stats);
    if (statsOut)
        *statsOut = stats;
    if (stream.isEmpty())
        return {};

    bool ok = false;
    const QList<Record> g = recordsFrom(stream, 0, ok);
    EXPECT_FALSE(g.isEmpty());
    if (g.isEmpty())
        return {};
    // A substream opens with a BOF record: version 0x0600 is BIFF8, and 0x0005 marks the global
    // part. Sheets carry 0x0010 in the same place.
    EXPECT_EQ(g[0].type, 0x0809);
    EXPECT_EQ(u16(g[0].body, 0), 0x0600);
    EXPECT_EQ(u16(g[0].body, 2), 0x0005);

    // General is the one format known beforehand. Others have to be defined by a FORMAT record in
    // the file, or the lookup for a cell gives "?" and the comparison fails.
    QHash<int, QString> formats{{0, QStringLiteral("General")}};
    // A cell refers to its format by the position of the XF record, so these are kept in the order
    // of the file.
    QList<int> xfFormat;
    int fonts = 0;
    QStringList sst;
    quint32 sstTotal = 0;
    QList<QPair<qint64, int>> starts;
    QList<QPair<QString, quint32>> bound;
    bool codepage = false;
    for (int i = 0; i < g.size(); ++i) {
        const Record& r = g[i];
        switch (r.type) {
        case 0x0042:
            // Code page 1200 stands for UTF-16, which BIFF8 uses for its text.
            codepage = u16(r.body, 0) == 1200;
            break;
        case 0x0031:
            ++fonts;
            break;
        case 0x041E: {
            // The characters follow two bytes of format number, two of length and one of flags.
            qint64 at = 5;
            formats.insert(u16(r.body, 0), readChars(r.body, at, u16(r.body, 2), r.body[4] & 1));
            break;
        }
        case 0x00E0:
            xfFormat.append(u16(r.body, 2));
            break;
        case 0x0085:
            bound.append({shortString(r.body, 6), u32(r.body, 0)});
            break;
        case 0x00FC:
            // The index goes in by reference and comes back on the last CONTINUE record of the
            // string table.
            sst = readSst(g, i, sstTotal, starts);
            break;
        // The EXTSST is an index into the string table with an entry for the first string of each
        // group of per strings. It can be checked only after the SST has filled the list of
        // starts.
        case 0x00FF: {
            const int per = u16(r.body, 0);
            for (int k = 0; (k + 1) * 8 + 2 <= r.body.size(); ++k) {
                const int s = k * per;
                EXPECT_LT(s, starts.size());
                if (s >= starts.size())
                    break;
                EXPECT_EQ(qint64(u32(r.body, 2 + 8 * k)), starts[s].first) << "EXTSST bucket " << k;
                EXPECT_EQ(int(u16(r.body, 6 + 8 * k)), starts[s].second) << "EXTSST bucket " << k;
            }
            // The number of groups is rounded up: 20 strings in groups of 8 need (20 + 7) / 8 = 3
            // entries.
            EXPECT_EQ((r.body.size() - 2) / 8, (starts.size() + per - 1) / per);
            break;
        }
        case 0x003C:
            ADD_FAILURE() << "CONTINUE outside the SST";
            break;
        default:
            break;
        }
    }
    EXPECT_TRUE(codepage) << "CODEPAGE 1200";
    EXPECT_GE(fonts, 5);
    EXPECT_GE(xfFormat.size(), 16);

    QList<Sheet> sheets;
    quint32 labelCount = 0;
    qint64 streamEnd = 0;
    for (const auto& [sheetName, pos] : bound) {
        Sheet sheet;
        sheet.name = sheetName;
        const QList<Record> recs = recordsFrom(stream, pos, ok);
        EXPECT_FALSE(recs.isEmpty());
        if (recs.isEmpty())
            continue;
        EXPECT_EQ(recs[0].type, 0x0809) << "BOUNDSHEET offset does not point at a BOF";
        EXPECT_EQ(u16(recs[0].body, 2), 0x0010);
        // The EOF record has no body, so the sheet ends four bytes after its position.
        streamEnd = std::max(streamEnd, recs.back().at + 4);
        quint32 dimRows = 0, dimCols = 0;
        // Cells have to come row by row and from left to right; starting at -1 lets the first one
        // lie at row 0 and column 0.
        int lastRow = -1, lastCol = -1;
        for (const Record& r : recs) {
            if (r.type == 0x0200) {
                // The DIMENSIONS record names the row and the column after the last used ones,
                // hence the strict comparisons below. It has to precede the cells, because with
                // both limits still at 0 the first cell would fail.
                dimRows = u32(r.body, 4);
                dimCols = u16(r.body, 10);
                continue;
            }
            // These are the LABELSST, NUMBER, RK, BLANK and BOOLERR records. Others are passed
            // over, so a value written in a different kind of record would be missing in the later
            // comparison.
            if (r.type != 0x00FD && r.type != 0x0203 && r.type != 0x027E && r.type != 0x0201 &&
                r.type != 0x0205)
                continue;
            const int row = u16(r.body, 0), col = u16(r.body, 2), xf = u16(r.body, 4);
            EXPECT_TRUE(row > lastRow || (row == lastRow && col > lastCol))
                << "cells out of order at " << row << "," << col;
            lastRow = row;
            lastCol = col;
            EXPECT_LT(quint32(row), dimRows);
            EXPECT_LT(quint32(col), dimCols);
            EXPECT_LT(xf, xfFormat.size());
            // Rows and columns skipped by the file are filled up with blanks, so that list
            // positions equal sheet positions.
            while (sheet.rows.size() <= row)
                sheet.rows.append(QList<Cell>());
            QList<Cell>& cells = sheet.rows[row];
            while (cells.size() <= col)
                cells.append(empty());
            // Two lookups: the cell's XF number leads to a format number, and this to the format
            // text.
            const QString fmt = formats.value(xfFormat.value(xf), QStringLiteral("?"));
            switch (r.type) {
            case 0x00FD: {
                const quint32 k = u32(r.body, 6);
                EXPECT_LT(k, quint32(sst.size()));
                // A string number out of range gives an empty text, so the reader carries on after
                // the recorded failure.
                cells[col] = text(sst.value(int(k)));
                ++labelCount;
                break;
            }
            case 0x0203: {
                double v;
                std::memcpy(&v, r.body.constData() + 6, 8);
                cells[col] = number(v, fmt);
                break;
            }
            case 0x027E:
                cells[col] = number(rkValue(u32(r.body, 6)), fmt);
                break;
            case 0x0205:
                // The second byte tells a boolean from an error code; 0 means boolean.
                EXPECT_EQ(r.body[7], 0);
                cells[col] = boolean(r.body[6] != 0);
                break;
            default:
                // A BLANK record carries just formatting, so it reads as an empty cell, the same
                // as no record at all.
                cells[col] = empty();
                break;
            }
        }
        sheets.append(sheet);
    }
    // Counts the cells that refer to the string table, repeated texts included, in the sheets read
    // above.
    EXPECT_EQ(labelCount, sstTotal) << "SST total count";
    // After the last sheet only the padding to 4096 bytes may follow.
    for (qint64 k = streamEnd; k < stream.size(); ++k) {
        EXPECT_EQ(stream[k], 0) << "data after the last sheet at " << k;
        if (stream[k] != 0)
            break;
    }
    // A stream above the cutoff needs no padding, so the last sheet has to end exactly where the
    // stream does.
    if (stream.size() > 4096) {
        EXPECT_EQ(streamEnd, stream.size());
    }
    return sheets;
}

// ---------------------------------------------------------------------------
// The independent reader: SheetJS in Node.

QString nodeModules() {
    // The environment variable comes first, so a build elsewhere can point to its own packages.
    const QString env = qEnvironmentVariable("ZM_NODE_MODULES");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + "/../node/node_modules").absolutePath();
}

// Writes one JSON object for a sheet and then one array for each of its rows. A cell is [type,
// value, format, shown text], or null where the sheet has none. cellNF keeps the number format,
// and sheetStubs delivers blank cells with type "z". The rows run from the first one to the end of
// the sheet's range, so blank rows keep their place.
const char* kReaderScript = R"JS(
const XLSX = require(require('path').join(process.argv[2], 'xlsx'));
const fs = require('fs');
const wb = XLSX.readFile(process.argv[3], {cellNF: true, sheetStubs: true});
const out = [];
for (const name of wb.SheetNames) {
  const ws = wb.Sheets[name];
  const range = XLSX.utils.decode_range(ws['!ref']);
  out.push(JSON.stringify({sheet: name, rows: range.e.r + 1, cols: range.e.c + 1}));
  for (let r = 0; r <= range.e.r; ++r) {
    const row = [];
    for (let c = 0; c <= range.e.c; ++c) {
      const cell = ws[XLSX.utils.encode_cell({r, c})];
      row.push(cell ? [cell.t, cell.v === undefined ? null : cell.v, cell.z || '', cell.w || ''] : null);
    }
    out.push(JSON.stringify(row));
  }
}
fs.writeFileSync(process.argv[4], out.join('\n') + '\n');
)JS";

// Under wine (the Windows build's check sets ZM_TEST_NO_HOST_TOOLS) node
// cannot be started: only the comparisons with SheetJS are left out there.
bool hostTools() {
    return qEnvironmentVariableIsEmpty("ZM_TEST_NO_HOST_TOOLS");
}

// Reads path with SheetJS. Cells come back as Cell values; shown holds the
// reader's own formatting of the value.
QList<Sheet> nodeRead(const QString& path) {
    // Missing tools count as a failure, not as a skipped comparison, so the independent check
    // cannot drop out unnoticed.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString modules = nodeModules();
    if (node.isEmpty() || !QFile::exists(modules + "/xlsx/package.json")) {
        ADD_FAILURE() << "the npm package xlsx is needed in " << modules.toStdString()
                      << " (tools/zm installs it; or set ZM_NODE_MODULES)";
        return {};
    }
    QTemporaryDir tmp;
    const QString script = tmp.filePath("read.js"), result = tmp.filePath("cells.jsonl");
    {
        // The inner block closes the file and so writes it out before Node starts to read it.
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kReaderScript);
    }
    QProcess p;
    p.start(node, {script, modules, path, result});
    // The limit is 300,000 ms, five minutes, since the large workbook takes this path as well.
    EXPECT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(result);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<Sheet> sheets;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        // An object begins a new sheet; the arrays after it are its rows. The script writes a
        // sheet's object first, so a sheet exists before rows are appended to it.
        if (doc.isObject()) {
            sheets.append({doc.object().value("sheet").toString(), {}});
            continue;
        }
        QList<Cell> row;
        for (const QJsonValue& v : doc.array()) {
            if (v.isNull()) {
                row.append(empty());
                continue;
            }
            const QJsonArray a = v.toArray();
            const QString t = a[0].toString();
            Cell c;
            if (t == "s") {
                c = text(a[1].toString());
            } else if (t == "n") {
                // The value is taken unformatted, while the format and the shown text are kept
                // next to it for the comparison.
                c = number(a[1].toDouble(), a[2].toString(), a[3].toString());
            } else if (t == "b") {
                c = boolean(a[1].toBool());
            } else if (t == "z") {
                c = empty();
            } else {
                ADD_FAILURE() << "unexpected cell type " << t.toStdString();
            }
            row.append(c);
        }
        sheets.back().rows.append(row);
    }
    return sheets;
}

// ---------------------------------------------------------------------------

std::string where(const QString& sheet, int row, int col) {
    // Counts from 1 as Excel does: row 0 and column 2 of Sheet1 give "Sheet1!R1C3".
    return QStringLiteral("%1!R%2C%3").arg(sheet).arg(row + 1).arg(col + 1).toStdString();
}

// Compares every cell; stops after a few differences so a broken file does
// not flood the log.
void expectSheets(const QList<Sheet>& got, const QList<Sheet>& want, const char* reader,
                  bool checkShown) {
    SCOPED_TRACE(reader);
    // Has to stop here on a mismatch, because the loops below index both lists by sheet number.
    ASSERT_EQ(got.size(), want.size()) << "sheets";
    // Counts over all sheets together, so a shift in the first one ends the comparison after about
    // ten messages.
    int failures = 0;
    for (int s = 0; s < want.size() && failures < 10; ++s) {
        EXPECT_EQ(got[s].name, want[s].name);
        EXPECT_EQ(got[s].rows.size(), want[s].rows.size()) << "rows of " << s;
        for (int r = 0; r < want[s].rows.size() && failures < 10; ++r) {
            // value() gives an empty row, and further down an empty cell, where the file has less
            // than expected. A missing value then shows up as a difference in type instead of an
            // access out of range.
            const QList<Cell> g = got[s].rows.value(r);
            const QList<Cell>& w = want[s].rows[r];
            for (int c = 0; c < w.size() && failures < 10; ++c) {
                const Cell gc = g.value(c);
                const Cell& wc = w[c];
                const std::string at = where(want[s].name, r, c);
                bool same = gc.type == wc.type;
                if (same && wc.type == Cell::Text)
                    same = gc.text == wc.text;
                if (same && (wc.type == Cell::Number || wc.type == Cell::Bool))
                    same = gc.number == wc.number ||
                           (std::signbit(gc.number) == std::signbit(wc.number) && gc.number == 0);
                if (same && wc.type == Cell::Number)
                    same = gc.format == wc.format;
                // The shown text is compared where the reader formats values itself and the test
                // states what it expects; an empty expectation means not checked.
                if (same && checkShown && !wc.shown.isEmpty())
                    same = gc.shown == wc.shown;
                if (!same) {
                    ++failures;
                    ADD_FAILURE() << at << ": got type " << gc.type << " '" << gc.text.toStdString()
                                  << "' " << gc.number << " [" << gc.format.toStdString() << "] '"
                                  << gc.shown.toStdString() << "', want type " << wc.type << " '"
                                  << wc.text.toStdString() << "' " << wc.number << " ["
                                  << wc.format.toStdString() << "] '" << wc.shown.toStdString()
                                  << "'";
                }
            }
            // Looks past the expected width. Blank cells there are accepted, values are not.
            for (int c = int(w.size()); c < g.size(); ++c)
                if (g[c].type != Cell::Empty && failures++ < 10)
                    ADD_FAILURE() << where(want[s].name, r, c) << ": a cell where none was written";
        }
    }
}

// Repeats the sentence and cuts it to exactly chars UTF-16 units. Its characters take one unit
// each, so the cut cannot split a surrogate pair.
QString longThai(int chars) {
    const QString piece = QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P) กิ๊ฟล๊อกลวดหนาม ");
    QString s;
    while (s.size() < chars)
        s += piece;
    return s.left(chars);
}

// A test gets a temporary directory of its own, which is deleted with its files when the fixture
// goes.
class XlsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// One row holding every kind of value. A 6,000-character Thai text makes the
// SST run on in a CONTINUE record even in this small file; the stream is
// padded past the mini-stream cutoff.
TEST_F(XlsTest, OneRowKeepsEveryValueAndType) {
    struct Case {
        XlsColumn column;
        QVariant value;
        Cell expected;
    };
    // Thai needs two bytes a character, so the text takes 12,000 bytes, more than the 8224 that
    // one record holds.
    const QString lng = longThai(6000);
    // Dates are expected as Excel day numbers with the time as a fraction: 13:45:30 is 49,530
    // seconds, divided by 86,400. The large negative number is -(2^53 - 1), still exact as a
    // double. A null value and an empty string are both expected to leave the cell empty, and the
    // last column does the same with its caption.
    const QList<Case> cases = {
        {{"สินค้า", ""},
         QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)"),
         text("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)")},
        {{"เลขที่เอกสาร", ""}, QStringLiteral("DK-0001"), text("DK-0001")},
        {{"Café", ""}, QStringLiteral("Crème brûlée"), text("Crème brûlée")},
        {{"จำนวน", ""}, 42, number(42, "General", "42")},
        {{"ยอดติดลบ", "#,##0.00"}, -1234.5, number(-1234.5, "#,##0.00", "-1,234.50")},
        {{"ทศนิยม", ""}, 0.1, number(0.1)},
        {{"เงิน", "#,##0.00"}, 1234567.8912, number(1234567.8912, "#,##0.00", "1,234,567.89")},
        {{"ใหญ่", "#,##0"},
         qint64(-9007199254740991LL),
         number(-9007199254740991.0, "#,##0", "-9,007,199,254,740,991")},
        {{"ค่าลบเล็ก", ""}, -7, number(-7, "General", "-7")},
        {{"วันที่", ""}, QDate(2021, 8, 4), number(44412, "dd/mm/yyyy", "04/08/2021")},
        {{"วันเวลา", ""},
         QDateTime(QDate(2021, 8, 4), QTime(13, 45, 30)),
         number(44412 + (13 * 3600 + 45 * 60 + 30) / 86400.0, "dd/mm/yyyy hh:mm:ss",
                "04/08/2021 13:45:30")},
        {{"ต้นปี 1900", ""}, QDate(1900, 1, 1), number(1, "dd/mm/yyyy", "01/01/1900")},
        {{"ว่าง", ""}, QVariant(), empty()},
        {{"ว่างข้อความ", ""}, QString(""), empty()},
        {{"ใช่", ""}, true, boolean(true)},
        {{"ยาว", ""}, lng, text(lng)},
        {{"", ""}, QStringLiteral("กิ๊ฟล๊อกลวดหนาม"), text("กิ๊ฟล๊อกลวดหนาม")},
    };
    QList<XlsColumn> columns;
    QVariantList values;
    // Two rows from the start: the captions and the single row of values.
    Sheet want{"Sheet1", {{}, {}}};
    for (const Case& c : cases) {
        columns.append(c.column);
        values.append(c.value);
        want.rows[0].append(c.column.caption.isEmpty() ? empty() : text(c.column.caption));
        want.rows[1].append(c.expected);
    }

    XlsWriter w;
    QString error;
    ASSERT_TRUE(w.open(path("one.xls"), &error)) << error.toStdString();
    w.setColumns(columns);
    w.addRow(values);
    // The file is read after close() has succeeded; the test for abandoned exports below shows
    // that without it no file appears.
    ASSERT_TRUE(w.close(&error)) << error.toStdString();

    // The strict reader yields values and format texts but does no formatting, so shown texts are
    // compared for SheetJS alone.
    expectSheets(strictRead(path("one.xls")), {want}, "strict reader", false);
    if (hostTools())
        expectSheets(nodeRead(path("one.xls")), {want}, "SheetJS", true);
}

// The generated rows of the large export: 14 columns of text, numbers and
// dates, with repeated and unique texts, long texts now and then (so strings
// cross CONTINUE boundaries at many offsets), negatives and empty cells.
QVariant bigValue(int r, int c) {
    // A few texts repeated over thousands of rows make the cell count and the distinct string
    // count in the SST differ widely.
    static const QStringList products = {QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)"),
                                         QStringLiteral("กิ๊ฟล๊อกลวดหนาม"),
                                         QStringLiteral("คอนกรีตผสมเสร็จ 240 ksc"),
                                         QStringLiteral("หิน 3/4"),
                                         QStringLiteral("ทราย"),
                                         QStringLiteral("Sikament F2"),
                                         QStringLiteral("Plastocrete 907")};
    // Values depend on row and column alone, so bigExpected() can call this again and get the same
    // ones.
    switch (c) {
    case 0:
        return QStringLiteral("DK64-%1").arg(r, 6, 10, QLatin1Char('0'));
    case 1:
        return QDate(2020, 1, 1).addDays(r % 1500);
    case 2:
        return products[r % products.size()];
    case 3:
        return QStringLiteral("ลูกค้า %1 จำกัด").arg(r % 997);
    case 4:
        return (r % 41) * 0.25;
    case 5:
        // Blank in rows 3, 10, 17 and so on. Row 1 gives -37 / 100 = -0.37.
        return r % 7 == 3 ? QVariant() : QVariant(-((r * 37) % 100000) / 100.0);
    case 6:
        return r;
    case 7:
        return (r % 13) * 1000.125;
    case 8:
        // An empty string here, where other columns use an invalid QVariant, so both ways of
        // having no value are exported.
        return r % 11 == 0 ? QVariant(QString()) : QVariant(QString::number(r % 5) + " ksc");
    case 9:
        return QDateTime(QDate(2021, 1, 1).addDays(r % 365), QTime(r % 24, r % 60, 0));
    case 10:
        // Reaches 69,999,000,000.5 in the last row, which a double still holds exactly.
        return double(r) * 1e6 + 0.5;
    case 11:
        // Rows 7, 2507, 5007 and so on get a long text of changing length, 3007 characters in row
        // 7, so record boundaries fall at different places inside the strings.
        return r % 2500 == 7 ? longThai(3000 + r % 977) : QStringLiteral("ล็อต %1").arg(r % 300);
    case 12:
        // The remainder takes the sign of the left operand, so the values run from 0 down to -18.
        return -r % 19;
    default:
        return r % 3 == 0 ? QVariant() : QVariant(QStringLiteral("หมายเหตุ %1").arg(r));
    }
}

Cell bigExpected(int r, int c) {
    const QVariant v = bigValue(r, c);
    // The second condition is needed because a QVariant that holds an empty string does not have
    // to count as null.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return empty();
    // Excel's day numbers: 43831 is 1 January 2020, 44197 1 January 2021;
    // the days after them follow one a day.
    switch (c) {
    case 1:
        return number(43831 + r % 1500, "dd/mm/yyyy");
    case 9:
        // Row 1 is 2 January 2021 at 01:01, so 44198 plus 3660 / 86400.
        return number(44197 + r % 365 + ((r % 24) * 3600 + (r % 60) * 60) / 86400.0,
                      "dd/mm/yyyy hh:mm:ss");
    case 4:
    case 5:
    case 7:
        // These columns have to be the ones that the test gives this format when it sets up the
        // captions.
        return number(v.toDouble(), "#,##0.00");
    case 6:
    case 10:
    case 12:
        return number(v.toDouble());
    default:
        return text(v.toString());
    }
}

TEST_F(XlsTest, SeventyThousandRowsContinueOnASecondSheet) {
    // More than the 65,536 rows that an Excel 97-2003 sheet can hold, so the writer has to open
    // another sheet.
    const int rows = 70000;
    QList<XlsColumn> columns;
    for (int c = 0; c < 14; ++c)
        columns.append({QStringLiteral("คอลัมน์ %1").arg(c + 1),
                        (c == 4 || c == 5 || c == 7) ? QStringLiteral("#,##0.00") : QString()});
    XlsWriter w;
    QString error;
    ASSERT_TRUE(w.open(path("big.xls"), &error)) << error.toStdString();
    w.setColumns(columns);
    QVariantList values;
    for (int r = 0; r < rows; ++r) {
        values.clear();
        for (int c = 0; c < 14; ++c)
            values.append(bigValue(r, c));
        w.addRow(values);
    }
    // Counts the data rows over both sheets, without the captions.
    EXPECT_EQ(w.rowCount(), rows);
    EXPECT_EQ(w.sheetCount(), 2);
    ASSERT_TRUE(w.close(&error)) << error.toStdString();

    QList<Cell> captions;
    for (const XlsColumn& c : columns)
        captions.append(text(c.caption));
    // The captions are repeated on the second sheet, so both expected sheets start with them.
    QList<Sheet> want{{"Sheet1", {captions}}, {"Sheet2", {captions}}};
    for (int r = 0; r < rows; ++r) {
        QList<Cell> row;
        for (int c = 0; c < 14; ++c)
            row.append(bigExpected(r, c));
        // The caption row takes one of a sheet's rows. With a limit of 65,536, rows 0 to 65,534 go
        // to the first sheet and the other 4,465 to the second.
        want[r < zm::xls::kMaxSheetRows - 1 ? 0 : 1].rows.append(row);
    }
    ASSERT_EQ(want[1].rows.size(), 1 + rows - (zm::xls::kMaxSheetRows - 1));

    CompoundStats stats;
    expectSheets(strictRead(path("big.xls"), &stats), want, "strict reader", false);
    // Large enough for FAT sectors beyond the header's 109, so the DIFAT is used.
    EXPECT_GT(stats.fatSectors, 109u);
    EXPECT_GE(stats.difatSectors, 1u);
    if (hostTools())
        expectSheets(nodeRead(path("big.xls")), want, "SheetJS", false);
}

// A model that hands out its rows in portions, as a query model does.
class PortionModel : public QAbstractTableModel {
public:
    explicit PortionModel(int total) : total_(total) {}
    int rowCount(const QModelIndex& = {}) const override { return loaded_; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    bool canFetchMore(const QModelIndex&) const override { return loaded_ < total_; }
    void fetchMore(const QModelIndex&) override {
        // With 1234 rows in total, the last portion holds 34.
        const int n = std::min(100, total_ - loaded_);
        beginInsertRows({}, loaded_, loaded_ + n - 1);
        loaded_ += n;
        endInsertRows();
    }
    QVariant data(const QModelIndex& i, int role) const override {
        // This column answers for display only, so the export has to fall back on the shown text.
        if (role == Qt::DisplayRole && i.column() == 3)
            return QStringLiteral("แถว %1").arg(i.row());
        if (role != Qt::EditRole)
            return {};
        switch (i.column()) {
        case 0:
            return QStringLiteral("GR%1").arg(i.row());
        case 1:
            return QDate(2021, 8, 1).addDays(i.row() % 30);
        case 2:
            // Rows 0, 5, 10 and so on have no value and are expected as empty cells.
            return i.row() % 5 == 0 ? QVariant() : QVariant(i.row() * -1.5);
        default:
            return {}; // no edit value: the shown text is written
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringList{"เลขที่", "วันที่", "ยอด", "ข้อความ"}.value(section);
        return {};
    }

private:
    int total_;
    // The first portion is there from the start, so an export that asked for rowCount() once would
    // stop after 100 rows.
    int loaded_ = 100;
};

TEST_F(XlsTest, ModelExportWritesEveryRowOfTheChosenColumns) {
    PortionModel model(1234);
    QString error;
    // Columns in another order and without the first one; captions from the
    // model's header.
    ASSERT_TRUE(zm::xls::writeModel(path("model.xls"), model, {3, 2, 1}, {}, &error))
        << error.toStdString();
    // Follows the order of the request, 3, 2, 1, so the shown text comes first and the date last.
    Sheet want{"Sheet1", {{text("ข้อความ"), text("ยอด"), text("วันที่")}}};
    for (int r = 0; r < 1234; ++r)
        want.rows.append({text(QStringLiteral("แถว %1").arg(r)),
                          r % 5 == 0 ? empty() : number(r * -1.5),
                          number(44409 + r % 30, "dd/mm/yyyy")}); // 44409: 1 August 2021
    if (hostTools())
        expectSheets(nodeRead(path("model.xls")), {want}, "SheetJS", false);
    expectSheets(strictRead(path("model.xls")), {want}, "strict reader", false);

    // Given captions and formats.
    QStandardItemModel grid(2, 2);
    grid.setData(grid.index(0, 0), QStringLiteral("ทราย"));
    grid.setData(grid.index(0, 1), 1500.5);
    grid.setData(grid.index(1, 0), QStringLiteral("หิน 3/8"));
    // An integer under a decimal format: the value stays -20 and is shown as -20.00.
    grid.setData(grid.index(1, 1), -20);
    ASSERT_TRUE(zm::xls::writeModel(path("grid.xls"), grid, {0, 1},
                                    {{"วัตถุดิบ", ""}, {"ปริมาณ", "#,##0.00"}}, &error));
    const Sheet wantGrid{"Sheet1",
                         {{text("วัตถุดิบ"), text("ปริมาณ")},
                          {text("ทราย"), number(1500.5, "#,##0.00", "1,500.50")},
                          {text("หิน 3/8"), number(-20, "#,##0.00", "-20.00")}}};
    if (hostTools())
        expectSheets(nodeRead(path("grid.xls")), {wantGrid}, "SheetJS", true);
    // So small a workbook is padded to the mini-stream cutoff.
    CompoundStats stats;
    expectSheets(strictRead(path("grid.xls"), &stats), {wantGrid}, "strict reader", false);
    // Exactly the cutoff, so padding was added and no more than needed.
    EXPECT_EQ(stats.streamSize, 4096);

    // Two columns are chosen but one caption is given; the export is refused, and no file may
    // appear.
    EXPECT_FALSE(zm::xls::writeModel(path("bad.xls"), grid, {0, 1}, {{"one", ""}}, &error));
    EXPECT_FALSE(QFile::exists(path("bad.xls")));
}

TEST_F(XlsTest, ProblemsAreReportedAndLeaveNoFile) {
    XlsWriter w;
    QString error;
    // The folder does not exist, so open() itself reports the error, and a close() afterwards has
    // to fail too.
    EXPECT_FALSE(w.open(path("no/such/dir/out.xls"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(w.close(&error));

    // More columns than the format holds would lose data: refused.
    {
        XlsWriter wide;
        ASSERT_TRUE(wide.open(path("wide.xls"), &error));
        // One column more than the limit of 256. The test expects the refusal from close(), so
        // setColumns() and addRow() are called without a check.
        wide.setColumns(QList<XlsColumn>(257, XlsColumn{"c", ""}));
        wide.addRow({1});
        EXPECT_FALSE(wide.close(&error));
        EXPECT_EQ(error, QStringLiteral("ไฟล์ Excel 97-2003 มีได้ไม่เกิน 256 คอลัมน์"));
        EXPECT_FALSE(QFile::exists(path("wide.xls")));
    }

    // An export abandoned before close leaves no half-written file.
    {
        // The block ends the writer's life without a close(), as happens when an export is broken
        // off.
        XlsWriter abandoned;
        ASSERT_TRUE(abandoned.open(path("abandoned.xls"), &error));
        abandoned.setColumns({{"a", ""}});
        abandoned.addRow({1});
    }
    EXPECT_FALSE(QFile::exists(path("abandoned.xls")));

    // A workbook that stood there before is left as it was by an export
    // over it that fails or is abandoned.
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandoned" : "refused");
        // Written afresh in both rounds, so the second does not depend on what the first left
        // behind.
        QFile earlier(path("earlier.xls"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier workbook");
        earlier.close();
        {
            // The writer has to be destroyed before the file is read again, since in the abandoned
            // case its destructor is what ends the export.
            XlsWriter over;
            ASSERT_TRUE(over.open(path("earlier.xls"), &error));
            over.setColumns(QList<XlsColumn>(abandon ? 1 : 257, XlsColumn{"c", ""}));
            over.addRow({1});
            if (!abandon)
                EXPECT_FALSE(over.close(&error));
        }
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("the earlier workbook"));
        earlier.close();
    }
}

} // namespace
