/*
 * Lays out one docket record as an A4 portrait report. The title band carries the docket's fields
 * and the headings of the material table, the detail band repeats once per weighed material, and
 * the page footer shows the print time. The same record also feeds a table for export. Printed
 * cells are formatted to text while the report is being built, whereas export cells are worked out
 * on request from a copy of the record and stay numeric where possible.
 */
#include "plant/DocketSummaryReport.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
#include "plant/ActualWeightsReport.h"
#include "ui/report/Report.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QVariant>

namespace zm::plant {
namespace {

using report::Context;
using report::Font;
using report::TextStyle;

TextStyle style(double size, bool bold = false,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    TextStyle s;
    s.font = Font{QStringLiteral("AngsanaUPC"), size, bold};
    s.alignment = alignment;
    return s;
}

// Null is tested first, so an empty field prints as nothing and not as 0. A field name the record
// doesn't have takes the same path, because QSqlRecord::value then returns an invalid QVariant.
QString fieldText(const QSqlRecord& row, const QString& field) {
    const QVariant v = row.value(field);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Either type is enough: the column may be declared as floating while the driver delivers its
    // value in another form, such as text.
    if (isFloatingType(row.field(field).metaType()) || isFloatingType(v.metaType()))
        return formatNumberValue(v, QString());
    return v.toString();
}

QString wholeText(const QSqlRecord& row, const QString& field) {
    const QVariant v = row.value(field);
    if (v.isNull())
        return QString();
    return formatNumberValue(v, QLatin1String(kWholeFormat));
}

// The field as a number for the export: as stored, or parsed when the
// driver hands a decimal over as text; a text that is no number stays text.
QVariant fieldNumber(const QSqlRecord& row, const QString& field) {
    const QVariant v = row.value(field);
    // An invalid QVariant keeps a missing weight apart from a real 0 in the export.
    if (v.isNull())
        return QVariant();
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return v;
    bool ok = false;
    const Money m = Money::fromVariant(v, &ok);
    return ok ? QVariant(m.toDouble()) : QVariant(v.toString());
}

} // namespace

// The row is needed only during the call. Whatever the report evaluates later is captured by
// value, so the caller may let its record go.
std::unique_ptr<report::Report> makeDocketSummaryReport(const QSqlRecord& row) {
    auto r = std::make_unique<report::Report>(report::PageSetup::a4Portrait());
    r->setDocumentName(kDocketSummaryTitle);
    const double width = r->page().bandWidthMm();
    const TextStyle label = style(14, true);
    const TextStyle value = style(14);

    // The docket's identifiers and processing documents, two to a line.
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("DocketID"), QStringLiteral("DocketID")},
        {QStringLiteral("DocketNum"), QStringLiteral("DocketNum")},
        {QStringLiteral("วันที่"), QStringLiteral("Batch_Date")},
        {QStringLiteral("เวลา"), QStringLiteral("Batch_Time")},
        {QStringLiteral("สินค้า"), QStringLiteral("MixDesign")},
        {QStringLiteral("OrderID"), QStringLiteral("OrderID")},
        {QStringLiteral("CounterBatch"), QStringLiteral("CounterBatch")},
        {QStringLiteral("ApCode"), QStringLiteral("ApCode")},
        {QStringLiteral("GRDocNo"), QStringLiteral("GRDocNo")},
        {QStringLiteral("PODocNo"), QStringLiteral("PODocNo")},
        {QStringLiteral("ICDocNo"), QStringLiteral("ICDocNo")},
        {QStringLiteral("IEDocNo"), QStringLiteral("IEDocNo")},
        {QStringLiteral("IsProcessOK"), QStringLiteral("IsProcessOK")},
        {QStringLiteral("AggStatus"), QStringLiteral("AggStatus")},
        {QStringLiteral("CemtStatus"), QStringLiteral("CemtStatus")},
        {QStringLiteral("AdmxStatus"), QStringLiteral("AdmxStatus")},
        {QStringLiteral("WatStatus"), QStringLiteral("WatStatus")},
    };
    const double lineH = 7;
    // Rounds up so that an odd last field gets its own line: 17 fields give (17 + 1) / 2 = 9
    // lines.
    const int fieldLines = int((fields.size() + 1) / 2);
    // With 9 lines of 7 the table starts at 14 + 63 + 4 = 81. The band is one line taller, 88, to
    // hold the heading row that ends flush with its lower edge.
    const double tableTop = 14 + fieldLines * lineH + 4;
    report::Band& title = r->title(tableTop + lineH);
    title.text({0, 0, width, 11}, kDocketSummaryTitle,
               style(20, true, Qt::AlignHCenter | Qt::AlignVCenter));
    for (int i = 0; i < fields.size(); ++i) {
        // The remainder picks the left or right half and the quotient picks the line. Index 5,
        // OrderID, lands in the right half at y = 14 + 2 * 7 = 28.
        const double x = (i % 2) * (width / 2);
        const double y = 14 + (i / 2) * lineH;
        title.text({x, y, 32, lineH}, fields[i].first, label);
        // The value starts after the 32 wide label and ends 2 short of the half, which keeps it
        // clear of the next label.
        title.text({x + 32, y, width / 2 - 34, lineH}, fieldText(row, fields[i].second), value);
    }

    // Target, actual and deviation of every weighed material.
    const double cols[] = {0, 45, 95, 145, width};
    const QStringList headings = {QStringLiteral("วัตถุดิบ"), QStringLiteral("เป้าหมาย (SP)"),
                                  QStringLiteral("ค่าจริง"), QStringLiteral("ผลต่าง (Er)")};
    for (int c = 0; c < 4; ++c) {
        // Five edges describe four columns; column 1 runs from 45 to 95. The detail band uses the
        // same edges, so its boxes line up under the headings.
        const QRectF box(cols[c], tableTop, cols[c + 1] - cols[c], lineH);
        title.box(box);
        title.text(box, headings[c], style(14, true, Qt::AlignHCenter | Qt::AlignVCenter));
    }

    QList<std::array<QString, 4>> lines;
    // The loop casts each index to Weighed, so the enum values must run without gaps from 0 to
    // WeighedCount - 1. Each material reads three fields: its column name with SP, bare, and with
    // Er.
    for (int w = 0; w < WeighedCount; ++w) {
        const QString name = weighedColumn(Weighed(w));
        lines.append(
            {name, wholeText(row, name + "SP"), wholeText(row, name), wholeText(row, name + "Er")});
    }
    // The row count must equal the size of lines, as the cell callback uses the row number as an
    // index into it.
    report::Band& detail = r->detail(lineH, int(lines.size()));
    for (int c = 0; c < 4; ++c) {
        const QRectF box(cols[c], 0, cols[c + 1] - cols[c], lineH);
        detail.box(box);
        detail.text(
            box.adjusted(2, 0, -2, 0), [lines, c](const Context& x) { return lines.at(x.row)[c]; },
            c == 0 ? value : style(14, false, Qt::AlignRight | Qt::AlignVCenter));
    }

    // The materials as a table, for "ส่งออก Excel" in the preview.
    QList<report::TableColumn> table = {
        {headings[0], {}, [](int line) { return QVariant(weighedColumn(Weighed(line))); }},
    };
    // Same order as headings 1 to 3, hence the index c - 1: column 2, the actual weight, takes the
    // empty suffix and reads the bare column.
    const QStringList suffixes = {QStringLiteral("SP"), QString(), QStringLiteral("Er")};
    for (int c = 1; c < 4; ++c)
        table.append(
            {headings[c], QLatin1String(kWholeFormat), [row, suffix = suffixes[c - 1]](int line) {
                 return fieldNumber(row, weighedColumn(Weighed(line)) + suffix);
             }});
    r->setTable(table);

    // The time comes from the context passed to the callback, not from the moment the report was
    // built.
    report::Band& footer = r->pageFooter(8);
    footer.line({0, 1}, {width, 1});
    footer.text(
        {0, 2, width, 6},
        [](const Context& c) {
            return QStringLiteral("วันที่พิมพ์ ") +
                   c.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        },
        style(12));
    return r;
}

} // namespace zm::plant
