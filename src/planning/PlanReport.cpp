/*
 * Prints one stored plan. A single joined query yields one row per plan line with the plan's own
 * fields repeated, and loadPlanReport folds those rows into a header and a list of lines.
 * buildPlanReport lays that data out as a landscape A4 report and also attaches it as a table for
 * export, without touching the database. Most of its cells are callbacks that look their line up
 * by row number when the report is rendered, so they share ownership of the data. printPlan runs
 * the steps in order and stops with a message if loading fails.
 */
#include "PlanReport.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/CompanyPicture.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QSqlQuery>

namespace zm {

using report::Context;
using report::Font;
using report::TextStyle;

// The left joins keep the plan when it has no lines, or when a type, urgency or status code has no
// match; the missing names then come back null. Sorting by plan_detail_id fixes the printed line
// order and also decides which line supplies the header's status.
QString planReportQuery() {
    return QStringLiteral(
        "select P.plan_id, P.doc_no, P.plan_date, P.plan_due_date, "
        "T.zm_plan_type_name, R.zm_plan_piority_name, D.plan_detail_id, D.item_code, "
        "D.item_name, D.item_unit, D.arcode, D.arcode_name, D.item_order_qty, "
        "D.item_stock_qty, D.item_deliver_qty, D.item_remain_qty, D.item_duedate, "
        "I.plan_item_status_name "
        "from zm_plan P "
        "left join zm_plan_detail D on D.doc_no = P.doc_no "
        "left join zm_plan_type T on P.plan_type = T.zm_plan_type_id "
        "left join zm_plan_piority R on P.piority = R.zm_plan_piority_id "
        "left join zm_plan_item_status I on D.item_status = I.plan_item_status_id "
        "where P.plan_id = :plan_id "
        "order by D.plan_detail_id");
}

// Returns empty data both for a null id and for an id that matches no plan. A failing query is not
// caught here; printPlan turns the exception into a message.
PlanReportData loadPlanReport(Connection& connection, const QVariant& planId) {
    PlanReportData data;
    if (planId.isNull())
        return data; // a plan not saved yet has nothing stored to print
    QSqlQuery q = runSql(connection, planReportQuery(), {{":plan_id", planId}});
    bool first = true;
    // Quantities pass through Money and are kept as text, which buildPlanReport parses again for
    // the page and for the export. Its captured q is read at the row the loop currently stands on.
    auto quantity = [&](const char* field) {
        return Money::fromVariant(q.value(field)).toString();
    };
    while (q.next()) {
        // The plan's own columns are the same in every joined row, so the first row is enough.
        // This has to come before the check for a missing line, or a plan without lines would lose
        // its header.
        if (first) {
            data.docNo = q.value("doc_no").toString();
            data.planDate = q.value("plan_date").toDate();
            data.dueDate = q.value("plan_due_date").toDate();
            data.typeName = q.value("zm_plan_type_name").toString();
            data.urgencyName = q.value("zm_plan_piority_name").toString();
            first = false;
        }
        // A plan without lines still comes back as one row from the join.
        if (q.value("plan_detail_id").isNull())
            continue;
        // The header's status is a line's status: the header has no line of
        // its own, so it shows the one the print-out starts with.
        if (data.lines.isEmpty())
            data.statusName = q.value("plan_item_status_name").toString();
        PlanReportLine l;
        l.itemCode = q.value("item_code").toString();
        l.itemName = q.value("item_name").toString();
        l.itemUnit = q.value("item_unit").toString();
        l.customerName = q.value("arcode_name").toString();
        l.orderQty = quantity("item_order_qty");
        l.stockQty = quantity("item_stock_qty");
        l.deliverQty = quantity("item_deliver_qty");
        l.remainQty = quantity("item_remain_qty");
        data.lines.append(l);
    }
    return data;
}

namespace {

TextStyle style(double points, bool bold = false,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    TextStyle s;
    s.font = Font{QStringLiteral("AngsanaUPC"), points, bold};
    s.alignment = alignment;
    return s;
}

// A missing date prints as a blank field.
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The columns of the line rows, in millimetres across the 277 mm band.
struct ReportColumn {
    // Positions and widths are in millimetres from the left edge of the band. The captions are
    // UTF-8 bytes, hence the fromUtf8 calls wherever they are used.
    double x, width;
    const char* caption;
    bool right;
};
// Each x leaves a gap after the column before it: the item code ends at 12 + 32 = 44 and the name
// starts at 46. The last column ends at 218 + 59 = 277, the full band. The detail row and the
// export table pick columns by index, so inserting or reordering an entry means changing both of
// them too.
const ReportColumn kColumns[] = {
    {0, 10, "", true}, // running line count
    {12, 32, "รหัสสินค้า", false}, {46, 62, "ชื่อสินค้า", false}, {110, 16, "หน่วยนับ", false},
    {128, 20, "ยอดสั่ง", true},   {150, 20, "คงคลัง", true},  {172, 20, "สั่งแล้ว", true},
    {194, 20, "ผลิตเพิ่ม", true},  {218, 59, "ลูกค้า", false},
};

} // namespace

std::unique_ptr<report::Report> buildPlanReport(const PlanReportData& source,
                                                const QString& companyName, const QImage& logo) {
    auto r = std::make_unique<report::Report>(report::PageSetup::a4Landscape());
    r->setDocumentName(QStringLiteral("แผนการผลิต ") + source.docNo);
    const double width = r->page().bandWidthMm();
    // The callbacks below capture this shared pointer by value. That keeps the copied lines alive
    // as long as the report needs them, after this function has returned and independently of the
    // caller's source.
    auto data = std::make_shared<const PlanReportData>(source);
    const TextStyle normal = style(14);
    const TextStyle bold = style(14, true);
    const TextStyle right = style(14, false, Qt::AlignRight | Qt::AlignVCenter);
    const TextStyle boldRight = style(14, true, Qt::AlignRight | Qt::AlignVCenter);
    const TextStyle centred = style(14, false, Qt::AlignCenter);

    // Page header: title, logo, the plan's fields, the column headings.
    report::Band& head = r->pageHeader(45);
    // The logo takes the left 30 mm. The title and fields start at 34 mm whether or not there is a
    // logo, so the layout does not shift without one.
    if (!logo.isNull())
        head.picture({0, 0, 30, 20}, logo);
    QString title = QStringLiteral("แผนการผลิต");
    if (!companyName.isEmpty())
        title += QLatin1Char(' ') + companyName;
    head.text({34, 0, width - 34, 11}, title, style(20, true));
    head.text({34, 12, 24, 7}, QStringLiteral("เลขที่เอกสาร"), bold);
    head.text({58, 12, 45, 7}, data->docNo, normal);
    head.text({108, 12, 12, 7}, QStringLiteral("วันที่"), bold);
    head.text({120, 12, 30, 7}, dateText(data->planDate), normal);
    head.text({155, 12, 22, 7}, QStringLiteral("กำหนดเสร็จ"), bold);
    head.text({177, 12, 30, 7}, dateText(data->dueDate), normal);
    head.text({34, 20, 24, 7}, QStringLiteral("ประเภท"), bold);
    head.text({58, 20, 45, 7}, data->typeName, normal);
    head.text({108, 20, 24, 7}, QStringLiteral("ความเร่งด่วน"), bold);
    head.text({132, 20, 23, 7}, data->urgencyName, normal);
    head.text({155, 20, 22, 7}, QStringLiteral("สถานะ"), bold);
    head.text({177, 20, 50, 7}, data->statusName, normal);
    // The headings use the same table as the rows below, so both line up. They end at 36 + 8 = 44
    // mm, just above the rule at 44.5 in a band 45 mm high.
    for (const ReportColumn& c : kColumns)
        head.text({c.x, 36, c.width, 8}, QString::fromUtf8(c.caption), c.right ? boldRight : bold);
    head.line({0, 44.5}, {width, 44.5}, 0.3);

    // One row per line.
    const NumberFormat qty(QStringLiteral("#,##0.00"));
    // The band repeats once per plan line, and c.row is used as a zero-based index into
    // data->lines. The row count must therefore stay equal to the size of that list.
    report::Band& row = r->detail(7, int(data->lines.size()));
    // Takes a pointer to a PlanReportLine member and returns a callback that reads this member
    // from the row being drawn, so one helper serves all the text columns.
    auto field = [data](QString PlanReportLine::*member) {
        return [data, member](const Context& c) { return data->lines.at(c.row).*member; };
    };
    // The same idea for quantities: the stored text is parsed and formatted as it is drawn, so
    // 1234.5 prints as 1,234.50.
    auto number = [data, qty](QString PlanReportLine::*member) {
        return [data, member, qty](const Context& c) {
            return qty.format(Money::parse(data->lines.at(c.row).*member));
        };
    };
    // The running number is the row index plus one, so it follows the printed order and is not a
    // stored id.
    row.text(
        {kColumns[0].x, 0, kColumns[0].width, 7},
        [](const Context& c) { return QString::number(c.row + 1); }, right);
    row.text({kColumns[1].x, 0, kColumns[1].width, 7}, field(&PlanReportLine::itemCode), normal);
    row.text({kColumns[2].x, 0, kColumns[2].width, 7}, field(&PlanReportLine::itemName), normal);
    row.text({kColumns[3].x, 0, kColumns[3].width, 7}, field(&PlanReportLine::itemUnit), normal);
    row.text({kColumns[4].x, 0, kColumns[4].width, 7}, number(&PlanReportLine::orderQty), right);
    row.text({kColumns[5].x, 0, kColumns[5].width, 7}, number(&PlanReportLine::stockQty), right);
    row.text({kColumns[6].x, 0, kColumns[6].width, 7}, number(&PlanReportLine::deliverQty), right);
    row.text({kColumns[7].x, 0, kColumns[7].width, 7}, number(&PlanReportLine::remainQty), right);
    row.text({kColumns[8].x, 0, kColumns[8].width, 7}, field(&PlanReportLine::customerName),
             normal);

    // The lines as a table, for "ส่งออก Excel" in the preview: the quantities
    // as numbers, not their printed texts.
    auto cellOf = [data](QString PlanReportLine::*member) {
        return [data, member](int row) { return QVariant(data->lines.at(row).*member); };
    };
    // A double gives the spreadsheet a real number it can add up; the number of decimals shown
    // comes from qtyFormat.
    auto numberOf = [data](QString PlanReportLine::*member) {
        return [data, member](int row) {
            return QVariant(Money::parse(data->lines.at(row).*member).toDouble());
        };
    };
    const QString qtyFormat = QStringLiteral("#,##0.00");
    // The running line count, kColumns[0], has no caption and is left out. The text columns have
    // an empty format.
    r->setTable({
        {QString::fromUtf8(kColumns[1].caption), {}, cellOf(&PlanReportLine::itemCode)},
        {QString::fromUtf8(kColumns[2].caption), {}, cellOf(&PlanReportLine::itemName)},
        {QString::fromUtf8(kColumns[3].caption), {}, cellOf(&PlanReportLine::itemUnit)},
        {QString::fromUtf8(kColumns[4].caption), qtyFormat, numberOf(&PlanReportLine::orderQty)},
        {QString::fromUtf8(kColumns[5].caption), qtyFormat, numberOf(&PlanReportLine::stockQty)},
        {QString::fromUtf8(kColumns[6].caption), qtyFormat, numberOf(&PlanReportLine::deliverQty)},
        {QString::fromUtf8(kColumns[7].caption), qtyFormat, numberOf(&PlanReportLine::remainQty)},
        {QString::fromUtf8(kColumns[8].caption), {}, cellOf(&PlanReportLine::customerName)},
    });

    // Page footer: a rule, the print time and "หน้า n/m".
    report::Band& foot = r->pageFooter(10);
    foot.line({0, 1}, {width, 1}, 0.3);
    // Print time, page number and page count are not known while the layout is being built, so
    // both footer texts are callbacks that take them from the Context.
    foot.text(
        {0, 2, 120, 7},
        [](const Context& c) {
            return QStringLiteral("พิมพ์เมื่อ ") +
                   c.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        },
        normal);
    foot.text(
        {width - 60, 2, 60, 7},
        [](const Context& c) {
            return QStringLiteral("หน้า ") + QString::number(c.page) + QLatin1Char('/') +
                   QString::number(c.pageCount);
        },
        right);

    // Once at the end: who proposed the plan and who approved it.
    report::Band& signatures = r->summary(40);
    // The two blocks sit symmetrically: each is 90 mm wide, the first starts 20 mm from the left,
    // and the second starts at 277 - 110 = 167 and ends at 257, 20 mm from the right.
    const struct {
        double x;
        const char* caption;
    } blocks[] = {{20, "ผู้เสนอแผน"}, {width - 110, "ผู้อนุมัติ"}};
    for (const auto& b : blocks) {
        signatures.text({b.x, 8, 90, 7},
                        QString::fromUtf8(b.caption) +
                            QStringLiteral(" ................................................"),
                        normal);
        // The name and date lines are indented by 18 mm and are 72 mm wide, so they end at the
        // same right edge as the 90 mm signature line above.
        signatures.text({b.x + 18, 16, 72, 7},
                        QStringLiteral("(                                                  )"),
                        centred);
        signatures.text({b.x + 18, 24, 72, 7}, QStringLiteral("____/____/____"), centred);
    }
    return r;
}

// Loading runs under the busy pointer, and its error text is shown after that scope has closed. On
// failure nothing further is built, so no empty preview follows the message.
void printPlan(QWidget* parent, const QVariant& planId) {
    PlanReportData data;
    QString failure;
    {
        BusyScope busy;
        try {
            data = loadPlanReport(dataModule->reportConnection, planId);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // The company name and logo are fetched here and passed in, which leaves buildPlanReport
    // dependent on its arguments alone.
    const Installation installation = Installation::load();
    const std::unique_ptr<report::Report> r =
        buildPlanReport(data, installation.companyName, companyPicture());
    r->showPreview(parent);
}

} // namespace zm
