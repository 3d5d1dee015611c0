/*
 * Lays out the weights of one docket's batches as a printed report and as an exportable table.
 * makeActualWeightsReport copies its input, has weightTotals compute the docket's sums once, and
 * then fills the bands. The cells of a batch are callbacks that read the shared copy, while the
 * sums are turned into text during the build. weighedOf links printed columns to materials, and
 * batchTarget, batchActual and weightTotals all rely on it, so the enums, the headings and that
 * mapping must change together.
 */
#include "plant/ActualWeightsReport.h"

#include "core/NumberFormat.h"
#include "ui/report/Report.h"

#include <cstdlib>
#include <functional>

namespace zm::plant {
namespace {

using report::Band;
using report::Context;
using report::Font;
using report::TextStyle;

// Column edges in millimetres across the 190 mm of the portrait band.
constexpr double kRecW = 14, kLabelX = 14, kLabelW = 12;
constexpr double kValueX = 26, kValueW = 10.5;
// The 14 printed columns end at 26 + 14 × 10.5 = 173, and the counter's 17 fill the band to 190.
// Another printed column pushes the counter past the edge unless kValueW shrinks.
constexpr double kCounterX = kValueX + int(PrintedCount) * kValueW, kCounterW = 17;
constexpr double kLineH = 4.5;

TextStyle style(double size, bool bold = false,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    TextStyle s;
    s.font = Font{QStringLiteral("AngsanaUPC"), size, bold};
    s.alignment = alignment;
    return s;
}

const TextStyle kNumber = style(11, false, Qt::AlignRight | Qt::AlignVCenter);
const TextStyle kNumberBold = style(11, true, Qt::AlignRight | Qt::AlignVCenter);
const TextStyle kText = style(11);
const TextStyle kTextBold = style(11, true);
const TextStyle kHeaderText = style(13);
const TextStyle kHeading = style(11, true, Qt::AlignHCenter | Qt::AlignVCenter);

// The 0.6 taken off the width keeps right-aligned figures of neighbouring columns apart. Column 3,
// for example, covers 57.5 to 67.4.
QRectF valueBox(int column, double y) {
    return {kValueX + column * kValueW, y, kValueW - 0.6, kLineH};
}

QString whole(qint64 v) {
    return formatNumber(v, QLatin1String(kWholeFormat));
}

QString dateText(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The material of a printed column (the sand sum has none).
int weighedOf(PrintedColumn c) {
    switch (c) {
    case ColAgg1:
        return Agg1;
    case ColAgg2:
        return Agg2;
    case ColAgg3:
        return Agg3;
    case ColSandSum:
        return -1;
    case ColAgg4:
        return Agg4;
    default:
        return Cemt1 + (c - ColCemt1);
    }
}

} // namespace

QString weighedColumn(Weighed w) {
    // Indexed by the enum value, so the names must stay in the order of Weighed. WeighedCount
    // itself is not a valid argument.
    static const char* names[WeighedCount] = {"Agg1",    "Agg2",    "Agg3",  "Agg4",    "Cemt1",
                                              "Cemt2",   "Cemt3",   "Cemt4", "Addmix1", "Addmix2",
                                              "Addmix3", "Addmix4", "Water"};
    return QString::fromLatin1(names[w]);
}

qint64 batchTarget(const WeighedBatch& b, PrintedColumn c) {
    const int w = weighedOf(c);
    // The sand sum is not stored in a batch but added here: 400 in Agg2 and 350 in Agg3 give 750.
    return w < 0 ? b.target[Agg2] + b.target[Agg3] : b.target[w];
}

qint64 batchActual(const WeighedBatch& b, PrintedColumn c) {
    const int w = weighedOf(c);
    return w < 0 ? b.actual[Agg2] + b.actual[Agg3] : b.actual[w];
}

Money guardedPercent(qint64 deviation, qint64 target) {
    // Leaves before the division, which would be undefined for a zero target. Any deviation
    // against a zero target therefore shows as 0.
    if (target == 0)
        return Money();
    // Hundredths of a percent, rounded once, halves away from zero as the
    // printed figures of this trade are rounded.
    const __int128 scaled = __int128(deviation) * 10000;
    __int128 q = scaled / target;
    const __int128 rest = scaled % target;
    const __int128 absRest = rest < 0 ? -rest : rest;
    const __int128 absTarget = target < 0 ? -__int128(target) : __int128(target);
    // Integer division cuts toward zero, so a remainder of at least half the target moves q one
    // step away from zero. Deviation -1 on target 800 gives -10000 / 800 = -12, rest -400, and so
    // -13, or -0.13 %. The sign is taken from the operands because q may be 0 and then carries
    // none: -1 on 16000 must still become -0.01 %.
    if (2 * absRest >= absTarget)
        q += ((scaled < 0) != (target < 0)) ? -1 : 1;
    // q counts hundredths and Money's raw value counts ten-thousandths, hence the factor 100: -13
    // becomes -1300.
    return Money::fromRaw(qint64(q) * 100);
}

WeightTotals weightTotals(const QList<WeighedBatch>& batches) {
    WeightTotals t;
    for (const WeighedBatch& b : batches) {
        for (int c = 0; c < PrintedCount; ++c) {
            const auto col = PrintedColumn(c);
            const int w = weighedOf(col);
            t.target[c] += batchTarget(b, col);
            t.actual[c] += batchActual(b, col);
            // Water is left out here, since its sum is derived after the loop, when both of its
            // totals are complete.
            if (w < 0)
                t.deviation[c] += b.deviation[Agg2] + b.deviation[Agg3];
            else if (w != Water)
                t.deviation[c] += b.deviation[w];
        }
    }
    t.deviation[ColWater] = t.actual[ColWater] - t.target[ColWater];
    // Needs all deviations finished, water's included. The sand sum is skipped because it is made
    // from two results of this loop. Without batches every total and percentage stays 0.
    for (int c = 0; c < PrintedCount; ++c)
        if (c != ColSandSum)
            t.percent[c] = guardedPercent(t.deviation[c], t.target[c]);
    // Adds the two rounded percentages and does not divide the summed deviation. Agg2 with 4 on
    // 400 and Agg3 with 4 on 200 give 1.00 + 2.00 = 3.00, where 8 on 600 would be 1.33.
    t.percent[ColSandSum] = t.percent[ColAgg2] + t.percent[ColAgg3];
    return t;
}

std::unique_ptr<report::Report> makeActualWeightsReport(const ActualWeightsData& in) {
    auto data = std::make_shared<const ActualWeightsData>(in);
    auto totals = std::make_shared<const WeightTotals>(weightTotals(data->batches));

    auto r = std::make_unique<report::Report>(report::PageSetup::a4Portrait());
    r->setDocumentName(kActualWeightsTitle);
    r->setTitleAbovePageHeader(true);
    const double width = r->page().bandWidthMm();

    r->title(11).text({0, 0, width, 10}, kActualWeightsTitle,
                      style(18, true, Qt::AlignHCenter | Qt::AlignVCenter));

    // The docket on every page, and the column headings.
    Band& header = r->pageHeader(29);
    const double hl = 5;
    header.text({0, 0, 60, hl}, QStringLiteral("Docket ID : ") + data->docketId, kHeaderText);
    header.text({60, 0, 62, hl},
                QStringLiteral("Date Batch :") + dateText(data->dateBatch) + ' ' + data->timeLoad,
                kHeaderText);
    header.text({122, 0, 40, hl},
                QStringLiteral("จำนวน (คิว) :") + formatNumber(data->qtyBatch, kAmountFormat),
                kHeaderText);
    header.text({162, 0, width - 162, hl}, QStringLiteral("พจส :") + data->truck, kHeaderText);
    header.text({0, hl, 60, hl}, QStringLiteral("สูตร :") + data->mixDesign, kHeaderText);
    header.text({60, hl, 62, hl}, QStringLiteral("กลุ่ม :") + data->mixGroup, kHeaderText);
    header.text({122, hl, width - 122, hl}, QStringLiteral("GRDocNo :") + data->grDocNo,
                kHeaderText);
    header.text({0, 2 * hl, width, hl}, QStringLiteral("Customer Name : ") + data->customer,
                kHeaderText);
    header.text({0, 3 * hl, width, hl}, QStringLiteral("Job Site : ") + data->jobSite, kHeaderText);
    // Works out at 22.5, with the rules at 22 and 27.5 around the headings, so all of it fits the
    // band's 29 mm.
    const double hy = 4 * hl + 2.5;
    header.line({0, hy - 0.5}, {width, hy - 0.5});
    header.text({0, hy, kLabelX + kLabelW, kLineH}, QStringLiteral("Batch RecID"), kHeading);
    // One entry short of PrintedCount: water has no heading here because its caption is drawn
    // separately across the water and counter columns. An index of ColWater would run past the
    // end.
    static const char* headings[PrintedCount - 1] = {"Agg1",   "Agg2",   "Agg3",  "SUM",   "Agg4",
                                                     "cemt1",  "cemt2",  "cemt3", "cemt4", "Admix1",
                                                     "Admix2", "Admix3", "Admix4"};
    for (int c = 0; c < PrintedCount - 1; ++c)
        header.text(valueBox(c, hy), QString::fromLatin1(headings[c]), kHeading);
    header.text({kValueX + int(ColWater) * kValueW, hy, kValueW + kCounterW, kLineH},
                QStringLiteral("Water Counter"), kHeading);
    header.line({0, hy + kLineH + 0.5}, {width, hy + kLineH + 0.5});

    // One block per batch.
    Band& block = r->detail(3 * kLineH + 1, int(data->batches.size()));
    // The return type is spelled out so that the batch comes back as a reference into the shared
    // data. Without it, auto would copy the whole batch for each cell.
    auto batch = [data](const Context& c) -> const WeighedBatch& {
        return data->batches.at(c.row);
    };
    block.text(
        {0, 0, kRecW, kLineH}, [](const Context& c) { return QString::number(c.row + 1); },
        kTextBold);
    block.text(
        {kLabelX, 0, 100, kLineH},
        [batch](const Context& c) {
            const WeighedBatch& b = batch(c);
            return QStringLiteral("วันที่ เวลา  : ") + dateText(b.date) + ' ' + b.time;
        },
        kText);
    block.text(
        {0, kLineH, kRecW, kLineH},
        [batch](const Context& c) { return QString::number(batch(c).recId); }, kText);
    block.text({kLabelX, kLineH, kLabelW, kLineH}, QStringLiteral("Tar:"), kTextBold);
    block.text({kLabelX, 2 * kLineH, kLabelW, kLineH}, QStringLiteral("Act:"), kTextBold);
    for (int c = 0; c < PrintedCount; ++c) {
        // Captured by value in the callbacks below, which run after this loop has ended.
        const auto col = PrintedColumn(c);
        block.text(
            valueBox(c, kLineH),
            [batch, col](const Context& x) { return whole(batchTarget(batch(x), col)); }, kNumber);
        block.text(
            valueBox(c, 2 * kLineH),
            [batch, col](const Context& x) { return whole(batchActual(batch(x), col)); }, kNumber);
    }
    block.text(
        {kCounterX + 1, kLineH, kCounterW - 1, kLineH},
        [batch](const Context& c) { return batch(c).counter; },
        style(11, false, Qt::AlignRight | Qt::AlignVCenter));
    block.line({0, 3 * kLineH + 0.5}, {width, 3 * kLineH + 0.5}, 0.1);

    // The batches as a table, for "ส่งออก Excel" in the preview: one row a
    // batch with its targets, then its actual weights, as numbers.
    QList<report::TableColumn> table = {
        {QStringLiteral("Batch RecID"),
         {},
         [data](int row) { return QVariant(data->batches.at(row).recId); }},
        {QStringLiteral("วันที่"),
         {},
         [data](int row) {
             const QDateTime& d = data->batches.at(row).date;
             // An invalid date is exported as an empty cell, and a valid one as a date without its
             // time.
             return d.isValid() ? QVariant(d.date()) : QVariant();
         }},
        {QStringLiteral("เวลา"),
         {},
         [data](int row) { return QVariant(data->batches.at(row).time); }},
    };
    const QString water = QStringLiteral("Water");
    // The outer loop puts all 14 targets ahead of the 14 actual weights. Both groups share their
    // headings, so the label prefix is what tells them apart.
    for (const bool target : {true, false}) {
        const QString label = target ? QStringLiteral("Tar: ") : QStringLiteral("Act: ");
        for (int c = 0; c < PrintedCount; ++c) {
            const auto col = PrintedColumn(c);
            // The test for ColWater comes first because headings has no entry for it.
            table.append({label + (c == ColWater ? water : QString::fromLatin1(headings[c])),
                          QLatin1String(kWholeFormat), [data, col, target](int row) {
                              const WeighedBatch& b = data->batches.at(row);
                              return QVariant(target ? batchTarget(b, col) : batchActual(b, col));
                          }});
        }
    }
    table.append({QStringLiteral("Counter"), {}, [data](int row) {
                      return QVariant(data->batches.at(row).counter);
                  }});
    r->setTable(table);

    // The docket's sums.
    struct Row {
        // One line of sums: value gives the finished text for a printed column and is called while
        // the bands are being built.
        QString label;
        std::function<QString(int)> value;
    };
    const QList<Row> rows = {
        {QStringLiteral("Sum Tar : "), [totals](int c) { return whole(totals->target[c]); }},
        {QStringLiteral("Sum Act : "), [totals](int c) { return whole(totals->actual[c]); }},
        {QStringLiteral("Sum Err:"), [totals](int c) { return whole(totals->deviation[c]); }},
        {QStringLiteral("% Err:"),
         [totals](int c) { return formatNumber(totals->percent[c], kAmountFormat); }},
    };
    for (int i = 0; i < rows.size(); ++i) {
        // Each line of sums is its own summary band. The first is 1.5 mm taller and starts its
        // text lower, which makes room for the rule above it.
        Band& s = r->summary(kLineH + (i == 0 ? 1.5 : 0));
        const double y = i == 0 ? 1.5 : 0;
        if (i == 0)
            s.line({0, 0.5}, {width, 0.5});
        s.text({0, y, kLabelX + kLabelW, kLineH}, rows[i].label, kTextBold);
        for (int c = 0; c < PrintedCount; ++c)
            s.text(valueBox(c, y), rows[i].value(c), kNumberBold);
    }

    // Page, print date and time, and the operator.
    Band& footer = r->pageFooter(8);
    footer.line({0, 1}, {width, 1});
    // Page numbers and print time are known only when a page is produced, so these cells are
    // callbacks, while the user name is fixed at build time.
    footer.text(
        {0, 2, 40, 5},
        [](const Context& c) {
            return QStringLiteral("หน้า ") + QString::number(c.page) + '/' +
                   QString::number(c.pageCount);
        },
        kText);
    footer.text(
        {45, 2, 45, 5},
        [](const Context& c) {
            return QStringLiteral("วันที่พิมพ์ ") +
                   c.printedAt.date().toString(QStringLiteral("dd/MM/yyyy"));
        },
        kText);
    footer.text(
        {95, 2, 35, 5},
        [](const Context& c) {
            return QStringLiteral("เวลา ") +
                   c.printedAt.time().toString(QStringLiteral("HH:mm:ss"));
        },
        kText);
    footer.text({135, 2, width - 135, 5}, QStringLiteral("ผู้พิมพ์ ") + data->userName, kText);
    return r;
}

} // namespace zm::plant
