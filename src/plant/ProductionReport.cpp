/*
 * Lays out the daily production report by placing frames, lines and texts, in millimetres, on the
 * bands of a report::Report. makeProductionReport copies its input into shared data, sums it with
 * productionTotals, then fills the header, heading, detail, summary and footer bands and a table
 * for the spreadsheet export. Fixed texts and totals are worked out during that call, whereas
 * detail cells and table values are functions that read the shared data later by row number. One
 * set of column edges and widths serves headings, lines, totals and lots, which keeps them
 * aligned.
 */
#include "plant/ProductionReport.h"

#include "core/NumberFormat.h"
#include "ui/report/Report.h"

#include <memory>

namespace zm::plant {
namespace {

using report::Band;
using report::Context;
using report::Font;
using report::TextStyle;

// Column edges in millimetres across the 277 mm of the landscape band.
constexpr double kDocX = 0, kDocW = 28;
constexpr double kStrengthX = 28, kStrengthW = 24;
constexpr double kQtyX = 52, kQtyW = 26;
constexpr double kMaterialX = 78;
// The eight widths add up to 199, so after the 78 mm before them the columns end at 277, the full
// band. Widening one means narrowing another.
constexpr std::array<double, MaterialCount> kMaterialW = {22, 22, 22, 22, 22, 22, 37, 30};

// Adds the widths of the columns before m to the first material edge: column 0 starts at 78,
// column 6 at 78 + 6 x 22 = 210.
double materialX(int m) {
    double x = kMaterialX;
    for (int i = 0; i < m; ++i)
        x += kMaterialW[i];
    return x;
}

constexpr double kPad = 1.2;
// The smallest size a long strength text is drawn in before it is cut.
constexpr double kStrengthMinPointSize = 7;

TextStyle style(double size, bool bold = false,
                Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter) {
    TextStyle s;
    s.font = Font{QStringLiteral("AngsanaUPC"), size, bold};
    s.alignment = alignment;
    return s;
}

const TextStyle kCell = style(14, false, Qt::AlignRight | Qt::AlignVCenter);
const TextStyle kCellLeft = style(14, false, Qt::AlignLeft | Qt::AlignVCenter);
const TextStyle kCellBold = style(14, true, Qt::AlignRight | Qt::AlignVCenter);
const TextStyle kHead = style(13, true);
const TextStyle kLot = style(12, false);

QString amount(Money m) {
    return formatNumber(m, QLatin1String(kAmountFormat));
}

// A cell: its frame and its text inset from the frame.
void cell(Band& band, const QRectF& r, const QString& text, const TextStyle& s) {
    band.box(r);
    band.text(r.adjusted(kPad, 0, -kPad, 0), text, s);
}

// Takes a function instead of a finished text, for cells whose content depends on the row being
// drawn.
void cell(Band& band, const QRectF& r, report::TextFunction text, const TextStyle& s) {
    band.box(r);
    band.text(r.adjusted(kPad, 0, -kPad, 0), std::move(text), s);
}

// Indexed by Material, like kMaterialW and the names in makeProductionReport. Reordering the enum
// means reordering these lists as well.
const std::array<QString, MaterialCount>& materialUnits() {
    static const std::array<QString, MaterialCount> units = {
        QStringLiteral("(กก.)"), QStringLiteral("(กก.)"), QStringLiteral("(กก.)"),
        QStringLiteral("(กก.)"), QStringLiteral("(กก.)"), QStringLiteral("(กก.)"),
        QStringLiteral("(ลิตร)"), QStringLiteral("(ลิตร)")};
    return units;
}

} // namespace

// The sums start value-initialised, so a list without lines still gives a result. Fly ash is added
// up like the other materials even when the report prints a constant for it; that choice is made
// by the caller.
std::array<Money, MaterialCount + 1> productionTotals(const QList<ProductionLine>& lines) {
    std::array<Money, MaterialCount + 1> totals{};
    for (const ProductionLine& line : lines) {
        for (int m = 0; m < MaterialCount; ++m)
            totals[m] += line.materials[m];
        totals[MaterialCount] += line.quantity;
    }
    return totals;
}

std::unique_ptr<report::Report> makeProductionReport(const ProductionReportData& in) {
    // The report's functions outlive this call: they share one copy of the data.
    auto data = std::make_shared<const ProductionReportData>(in);
    auto totals =
        std::make_shared<const std::array<Money, MaterialCount + 1>>(productionTotals(data->lines));

    auto r = std::make_unique<report::Report>(report::PageSetup::a4Landscape());
    r->setDocumentName(kProductionTitle);
    // The heading block is the report's title band; with this off it follows the page header
    // instead of standing above it.
    r->setTitleAbovePageHeader(false);
    const double width = r->page().bandWidthMm();

    // Page header: picture, title, date and plant, the form box.
    Band& header = r->pageHeader(30);
    if (!data->picture.isNull())
        header.picture({0, 0, 40, 24}, data->picture);
    header.text({42, 0, 178, 11}, kProductionTitle, style(20, true));
    header.text({42, 12, 104, 9}, data->dateText, style(16, true));
    header.text({146, 12, 74, 9},
                data->plant == 1 ? QStringLiteral("เพล้นท์ 1") : QStringLiteral("เพล้นท์ 2"),
                style(16, true));
    // Anchored to the right edge: on a 277 mm band the box starts at 222, just past the title's
    // end at 42 + 178 = 220. Its 24 mm are divided into three rows of 8.
    const QRectF formBox(width - 55, 0, 55, 24);
    header.box(formBox);
    header.line({formBox.left(), 8}, {formBox.right(), 8});
    header.line({formBox.left(), 16}, {formBox.right(), 16});
    header.text({formBox.left(), 0, 55, 8}, kFormNumber, style(13, true));
    header.text({formBox.left(), 8, 55, 8}, kFormRevision, style(13));
    header.text({formBox.left(), 16, 55, 8}, kFormInForce, style(13));

    // Heading block, once: the customer, then the column headings.
    Band& heading = r->title(33);
    heading.text({0, 0, 22, 8}, QStringLiteral("นามลูกค้า"),
                 style(14, true, Qt::AlignLeft | Qt::AlignVCenter));
    heading.text({22, 0, width - 22, 8}, data->customerName,
                 style(14, false, Qt::AlignLeft | Qt::AlignVCenter));
    // The customer line takes the first 8 mm; the column headings start at 9 and are 24 high,
    // which fills the band's 33 mm exactly.
    const double top = 9, h = 24;
    heading.box({kDocX, top, kDocW, h});
    heading.text({kDocX, top, kDocW, h}, QStringLiteral("เลขที่เอกสาร"), kHead);
    heading.box({kStrengthX, top, kStrengthW, h});
    heading.text({kStrengthX, top + 2, kStrengthW, 9}, QStringLiteral("กำลังอัด"), kHead);
    heading.text({kStrengthX, top + 12, kStrengthW, 9}, QStringLiteral("คอนกรีต"), kHead);
    heading.box({kQtyX, top, kQtyW, h});
    TextStyle qtyHead = kHead;
    qtyHead.wordWrap = true;
    heading.text({kQtyX + 0.5, top, kQtyW - 1, 15}, data->quantityCaption, qtyHead);
    heading.text({kQtyX, top + 15, kQtyW, 8}, QStringLiteral("(คิว)"), kHead);
    // Follows the page width, while the columns below have fixed widths: both end at the same edge
    // only as long as the band is 277 mm wide.
    const double materialsW = width - kMaterialX;
    heading.box({kMaterialX, top, materialsW, 8});
    heading.text({kMaterialX, top, materialsW, 8}, QStringLiteral("ปริมาณวัตถุดิบที่ใช้"), kHead);
    const std::array<QString, MaterialCount> names = {
        QStringLiteral("ปูนไฮบริด"),        QStringLiteral("ปูน P1"),     QStringLiteral("Fly Ash"),
        QStringLiteral("ทราย"),           QStringLiteral("หิน 3/4"),    data->sixthStoneCaption,
        QStringLiteral("Plastocrete907"), QStringLiteral("SikamentF2")};
    for (int m = 0; m < MaterialCount; ++m) {
        const QRectF box(materialX(m), top + 8, kMaterialW[m], h - 8);
        heading.box(box);
        heading.text({box.left(), box.top(), box.width(), 8}, names[m], kHead);
        heading.text({box.left(), box.top() + 8, box.width(), 8}, materialUnits()[m], kHead);
    }

    // One line per delivery document.
    Band& line = r->detail(7, int(data->lines.size()));
    // Turns a field getter into the function a cell needs. Capturing the shared pointer by value
    // keeps the lines alive for as long as the report holds the function. Rows count from 0 as
    // lines.at() does, so the band's row count must stay the number of lines.
    auto lineText = [data](auto get) {
        return [data, get](const Context& c) { return get(data->lines.at(c.row)); };
    };
    cell(line, {kDocX, 0, kDocW, 7}, lineText([](const ProductionLine& l) { return l.document; }),
         kCellLeft);
    // Plant 1 prints the whole product name here ("คอนกรีตผสมเสร็จ 240 ksc"):
    // a name too wide is drawn smaller rather than losing its strength.
    TextStyle strength = style(14, false, Qt::AlignHCenter | Qt::AlignVCenter);
    strength.minPointSize = kStrengthMinPointSize;
    cell(line, {kStrengthX, 0, kStrengthW, 7},
         lineText([](const ProductionLine& l) { return l.strength; }), strength);
    cell(line, {kQtyX, 0, kQtyW, 7},
         lineText([](const ProductionLine& l) { return amount(l.quantity); }), kCell);
    for (int m = 0; m < MaterialCount; ++m) {
        const QRectF box(materialX(m), 0, kMaterialW[m], 7);
        // The constant replaces whatever fly ash the line carries. The export table and the totals
        // row make the same test, so the three have to change together.
        if (m == FlyAsh && data->flyAshConstant) {
            cell(line, box, QStringLiteral("0.00"), kCell);
            continue;
        }
        cell(line, box, lineText([m](const ProductionLine& l) { return amount(l.materials[m]); }),
             kCell);
    }

    // The lines as a table, for "ส่งออก Excel" in the preview: the headings
    // as printed (their two lines joined), the quantities as numbers.
    QList<report::TableColumn> table = {
        {QStringLiteral("เลขที่เอกสาร"),
         {},
         [data](int row) { return QVariant(data->lines.at(row).document); }},
        {QStringLiteral("กำลังอัด คอนกรีต"),
         {},
         [data](int row) { return QVariant(data->lines.at(row).strength); }},
        {data->quantityCaption + QStringLiteral(" (คิว)"), QLatin1String(kAmountFormat),
         [data](int row) { return QVariant(data->lines.at(row).quantity.toDouble()); }},
    };
    // The heading text is joined here and now; the value function captures just data and m,
    // because names is gone once this call returns.
    for (int m = 0; m < MaterialCount; ++m)
        table.append({names[m] + QLatin1Char(' ') + materialUnits()[m],
                      QLatin1String(kAmountFormat), [data, m](int row) {
                          if (m == FlyAsh && data->flyAshConstant)
                              return QVariant(0.0);
                          return QVariant(data->lines.at(row).materials[m].toDouble());
                      }});
    r->setTable(table);

    // Totals.
    Band& sum = r->summary(7);
    // The label spans the first two columns: 28 + 24 = 52, where the quantity column begins.
    cell(sum, {kDocX, 0, kDocW + kStrengthW, 7}, QStringLiteral("รวม"),
         style(14, true, Qt::AlignHCenter | Qt::AlignVCenter));
    cell(sum, {kQtyX, 0, kQtyW, 7}, amount((*totals)[MaterialCount]), kCellBold);
    for (int m = 0; m < MaterialCount; ++m) {
        const QRectF box(materialX(m), 0, kMaterialW[m], 7);
        cell(sum, box,
             m == FlyAsh && data->flyAshConstant ? QStringLiteral("0.00") : amount((*totals)[m]),
             kCellBold);
    }

    // The lots of the materials used.
    Band& lots = r->summary(7);
    cell(lots, {kDocX, 0, kDocW + kStrengthW, 7}, QStringLiteral("LOT.NO"),
         style(14, true, Qt::AlignHCenter | Qt::AlignVCenter));
    // The quantity has no lot; an empty cell keeps the row's frame unbroken.
    cell(lots, {kQtyX, 0, kQtyW, 7}, QString(), kLot);
    for (int m = 0; m < MaterialCount; ++m)
        cell(lots, {materialX(m), 0, kMaterialW[m], 7}, data->lots[m], kLot);

    // Signatures.
    Band& footer = r->pageFooter(22);
    const TextStyle sign = style(14, false, Qt::AlignLeft | Qt::AlignVCenter);
    const double half = width / 2;
    // Two equal blocks half a band apart: on 277 mm they start at 20 and 158.5, and their
    // signature lines end at 106 and 244.5.
    for (int i = 0; i < 2; ++i) {
        const double x = 20 + i * half;
        footer.text({x, 2, 26, 8}, i == 0 ? QStringLiteral("ผู้ตรวจสอบ") : QStringLiteral("ผู้อนุมัติ"),
                    sign);
        footer.line({x + 26, 8.5}, {x + 86, 8.5}, 0.15);
        footer.text({x, 12, 26, 8}, QStringLiteral("วันที่"), sign);
        footer.line({x + 26, 18.5}, {x + 86, 18.5}, 0.15);
    }
    return r;
}

} // namespace zm::plant
