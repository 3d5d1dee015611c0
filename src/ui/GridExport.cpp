// A grid's rows to an Excel 97-2003 file, in the spreadsheet's own number patterns.

#include "GridExport.h"

#include "GridViewModel.h"
#include "xls/XlsWriter.h"

#include "core/NumberFormat.h"

#include <QAbstractTableModel>

namespace zm {
namespace {

// Display patterns in the spreadsheet's own terms: the same sections, the
// leading and trailing texts quoted, the digits written as Excel reads them
// (",0.00;-,0.00" becomes #,##0.00;"-"#,##0.00).
QString excelSection(const QString& section) {
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    };
    QString prefix, suffix, number;
    // The state only moves forward: once the number has ended, later digits or signs count as
    // trailing text.
    int state = 0; // 0 before the number, 1 in it, 2 after it
    QChar quote;
    for (QChar c : section) {
        // Inside quotes every character is literal, even 0 or #, until the same quote character
        // comes again; the quotes themselves are dropped.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (state == 0 ? prefix : suffix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            if (state == 1)
                state = 2;
            continue;
        }
        if (isPlaceholder(c) && state < 2) {
            state = 1;
            number += c;
        } else {
            if (state == 1)
                state = 2;
            (state == 0 ? prefix : suffix) += c;
        }
    }
    const int point = int(number.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = number.contains(QLatin1Char(','));
    // Only zeros are counted as required integer digits; # signs and commas before the point are
    // rebuilt below.
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));

    QString digits = QString(minInt, QLatin1Char('0'));
    if (grouping) {
        // Grouping needs at least four places to show where the comma goes: "0" grows to "###0"
        // and then becomes "#,##0", while "00000" becomes "00,000".
        while (digits.size() < 4)
            digits.prepend(QLatin1Char('#'));
        digits.insert(digits.size() - 3, QLatin1Char(','));
    } else if (digits.isEmpty()) {
        // Without grouping or required digits, one # still stands for the integer part, so "#.##"
        // stays "#.##".
        digits = QStringLiteral("#");
    }
    // Required decimals come first, then the optional ones: "0.0#" has minFrac 1 and maxFrac 2 and
    // gives ".0#".
    if (maxFrac > 0)
        digits += QLatin1Char('.') + QString(minFrac, QLatin1Char('0')) +
                  QString(maxFrac - minFrac, QLatin1Char('#'));
    auto quoted = [](const QString& t) {
        if (t.isEmpty())
            return QString();
        QString q = t;
        // A double quote within the text would end the quoted part early, so it is removed.
        q.replace(QLatin1Char('"'), QString());
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    return quoted(prefix) + digits + quoted(suffix);
}

QString excelFormat(const QString& pattern) {
    if (pattern.isEmpty())
        return {};
    // A pattern with neither 0 nor # is taken as a date pattern, so "dd/MM/yyyy" goes out as
    // "dd/mm/yyyy".
    const bool isNumber = pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#'));
    // Date patterns: Excel reads "mm" after hours as minutes, before as months.
    if (!isNumber)
        return pattern.toLower();
    const QStringList parts = formatSections(pattern);
    QStringList out;
    // At most three sections are used, in the order positive, negative, zero.
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        // An empty negative or zero section means the positive one.
        out << (parts.at(i).isEmpty() && i > 0 ? QString() : excelSection(parts.at(i)));
    }
    // Excel shows nothing for an empty section, so the gaps are filled in. "0.00;" becomes
    // "0.00;-0.00", with the minus written out because Excel adds none when a negative section is
    // present.
    if (out.size() > 1 && out.at(1).isEmpty())
        out[1] = QLatin1Char('-') + out.at(0);
    // An empty zero section repeats the positive one.
    if (out.size() > 2 && out.at(2).isEmpty())
        out[2] = out.at(0);
    return out.join(QLatin1Char(';'));
}

// The rows handed to the spreadsheet writer: every model row of the visible
// columns, as exportValue() gives them.
class GridExportModel final : public QAbstractTableModel {
public:
    // Position in columns is this model's column number, the value there is the grid column it
    // reads. The grid is held by reference and must outlive this model.
    GridExportModel(const GridViewModel& grid, QList<int> columns)
        : grid_(grid), columns_(std::move(columns)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // The edit role carries the export value, the display role the text as the grid shows it;
        // other roles get an empty value.
        if (role == Qt::EditRole)
            return grid_.exportValue(index.row(), columns_.at(index.column()));
        if (role == Qt::DisplayRole)
            return grid_.text(index.row(), columns_.at(index.column()));
        return {};
    }

private:
    const GridViewModel& grid_;
    QList<int> columns_;
};

} // namespace

GridExport::GridExport(const GridViewModel& grid) : grid_(grid) {}

bool GridExport::toXls(const QString& path, QString* error) const {
    QList<int> gridColumns;
    QList<xls::XlsColumn> columns;
    for (int i = 0; i < grid_.gridColumnCount(); ++i) {
        const GridColumn& c = grid_.gridColumn(i);
        if (!c.visible)
            continue;
        // gridColumns and columns grow together, so the same position in both means the same
        // column.
        gridColumns << i;
        xls::XlsColumn x;
        x.caption = c.caption.isEmpty() ? c.field : c.caption;
        // A looked-up column goes out as names, so its number pattern is not passed on.
        if (c.lookup.isEmpty())
            x.numberFormat = excelFormat(c.format);
        columns << x;
    }
    GridExportModel exported(grid_, gridColumns);
    // Hidden columns are already left out of the export model, so its columns are numbered without
    // gaps: visible grid columns 0, 2 and 3 are model columns 0, 1 and 2.
    QList<int> modelColumns;
    for (int i = 0; i < gridColumns.size(); ++i)
        modelColumns << i;
    return xls::writeModel(path, exported, modelColumns, columns, error);
}

} // namespace zm
