#pragma once
// Excel 97-2003 (.xls) files: a BIFF8 workbook in an OLE2 compound file.
//
//   zm::xls::XlsWriter w;
//   if (!w.open(path, &error)) ...
//   w.setColumns({{"เลขที่เอกสาร"}, {"วันที่"}, {"ปริมาณ", "#,##0.00"}});
//   w.addRow({"DK-0001", QDate(2021, 8, 4), 12.5});
//   if (!w.close(&error)) ...
//
// The first row of a sheet holds the captions (bold), the data rows follow.
// Values: QString (text, Thai included), numeric QVariants (Excel keeps IEEE
// doubles, so money goes in as a double for the cell), bool, QDate, QDateTime
// and QTime (stored as Excel serial days with a date format), and a null
// QVariant or an empty text for an empty cell. Other types are written as
// their toString() text.
//
// A BIFF8 sheet holds at most 65,536 rows. Longer exports continue on further
// sheets ("Sheet1", "Sheet2", ...), each starting with the caption row again,
// so no row is lost.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QAbstractItemModel;

namespace zm::xls {

struct XlsColumn {
    QString caption;
    // An Excel number format such as "#,##0.00". Empty means General for
    // numbers and "dd/mm/yyyy" for dates ("dd/mm/yyyy hh:mm:ss" for date
    // and time values, "hh:mm:ss" for times).
    QString numberFormat;
};

// Rows per sheet, the caption row included.
constexpr int kMaxSheetRows = 65536;
constexpr int kMaxColumns = 256;
// Excel keeps at most this many characters in a cell; longer texts are cut.
constexpr int kMaxCellText = 32767;

class XlsWriter {
public:
    XlsWriter();
    ~XlsWriter(); // discards the file when it was opened and not closed
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // Creates (or truncates) the file. The workbook is kept in memory and
    // written by close().
    bool open(const QString& path, QString* error = nullptr);
    // The name of the first sheet (default "Sheet1"); further sheets get the
    // name followed by " (2)", " (3)", ...; with the default "Sheet2", ...
    void setSheetName(const QString& name);
    // The columns and their captions; call once, before the first row. More
    // than kMaxColumns make close() fail: the format has no room for them.
    void setColumns(const QList<XlsColumn>& columns);
    // One data row; values beyond the columns are ignored, missing ones empty.
    void addRow(const QVariantList& values);
    // Writes the file and closes it.
    bool close(QString* error = nullptr);

    int rowCount() const; // data rows added so far
    int sheetCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes every row of model (its top-level rows; a model that fetches lazily
// is fetched to the end) to an .xls file: the model columns modelColumns with
// the captions and formats of columns (same length). With columns empty the
// captions are the model's horizontal header texts. Each cell is the
// Qt::EditRole value, or the Qt::DisplayRole value where the model gives no
// edit value.
bool writeModel(const QString& path, const QAbstractItemModel& model,
                const QList<int>& modelColumns, const QList<XlsColumn>& columns, QString* error);

// Excel's serial day number of a date (days from 1899-12-30, with Excel's
// count of a 29 February 1900 for dates from March 1900 on). Invalid or
// before 1900: -1.
double excelSerial(const QDate& date);
double excelSerial(const QDateTime& dateTime);

} // namespace zm::xls
