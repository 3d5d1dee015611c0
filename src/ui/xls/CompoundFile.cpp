#include "CompoundFile.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "the compound file is written with the host's byte order");

namespace zm::xls {
namespace {

constexpr quint32 kSectorSize = 512;
constexpr quint32 kIdsPerSector = kSectorSize / 4;
constexpr quint32 kHeaderDifatSlots = 109;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(char* p, quint16 v) {
    std::memcpy(p, &v, 2);
}
void put32(char* p, quint32 v) {
    std::memcpy(p, &v, 4);
}

// One 128-byte directory entry.
void putEntry(char* p, const QString& name, quint8 type, quint32 child, quint32 start,
              quint32 size) {
    std::memset(p, 0, 128);
    const int chars = std::min<int>(name.size(), 31);
    for (int i = 0; i < chars; ++i)
        put16(p + 2 * i, name.at(i).unicode());
    put16(p + 64, quint16((chars + 1) * 2)); // length in bytes with the terminator
    p[66] = char(type);
    p[67] = 1; // black: a tree of one node per level is a valid red-black tree
    put32(p + 68, kNoStream);
    put32(p + 72, kNoStream);
    put32(p + 76, child);
    put32(p + 116, start);
    put32(p + 120, size);
}

bool writeAll(QIODevice& out, const char* data, qint64 size, QString* error) {
    while (size > 0) {
        const qint64 n = out.write(data, size);
        if (n <= 0) {
            if (error)
                *error = out.errorString();
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<QByteArray>& parts,
                       QString* error) {
    qint64 dataSize = 0;
    for (const QByteArray& p : parts)
        dataSize += p.size();
    const qint64 streamSize = std::max(dataSize, kMiniStreamCutoff);
    if (streamSize > qint64(0xFFFFFFFF) - 0x100000) {
        if (error)
            *error = QStringLiteral("the workbook is too large for an Excel 97-2003 file");
        return false;
    }

    // Sectors: the stream first, then one directory sector, the FAT sectors
    // and the DIFAT sectors. FAT and DIFAT sizes depend on each other.
    const quint32 streamSectors = quint32((streamSize + kSectorSize - 1) / kSectorSize);
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    for (;;) {
        difatSectors =
            fatSectors > kHeaderDifatSlots
                ? (fatSectors - kHeaderDifatSlots + kIdsPerSector - 2) / (kIdsPerSector - 1)
                : 0;
        const quint64 total = quint64(streamSectors) + 1 + fatSectors + difatSectors;
        if (quint64(fatSectors) * kIdsPerSector >= total)
            break;
        ++fatSectors;
    }
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // Header.
    QByteArray header(kSectorSize, '\0');
    char* h = header.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, signature, 8);
    put16(h + 24, 0x003E); // minor version
    put16(h + 26, 0x0003); // major version 3: 512-byte sectors
    put16(h + 28, 0xFFFE); // byte order mark
    put16(h + 30, 9);      // sector size 2^9
    put16(h + 32, 6);      // mini sector size 2^6
    put32(h + 44, fatSectors);
    put32(h + 48, dirSector);
    put32(h + 56, quint32(kMiniStreamCutoff));
    put32(h + 60, kEndOfChain); // no mini FAT
    put32(h + 64, 0);
    put32(h + 68, difatSectors ? firstDifat : kEndOfChain);
    put32(h + 72, difatSectors);
    for (quint32 i = 0; i < kHeaderDifatSlots; ++i)
        put32(h + 76 + 4 * i, i < fatSectors ? firstFat + i : kFreeSect);
    if (!writeAll(out, h, header.size(), error))
        return false;

    // The stream, padded to whole sectors.
    for (const QByteArray& p : parts)
        if (!writeAll(out, p.constData(), p.size(), error))
            return false;
    const qint64 padding = qint64(streamSectors) * kSectorSize - dataSize;
    if (padding > 0) {
        const QByteArray zeros(int(padding), '\0');
        if (!writeAll(out, zeros.constData(), zeros.size(), error))
            return false;
    }

    // Directory: the root storage and the stream; the other two slots of the
    // sector are unused entries.
    QByteArray dir(kSectorSize, '\0');
    putEntry(dir.data(), QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    putEntry(dir.data() + 128, streamName, 2, kNoStream, 0, quint32(streamSize));
    for (int i = 2; i < 4; ++i) {
        char* e = dir.data() + 128 * i;
        put32(e + 68, kNoStream);
        put32(e + 72, kNoStream);
        put32(e + 76, kNoStream);
    }
    if (!writeAll(out, dir.constData(), dir.size(), error))
        return false;

    // FAT: the stream's chain, the directory's single sector, the FAT and
    // DIFAT sectors marked as such, the rest free.
    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFreeSect);
    for (quint32 i = 0; i + 1 < streamSectors; ++i)
        fat[i] = i + 1;
    fat[streamSectors - 1] = kEndOfChain;
    fat[dirSector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifSect;
    if (!writeAll(out, reinterpret_cast<const char*>(fat.data()), qint64(fat.size()) * 4, error))
        return false;

    // DIFAT: the FAT sectors beyond the header's 109, 127 to a sector, each
    // sector ending with the number of the next one.
    if (difatSectors) {
        std::vector<quint32> difat(size_t(difatSectors) * kIdsPerSector, kFreeSect);
        quint32 fatIndex = kHeaderDifatSlots;
        for (quint32 s = 0; s < difatSectors; ++s) {
            quint32* sector = difat.data() + size_t(s) * kIdsPerSector;
            for (quint32 k = 0; k < kIdsPerSector - 1 && fatIndex < fatSectors; ++k, ++fatIndex)
                sector[k] = firstFat + fatIndex;
            sector[kIdsPerSector - 1] = s + 1 < difatSectors ? firstDifat + s + 1 : kEndOfChain;
        }
        if (!writeAll(out, reinterpret_cast<const char*>(difat.data()), qint64(difat.size()) * 4,
                      error))
            return false;
    }
    return true;
}

} // namespace zm::xls
