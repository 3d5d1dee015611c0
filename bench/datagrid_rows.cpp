// How the DataGrid copes with a long list: 50,000 docket rows of 12 columns
// (texts, dates and decimal texts as a DECIMAL column returns them), loaded,
// shown and scrolled from top to bottom, next to a bare QTableView over the
// same kind of model in the same run. Prints the times, the peak memory each
// one added, and the grid's ratios to the bare view.
//
//   bench_datagrid_rows [rows] [rounds]     (defaults 50000 and 2)
//
// Each case runs `rounds` times, alternating, and the best time counts; the
// peak memory is the highest resident size (VmHWM) the case reached above
// what the process held when it started, the peak being reset in between.

#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QStringList kFields = {"DocketID", "DocketNum", "Batch_Date", "MixDesign",
                             "Name1",    "MixGroup",  "QtyDocket",  "Cemt1",
                             "Cemt2",    "sand",      "Agg4",       "Agg1"};

QVector<QVariantList> makeRows(int n) {
    QVector<QVariantList> rows;
    rows.reserve(n);
    const QStringList mixes = {"C180", "C210", "C240", "C280", "C320"};
    const QStringList names = {"คอนกรีตผสมเสร็จ 180 กก./ตร.ซม.", "คอนกรีตผสมเสร็จ 240 กก./ตร.ซม.",
                               "คอนกรีตหยาบ", "คอนกรีตกำลังสูง 320"};
    const QDate first(2026, 1, 1);
    for (int i = 0; i < n; ++i) {
        auto dec = [i](int k, int scale) {
            const qint64 raw = (qint64(i) * 7919 + k * 104729) % (scale * 10000);
            return QString::number(raw / 10000) + '.' +
                   QString::number(raw % 10000).rightJustified(4, '0');
        };
        rows.append({QString("D%1").arg(i, 7, 10, QChar('0')), QString("SN%1").arg(9000000 + i),
                     QDateTime(first.addDays(i / 200), QTime(0, 0)), mixes.at(i % mixes.size()),
                     names.at(i % names.size()), QString("%1 ksc").arg(180 + (i % 5) * 40),
                     dec(1, 12), dec(2, 4000), dec(3, 3000), dec(4, 9000), dec(5, 12000),
                     dec(6, 6000)});
    }
    return rows;
}

QList<QMetaType> fieldTypes() {
    QList<QMetaType> t;
    for (const QString& f : kFields) {
        if (f == "Batch_Date")
            t << QMetaType::fromType<QDateTime>();
        else if (kFields.indexOf(f) >= 6)
            t << QMetaType::fromType<double>(); // DECIMAL columns read as text
        else
            t << QMetaType();
    }
    return t;
}

long procStatusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Lets the next VmHWM start from the resident size of now (Linux 4.0 on).
bool resetPeak() {
    QFile f("/proc/self/clear_refs");
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write("5") == 1;
}

struct Figures {
    double loadMs = 1e300;   // rows into the model, model into the view, first paint
    double scrollMs = 1e300; // scrolling from top to bottom, painting each step
    long peakKb = 0;         // resident memory added at the peak
};

constexpr int kScrollSteps = 200;
constexpr int kWidth = 1200, kHeight = 700;

// Runs one case: setup() builds and shows the widget, returning it and its
// scroll bar.
template <class Build> void runCase(Figures& fig, int rows, Build build) {
    malloc_trim(0);
    const long before = procStatusKb("VmRSS:");
    const bool peakReset = resetPeak();
    QVector<QVariantList> data = makeRows(rows);

    QElapsedTimer t;
    t.start();
    auto [widget, bar, holder] = build(std::move(data));
    widget->resize(kWidth, kHeight);
    widget->show();
    QCoreApplication::processEvents();
    QPixmap pm(widget->size());
    widget->render(&pm);
    fig.loadMs = std::min(fig.loadMs, t.nsecsElapsed() / 1e6);

    t.restart();
    for (int i = 1; i <= kScrollSteps; ++i) {
        bar->setValue(int(qint64(bar->maximum()) * i / kScrollSteps));
        QCoreApplication::processEvents();
        widget->render(&pm);
    }
    fig.scrollMs = std::min(fig.scrollMs, t.nsecsElapsed() / 1e6);
    if (bar->value() != bar->maximum())
        std::fprintf(stderr, "did not reach the last row\n");

    const long peak = procStatusKb(peakReset ? "VmHWM:" : "VmRSS:");
    fig.peakKb = std::max(fig.peakKb, peak - before);
    holder.reset();
    delete widget;
    QCoreApplication::processEvents();
}

struct Built {
    QWidget* widget;
    QScrollBar* bar;
    std::shared_ptr<void> holder; // what the widget shows, kept alive with it
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 2;

    Figures bare, grid;
    double findMs = 1e300, sumMs = 1e300, tickAllMs = 1e300;

    auto buildBare = [](QVector<QVariantList> data) {
        auto model = std::make_shared<zm::GridModel>();
        model->setFields(kFields, fieldTypes());
        model->setRows(std::move(data));
        auto* view = new QTableView;
        view->setModel(model.get());
        return Built{view, view->verticalScrollBar(), model};
    };

    auto buildGrid = [&](QVector<QVariantList> data) {
        auto* g = new zm::DataGrid;
        const QStringList captions = {"DocketID", "เลขที่เอกสาร", "วันที่",         "สินค้า",
                                      "Name1",    "กำลังอัด",     "ปริมาณการผลิต", "ปูนไฮบริด",
                                      "ปูน p1",    "ทราย",       "หิน 3/4",      "หิน 3/8"};
        for (int i = 0; i < kFields.size(); ++i) {
            const QString format = i == 6 ? "#,##0.00" : i >= 7 ? ",0.00;-,0.00" : QString();
            g->addColumn(captions.at(i), kFields.at(i), format);
        }
        for (int i = 6; i < kFields.size(); ++i)
            g->setFooterSum(kFields.at(i), "#,##0.00");
        g->setCheckable(true);
        g->setClickTogglesTick(true);
        g->setFindPanelVisible(true);
        g->model()->setFields(kFields, fieldTypes());
        g->model()->setRows(std::move(data));
        return Built{g, g->view()->verticalScrollBar(), nullptr};
    };

    // A small warm-up of both, not counted: fonts, glyph caches and styles are
    // set up once per process and would otherwise go to whichever runs first.
    {
        Figures warm;
        runCase(warm, 2000, buildBare);
        runCase(warm, 2000, buildGrid);
    }
    for (int r = 0; r < rounds; ++r) {
        runCase(bare, rows, buildBare);
        runCase(grid, rows, buildGrid);
    }

    // What only the grid does, on the same rows: sums, the find box, ticks.
    for (int r = 0; r < rounds; ++r) {
        auto* g = static_cast<zm::DataGrid*>(buildGrid(makeRows(rows)).widget);
        g->resize(kWidth, kHeight);
        g->show();
        QCoreApplication::processEvents();
        // A changed cell makes the footer add up every row again.
        g->model()->setValue(0, "Cemt1", g->model()->value(0, "Cemt1"));
        QElapsedTimer t;
        t.start();
        const QString total = g->footerText("QtyDocket");
        sumMs = std::min(sumMs, t.nsecsElapsed() / 1e6);
        t.restart();
        g->setFindText("C240");
        const int found = g->shownRowCount();
        g->setFindText(QString());
        findMs = std::min(findMs, t.nsecsElapsed() / 1e6);
        t.restart();
        g->checkAll(true);
        const int ticked = g->checkedCount();
        g->checkAll(false);
        tickAllMs = std::min(tickAllMs, t.nsecsElapsed() / 1e6);
        if (r == 0)
            std::printf("grid extras: footer \"%s\", find kept %d rows, tick-all ticked %d rows\n",
                        qPrintable(total), found, ticked);
        delete g;
        QCoreApplication::processEvents();
    }

    std::printf("rows: %d x %d columns, %d scroll steps, best of %d rounds\n", rows,
                int(kFields.size()), kScrollSteps, rounds);
    std::printf("%-22s %12s %12s %12s %14s\n", "", "load+show ms", "scroll ms", "total ms",
                "peak +MiB");
    auto line = [](const char* name, const Figures& f) {
        std::printf("%-22s %12.1f %12.1f %12.1f %14.1f\n", name, f.loadMs, f.scrollMs,
                    f.loadMs + f.scrollMs, f.peakKb / 1024.0);
    };
    line("bare QTableView", bare);
    line("zm::DataGrid", grid);
    const double timeRatio = (grid.loadMs + grid.scrollMs) / (bare.loadMs + bare.scrollMs);
    const double memRatio = bare.peakKb > 0 ? double(grid.peakKb) / double(bare.peakKb) : 0;
    std::printf("ratio grid/bare: time %.2f, peak memory %.2f (target: within 2x) -> %s\n",
                timeRatio, memRatio, timeRatio <= 2.0 && memRatio <= 2.0 ? "ok" : "OVER");
    std::printf("grid only: footer sum %.1f ms, find and clear %.1f ms, tick all and clear %.1f "
                "ms\n",
                sumMs, findMs, tickAllMs);
    return 0;
}
