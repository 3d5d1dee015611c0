// The BIFF8 workbook: its formats, cells, sheets and globals, handed to the compound file.

#include "XlsWriter.h"

#include "Biff.h"
#include "CompoundFile.h"
#include "SharedStrings.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zm::xls {

using namespace biff;

namespace {

constexpr int kFirstCustomFormat = 164;
constexpr int kFirstCellXf = 16; // 15 style XFs and the default cell XF come first
constexpr int kBoldFont = 5;     // font index 4 does not exist in BIFF

// These are Excel's codes, where mm is the month or, after hh, the minutes. The Qt patterns in
// cell() need MM and HH instead.
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// A string with a 16-bit length (FORMAT records).
QByteArray unicodeString16(const QString& s) {
    // The length counts UTF-16 units, not bytes, whichever form the characters take.
    const bool compressed = fitsLatin1(s);
    QByteArray b(3, '\0');
    put16(b.data(), quint16(s.size()));
    b[2] = compressed ? 0 : 1;
    appendChars(b, s, compressed);
    return b;
}

// A string with an 8-bit length (FONT and BOUNDSHEET records).
QByteArray unicodeString8(const QString& s) {
    // The length has one byte, so s may have at most 255 characters; the sheet names passed here
    // are kept to 31.
    const bool compressed = fitsLatin1(s);
    QByteArray b(2, '\0');
    b[0] = char(quint8(s.size()));
    b[1] = compressed ? 0 : 1;
    appendChars(b, s, compressed);
    return b;
}

// kind is 0x0005 for the workbook globals and 0x0010 for a worksheet.
QByteArray bofBody(quint16 kind) {
    QByteArray b(16, '\0');
    put16(b.data(), 0x0600); // BIFF8
    put16(b.data() + 2, kind);
    put16(b.data() + 4, 0x0DBB);
    put16(b.data() + 6, 0x07CC);
    put32(b.data() + 8, 0);
    put32(b.data() + 12, 6); // lowest BIFF version that can read the file
    return b;
}

QByteArray fontBody(bool bold) {
    QByteArray b(14, '\0');
    put16(b.data(), 200);                  // 10 pt in twips
    put16(b.data() + 2, 0);                // not italic, not struck out
    put16(b.data() + 4, 0x7FFF);           // automatic colour
    put16(b.data() + 6, bold ? 700 : 400); // weight
    // escapement, underline, family, character set and a reserved byte: 0
    b.append(unicodeString8(QStringLiteral("Tahoma")));
    return b;
}

// In usedAttributes 0x04 stands for the number format and 0x08 for the font. In a cell XF a set
// bit means that the cell's own setting counts rather than its parent style's.
QByteArray xfBody(quint16 font, quint16 format, bool style, quint8 usedAttributes) {
    QByteArray b(20, '\0');
    char* p = b.data();
    put16(p, font);
    put16(p + 2, format);
    // locked; a style XF has no parent (0xFFF), a cell XF has the Normal style
    put16(p + 4, style ? 0xFFF5 : 0x0001);
    p[6] = 0x20; // general horizontal alignment, bottom vertical alignment
    p[9] = char(usedAttributes);
    put16(p + 18, 0x20C0); // pattern colours: system foreground and background
    return b;
}

// Excel keeps each rounded integer of 30 bits, and each double whose lower 34
// bits are zero, in the 4-byte RK form.
bool toRk(double v, quint32& rk) {
    // The range is that of a signed 30-bit integer. Negative zero is kept out because the integer
    // form would drop its sign; it passes the test on the double's bits below.
    if (v >= -536870912.0 && v <= 536870911.0 && std::nearbyint(v) == v &&
        !(v == 0 && std::signbit(v))) {
        // The value moves up two bits and bit 1 marks an integer: 5 becomes 22, and -1 becomes
        // 0xFFFFFFFE.
        rk = (quint32(qint32(v)) << 2) | 0x2;
        return true;
    }
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    // With the lower 34 bits zero, the two lowest bits of the upper half are zero too, which marks
    // an unscaled double in RK. 0.5 becomes 0x3FE00000, while 0.1 fails and needs a NUMBER record.
    if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = quint32(bits >> 32);
        return true;
    }
    return false;
}

QString sheetNameFrom(const QString& wanted) {
    // Excel refuses these characters in sheet names and more than 31 of any.
    QString s = wanted;
    for (QChar& c : s)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    s = s.trimmed();
    // Tested after trimming, so a name of blanks alone gets the fallback too. A name of refused
    // characters alone doesn't: it has become underscores.
    if (s.isEmpty())
        s = QStringLiteral("Sheet");
    return s.left(31);
}

} // namespace

// Returns -1 for an invalid date or one before 1900, which callers take as the sign to write text
// instead.
double excelSerial(const QDate& date) {
    if (!date.isValid() || date.year() < 1900)
        return -1;
    // Counting from 30 December 1899 gives 1 March 1900 the serial 61. 1 January 1900 counts 2
    // days and is lowered to 1, 28 February is 59, and 60 is never returned.
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    // Excel counts a 29 February 1900 that never was; before it, its serials
    // are one lower than the day count.
    if (date < QDate(1900, 3, 1))
        days -= 1;
    return double(days);
}

double excelSerial(const QDateTime& dateTime) {
    const double day = excelSerial(dateTime.date());
    if (day < 0)
        return -1;
    // The time is the fraction of a day, taken as the value shows it without a time zone
    // conversion: 06:00 adds 0.25.
    return day + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// Holds the whole workbook in memory until close(). Cells are encoded as they arrive and already
// contain their final XF and string indexes, so the lists behind those indexes may only be
// appended to.
struct XlsWriter::Impl {
    // cells holds finished records, row after row. rows doubles as the zero-based number of the
    // next row to write.
    struct Sheet {
        QByteArray cells;
        int rows = 0; // rows written, the caption row included
    };
    // The XF indexes of one column by kind of value, worked out once in setColumns() so that
    // cell() needs no lookup.
    struct ColumnXfs {
        quint16 general, date, dateTime, time;
    };

    // Written aside and put in place only when complete: a failed or
    // abandoned export leaves a workbook that stood there before as it was.
    QSaveFile file;
    // True from a successful open() until close() ends; the destructor discards the file if it is
    // still set.
    bool opened = false;
    QString baseSheetName = QStringLiteral("Sheet1");
    // Decides how further sheets are named: "Sheet2" while true, otherwise the given name with a
    // number behind it.
    bool defaultSheetNames = true;

    QList<XlsColumn> columns;
    bool columnsSet = false;
    // Only noted in setColumns(), which has no way to report it; close() then refuses the
    // workbook.
    bool tooManyColumns = false;
    std::vector<ColumnXfs> columnXfs;
    // The widest content of each column in characters, over all sheets together, so every sheet
    // gets the same widths.
    std::vector<int> widthChars;
    quint16 captionXf = 0;

    // The code at position i has the format index 164 + i, and close() writes the FORMAT records
    // in this order.
    QStringList customFormats;
    QHash<QString, quint16> formatIndex;
    QList<QPair<quint16, quint16>> cellXfs; // (font, format) from index 16 on
    QHash<quint32, quint16> xfIndex;

    std::vector<Sheet> sheets;
    // Data rows over all sheets, without the caption rows.
    int dataRows = 0;

    SharedStrings strings;

    // Returns the index of a format code, registering it when new: the first custom code gets 164,
    // the next 165. An empty code and "General" are the built-in format 0.
    quint16 format(const QString& code) {
        if (code.isEmpty() || code == QLatin1String("General"))
            return 0;
        auto it = formatIndex.constFind(code);
        if (it != formatIndex.constEnd())
            return *it;
        const quint16 index = quint16(kFirstCustomFormat + customFormats.size());
        customFormats.append(code);
        formatIndex.insert(code, index);
        return index;
    }

    // Returns the XF index for a font and format pair, each pair being stored once. Cells keep
    // this number long before the XF record is written, so close() must write cellXfs in list
    // order straight after the 16 fixed XFs.
    quint16 xf(quint16 font, quint16 fmt) {
        const quint32 key = (quint32(font) << 16) | fmt;
        auto it = xfIndex.constFind(key);
        if (it != xfIndex.constEnd())
            return *it;
        const quint16 index = quint16(kFirstCellXf + cellXfs.size());
        cellXfs.append({font, fmt});
        xfIndex.insert(key, index);
        return index;
    }

    void noteWidth(int col, int chars) {
        if (chars > widthChars[col])
            widthChars[col] = chars;
    }

    // Writes a LABELSST record: a 4-byte head, then row, column, XF and string index in 10 bytes.
    // The string table also measures the text for the column width.
    void cellText(QByteArray& out, int row, int col, quint16 xfi, const QString& s) {
        int width = 0;
        const quint32 isst = strings.add(s, width);
        noteWidth(col, width);
        char b[14];
        put16(b, RecLabelSST);
        put16(b + 2, 10);
        put16(b + 4, quint16(row));
        put16(b + 6, quint16(col));
        put16(b + 8, xfi);
        put32(b + 10, isst);
        out.append(b, 14);
    }

    void cellNumber(QByteArray& out, int row, int col, quint16 xfi, double v) {
        quint32 rk;
        // The RK form saves 4 bytes a cell: 14 instead of the 18 of a NUMBER record.
        if (toRk(v, rk)) {
            char b[14];
            put16(b, RecRK);
            put16(b + 2, 10);
            put16(b + 4, quint16(row));
            put16(b + 6, quint16(col));
            put16(b + 8, xfi);
            put32(b + 10, rk);
            out.append(b, 14);
        } else {
            char b[18];
            put16(b, RecNumber);
            put16(b + 2, 14);
            put16(b + 4, quint16(row));
            put16(b + 6, quint16(col));
            put16(b + 8, xfi);
            putDouble(b + 10, v);
            out.append(b, 18);
        }
    }

    // An empty cell is still written, so that it carries its column's format.
    void cellBlank(QByteArray& out, int row, int col, quint16 xfi) {
        char b[10];
        put16(b, RecBlank);
        put16(b + 2, 6);
        put16(b + 4, quint16(row));
        put16(b + 6, quint16(col));
        put16(b + 8, xfi);
        out.append(b, 10);
    }

    void cellBool(QByteArray& out, int row, int col, quint16 xfi, bool v) {
        char b[12];
        put16(b, RecBoolErr);
        put16(b + 2, 8);
        put16(b + 4, quint16(row));
        put16(b + 6, quint16(col));
        put16(b + 8, xfi);
        b[10] = v ? 1 : 0;
        b[11] = 0; // a boolean, not an error code
        out.append(b, 12);
    }

    // Chooses the record by the type of the variant, not by what its text looks like: a string of
    // digits stays text.
    void cell(QByteArray& out, int row, int col, const QVariant& v) {
        const ColumnXfs& x = columnXfs[col];
        // Tested before the type, so that a typed null becomes a blank cell and not a zero or an
        // empty text.
        if (v.isNull()) {
            cellBlank(out, row, col, x.general);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.isEmpty())
                cellBlank(out, row, col, x.general);
            else
                cellText(out, row, col, x.general, s);
            return;
        }
        case QMetaType::Bool:
            cellBool(out, row, col, x.general, v.toBool());
            noteWidth(col, 5);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Infinity and NaN have no form as a number in a cell, so the cell is left blank.
            if (std::isfinite(d))
                cellNumber(out, row, col, x.general, d);
            else
                cellBlank(out, row, col, x.general);
            // A fixed estimate: the number isn't formatted here, so its shown length isn't known.
            noteWidth(col, 12);
            return;
        }
        case QMetaType::QDate: {
            const double serial = excelSerial(v.toDate());
            // Dates before 1900 have no serial and are kept as readable text, in the general
            // format since a date format would not apply.
            if (serial < 0)
                cellText(out, row, col, x.general,
                         v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            else
                cellNumber(out, row, col, x.date, serial);
            noteWidth(col, 10);
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            const double serial = excelSerial(dt);
            if (serial < 0)
                cellText(out, row, col, x.general,
                         dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
            else
                cellNumber(out, row, col, x.dateTime, serial);
            noteWidth(col, 19);
            return;
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            // A time alone is a serial below 1: 18:00 is stored as 0.75.
            cellNumber(out, row, col, x.time, t.msecsSinceStartOfDay() / 86400000.0);
            noteWidth(col, 8);
            return;
        }
        // Other types go in as their text form, which is empty when the type doesn't convert to a
        // string.
        default:
            cellText(out, row, col, x.general, v.toString());
            return;
        }
    }

    // Adds a sheet and writes the captions as its row 0, so each sheet repeats them. Growing the
    // vector may move the sheets: a Sheet reference taken before this call must not be used after
    // it.
    void startSheet() {
        sheets.emplace_back();
        Sheet& s = sheets.back();
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).caption.isEmpty())
                cellBlank(s.cells, 0, c, captionXf);
            else
                cellText(s.cells, 0, c, captionXf, columns.at(c).caption);
        }
        s.rows = 1;
    }

    QString sheetName(int i) const {
        if (i == 0)
            return baseSheetName;
        if (defaultSheetNames)
            return QStringLiteral("Sheet%1").arg(i + 1);
        // The base is cut so that the name stays within 31 characters: " (2)" leaves room for 27
        // of them, " (10)" for 26.
        const QString suffix = QStringLiteral(" (%1)").arg(i + 1);
        return baseSheetName.left(31 - suffix.size()) + suffix;
    }
};

XlsWriter::XlsWriter() : d(std::make_unique<Impl>()) {}

// Still open here means that close() didn't run. The temporary file is dropped and the target path
// stays as it was.
XlsWriter::~XlsWriter() {
    if (d->opened)
        d->file.cancelWriting();
}

// A failed open leaves the writer closed, so another path can be tried. Nothing is written to the
// file before close().
bool XlsWriter::open(const QString& path, QString* error) {
    if (d->opened) {
        if (error)
            *error = QStringLiteral("the workbook is already open");
        return false;
    }
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = d->file.errorString();
        return false;
    }
    d->opened = true;
    return true;
}

// Takes effect when close() writes the names, so it may be called after rows were added. Even the
// name "Sheet1" counts as given, and a second sheet is then "Sheet1 (2)".
void XlsWriter::setSheetName(const QString& name) {
    d->baseSheetName = sheetNameFrom(name);
    d->defaultSheetNames = false;
}

// Only the first call counts. Columns must be set before the first row, because addRow() otherwise
// fixes the list as empty.
void XlsWriter::setColumns(const QList<XlsColumn>& columns) {
    if (d->columnsSet)
        return;
    d->columnsSet = true;
    d->tooManyColumns = columns.size() > kMaxColumns;
    d->columns = columns.mid(0, kMaxColumns);
    // Registered first, so the caption XF is always 16.
    d->captionXf = d->xf(kBoldFont, 0);
    for (const XlsColumn& c : d->columns) {
        // A column's own format applies to its dates and times as well. A first column without one
        // gets XF 17 for general values and 18, 19 and 20 for the formats 164, 165 and 166; later
        // ones like it share them.
        const bool own = !c.numberFormat.isEmpty();
        Impl::ColumnXfs x;
        x.general = d->xf(0, d->format(c.numberFormat));
        x.date = d->xf(0, d->format(own ? c.numberFormat : kDateFormat));
        x.dateTime = d->xf(0, d->format(own ? c.numberFormat : kDateTimeFormat));
        x.time = d->xf(0, d->format(own ? c.numberFormat : kTimeFormat));
        d->columnXfs.push_back(x);
        int width = 0;
        for (QChar ch : c.caption)
            if (!isThaiMark(ch.unicode()))
                ++width;
        d->widthChars.push_back(width);
    }
}

// Values beyond the last column are dropped and missing ones become blank cells. Without any
// columns the row is counted but has no cells.
void XlsWriter::addRow(const QVariantList& values) {
    if (!d->columnsSet)
        setColumns({});
    // The row count includes the captions, so a sheet takes kMaxSheetRows - 1 data rows before the
    // next one is started.
    if (d->sheets.empty() || d->sheets.back().rows >= kMaxSheetRows)
        d->startSheet();
    Impl::Sheet& s = d->sheets.back();
    const int n = int(d->columns.size());
    for (int c = 0; c < n; ++c) {
        if (c < values.size())
            d->cell(s.cells, s.rows, c, values.at(c));
        else
            d->cellBlank(s.cells, s.rows, c, d->columnXfs[c].general);
    }
    ++s.rows;
    ++d->dataRows;
}

int XlsWriter::rowCount() const {
    return d->dataRows;
}

// A workbook without rows still counts one sheet, as close() adds it.
int XlsWriter::sheetCount() const {
    return std::max<int>(1, int(d->sheets.size()));
}

// Builds the globals, then a head and tail around each sheet's cells, and writes everything in one
// pass. Whether it succeeds or fails, the writer is closed afterwards and its contents can't be
// written again.
bool XlsWriter::close(QString* error) {
    if (!d->opened) {
        if (error)
            *error = QStringLiteral("the workbook is not open");
        return false;
    }
    if (d->tooManyColumns) {
        // Columns beyond the format's last one would be lost without a word.
        d->file.cancelWriting();
        d->opened = false;
        if (error)
            *error = QStringLiteral("ไฟล์ Excel 97-2003 มีได้ไม่เกิน %1 คอลัมน์").arg(kMaxColumns);
        return false;
    }
    if (!d->columnsSet)
        setColumns({});
    // A workbook needs at least one sheet; without rows it shows just the captions. This has to
    // come before the string table is written, since the captions go into it.
    if (d->sheets.empty())
        d->startSheet();

    // Workbook globals. The sheets' stream positions in BOUNDSHEET are
    // filled in once the size of the globals is known.
    QByteArray g;
    appendRecord(g, RecBOF, bofBody(0x0005));
    {
        char b[2];
        put16(b, 1200); // UTF-16: the strings are Unicode
        appendRecord(g, RecCodePage, b, 2);
    }
    {
        char b[18] = {};
        put16(b + 4, 0x4000);
        put16(b + 6, 0x2000);
        put16(b + 8, 0x0038); // scroll bars and sheet tabs shown
        put16(b + 14, 1);     // one sheet selected
        put16(b + 16, 600);   // width of the tab bar
        appendRecord(g, RecWindow1, b, 18);
    }
    {
        char b[2] = {0, 0}; // dates count from 1900
        appendRecord(g, RecDateMode, b, 2);
    }
    // The four plain fonts are numbers 0 to 3. Number 4 is skipped in the count, so the bold font,
    // fifth in the file, is number 5 as kBoldFont says.
    for (int i = 0; i < 4; ++i)
        appendRecord(g, RecFont, fontBody(false));
    appendRecord(g, RecFont, fontBody(true));
    for (int i = 0; i < d->customFormats.size(); ++i) {
        QByteArray b(2, '\0');
        put16(b.data(), quint16(kFirstCustomFormat + i));
        b.append(unicodeString16(d->customFormats.at(i)));
        appendRecord(g, RecFormat, b);
    }
    // One Normal style XF, 14 further style XFs and the default cell XF make 16, which is why cell
    // XFs start at kFirstCellXf. Adding or removing one here shifts the format of every cell.
    appendRecord(g, RecXF, xfBody(0, 0, true, 0x00));
    static const quint16 styleFonts[14] = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (quint16 f : styleFonts)
        appendRecord(g, RecXF, xfBody(f, 0, true, 0xF4));
    appendRecord(g, RecXF, xfBody(0, 0, false, 0x00));
    // A date column (font 0, format 164) gets the flags 0x04, the bold caption (font 5, format 0)
    // gets 0x08.
    for (const auto& [font, fmt] : d->cellXfs)
        appendRecord(g, RecXF,
                     xfBody(font, fmt, false, quint8((fmt ? 0x04 : 0) | (font ? 0x08 : 0))));
    {
        char b[4];
        put16(b, 0x8000); // built-in style over XF 0
        b[2] = 0;         // "Normal"
        b[3] = char(0xFF);
        appendRecord(g, RecStyle, b, 4);
    }
    QList<qsizetype> sheetPositionAt;
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        QByteArray b(6, '\0'); // position, visible, worksheet
        b.append(unicodeString8(d->sheetName(int(i))));
        // The position is the first field of the body, 4 bytes past the record's header. An offset
        // is kept because g still grows and may move.
        sheetPositionAt.append(g.size() + 4);
        appendRecord(g, RecBoundSheet, b);
    }
    // All cells and captions must have been added by now. EXTSST stores positions within g, which
    // hold because g is the first part of the stream.
    d->strings.appendRecords(g);
    appendRecord(g, RecEOF, nullptr, 0);
    // The strings now live in the SST records; the pool can go.
    d->strings.release();

    // Sheets: a head with the column widths and the used range, the cells,
    // and a tail with the window settings.
    const int ncols = int(d->columns.size());
    QList<QByteArray> heads, tails;
    // The first sheet follows the globals directly. g must keep its size from here on; only the
    // position fields are overwritten.
    qint64 position = g.size();
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        const Impl::Sheet& s = d->sheets[i];
        put32(g.data() + sheetPositionAt.at(int(i)), quint32(position));

        QByteArray head;
        appendRecord(head, RecBOF, bofBody(0x0010));
        for (int c = 0; c < ncols; ++c) {
            char b[12] = {};
            put16(b, quint16(c));
            put16(b + 2, quint16(c));
            // Widths are in 1/256 of a character, with 2 characters of margin and limits of 8 and
            // 60: 10 characters give 12 * 256 = 3072. The upper limit also keeps the value within
            // 16 bits.
            put16(b + 4, quint16(std::clamp(d->widthChars[c] + 2, 8, 60) * 256));
            put16(b + 6, 15);
            appendRecord(head, RecColInfo, b, 12);
        }
        {
            char b[14] = {};
            const bool any = ncols > 0 && s.rows > 0;
            // The end of the used range is one past the last row, which for rows counted from 0 is
            // the row count itself.
            put32(b + 4, any ? quint32(s.rows) : 0);
            put16(b + 10, any ? quint16(ncols) : 0);
            appendRecord(head, RecDimensions, b, 14);
        }
        QByteArray tail;
        {
            char b[18] = {};
            // grid lines, headers, zeros, outline symbols and the default grid
            // colour shown; the first sheet is the selected one
            put16(b, i == 0 ? 0x06B6 : 0x00B6);
            put16(b + 6, 0x40);
            appendRecord(tail, RecWindow2, b, 18);
        }
        appendRecord(tail, RecEOF, nullptr, 0);
        // Must add up the same three pieces that are put into parts below, or the later BOUNDSHEET
        // positions miss their BOF records.
        position += head.size() + s.cells.size() + tail.size();
        heads.append(head);
        tails.append(tail);
    }
    QList<QByteArray> parts;
    parts.append(std::move(g));
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        parts.append(heads.at(int(i)));
        // Moved rather than copied, as the cells are the bulk of the workbook; the sheet has none
        // left afterwards.
        parts.append(std::move(d->sheets[i].cells));
        parts.append(tails.at(int(i)));
    }

    QString writeError;
    bool ok = writeCompoundFile(d->file, QStringLiteral("Workbook"), parts, &writeError);
    parts.clear();
    if (!ok)
        d->file.cancelWriting();
    // commit() puts the finished file in place and fails after cancelWriting(). Its error is taken
    // only when writing had succeeded, so the first cause is the one reported.
    if (!d->file.commit() && ok) {
        ok = false;
        writeError = d->file.errorString();
    }
    d->opened = false;
    if (!ok && error)
        *error = writeError;
    return ok;
}

bool writeModel(const QString& path, const QAbstractItemModel& model,
                const QList<int>& modelColumns, const QList<XlsColumn>& columns, QString* error) {
    QList<XlsColumn> cols = columns;
    // Without given columns the captions come from the model's horizontal header, and no column
    // has a number format of its own.
    if (cols.isEmpty()) {
        for (int c : modelColumns)
            cols.append({model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), {}});
    }
    // Checked before the file is opened, so a mismatch touches nothing on disk.
    if (cols.size() != modelColumns.size()) {
        if (error)
            *error = QStringLiteral("the export names %1 model columns but %2 captions")
                         .arg(modelColumns.size())
                         .arg(cols.size());
        return false;
    }
    // A query model hands out its rows in portions; the file gets all of
    // them. Fetching changes what the model holds, not what it shows.
    auto& fetching = const_cast<QAbstractItemModel&>(model);
    // Has to finish before rowCount() is read below, or only the rows fetched so far would be
    // exported.
    while (fetching.canFetchMore(QModelIndex()))
        fetching.fetchMore(QModelIndex());

    XlsWriter w;
    if (!w.open(path, error))
        return false;
    w.setColumns(cols);
    const int rows = model.rowCount();
    QVariantList values;
    values.reserve(modelColumns.size());
    for (int r = 0; r < rows; ++r) {
        values.clear();
        for (int c : modelColumns) {
            const QModelIndex index = model.index(r, c);
            // The edit role usually holds the typed value, so numbers and dates stay such in the
            // cells; the display text stands in when there is none.
            QVariant v = model.data(index, Qt::EditRole);
            if (!v.isValid())
                v = model.data(index, Qt::DisplayRole);
            values.append(v);
        }
        w.addRow(values);
    }
    return w.close(error);
}

} // namespace zm::xls
