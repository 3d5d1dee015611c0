#pragma once
// The byte level of a BIFF8 workbook (internal to the Excel writer): the
// record types written, the record size limit and how numbers, records and
// string characters are put into bytes.

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "BIFF records are written with the host's byte order");

namespace zm::xls::biff {

// Record types.
enum : quint16 {
    RecEOF = 0x000A,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXF = 0x00E0,
    RecSST = 0x00FC,
    RecLabelSST = 0x00FD,
    RecExtSST = 0x00FF,
    RecDimensions = 0x0200,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecWindow2 = 0x023E,
    RecRK = 0x027E,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecBOF = 0x0809,
};

// The largest record body; longer contents go on in CONTINUE records.
constexpr int kMaxRecordData = 8224;

inline void put16(char* p, quint16 v) {
    std::memcpy(p, &v, 2);
}
inline void put32(char* p, quint32 v) {
    std::memcpy(p, &v, 4);
}
inline void putDouble(char* p, double v) {
    std::memcpy(p, &v, 8);
}

inline void appendRecord(QByteArray& out, quint16 type, const char* body, int size) {
    char h[4];
    put16(h, type);
    put16(h + 2, quint16(size));
    out.append(h, 4);
    if (size)
        out.append(body, size);
}

inline void appendRecord(QByteArray& out, quint16 type, const QByteArray& body) {
    appendRecord(out, type, body.constData(), int(body.size()));
}

inline bool fitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Character data of a BIFF8 string: one byte a character when every
// character fits, UTF-16 otherwise. The flags byte says which.
inline void appendChars(QByteArray& out, const QString& s, bool compressed) {
    if (compressed) {
        for (QChar c : s)
            out.append(char(c.unicode()));
    } else {
        out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }
}

// Thai vowel and tone marks sit on the letter before them: they take no
// width of their own.
inline bool isThaiMark(char16_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

} // namespace zm::xls::biff
