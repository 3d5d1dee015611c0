// How the DataGrid copes with a year of dockets: 500,000 rows of 12 columns
// (texts, dates and decimal texts as a DECIMAL column returns them), next to
// a bare QTableView over the same kind of model in the same run. Each figure
// is reported on its own:
//
//   load     rows into the model, the model into the view, the first paint
//            (for the grid: with its footer, find box and tick column; the
//            footer's sums of a fresh load are counted while the grid is
//            shown, and how long after the first paint they are complete is
//            reported beside it)
//   scroll   one step of a scroll from top to bottom, painted
//   search   one keystroke in the find box ("C", "C2", "C24", "C240", then
//            back to "C24" and to nothing), the slowest of them, painted,
//            once the grid has read its texts for the find box; a keystroke
//            right after the load, before that, is reported beside it
//   footer   one cell changed, one row added and one removed, one cell
//            changed while the find box filters: the slowest, painted,
//            until the footer shows the new sums
//   memory   the resident memory each widget added at its peak
//
//   bench_datagrid_rows [rows] [rounds]     (defaults 500000 and 3)
//
// Each case runs `rounds` times, grid and bare view alternating, and the
// median counts. Peak memory is the highest resident size (VmHWM) a case
// reached above what the process held when it started, the peak being reset
// in between (Linux 4.0 on).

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
#include <memory>
#include <vector>

namespace {

const QStringList kFields = {"DocketID", "DocketNum", "Batch_Date", "MixDesign",
                             "Name1",    "MixGroup",  "QtyDocket",  "Cemt1",
                             "Cemt2",    "sand",      "Agg4",       "Agg1"};
constexpr int kFirstNumber = 6;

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
        // Each text a value of its own, as a query returns them.
        rows.append({QString("D%1").arg(i, 7, 10, QChar('0')), QString("SN%1").arg(9000000 + i),
                     QDateTime(first.addDays(i / 1400), QTime(0, 0)),
                     QString(mixes.at(i % mixes.size()).data(), mixes.at(i % mixes.size()).size()),
                     QString(names.at(i % names.size()).data(), names.at(i % names.size()).size()),
                     QString("%1 ksc").arg(180 + (i % 5) * 40), dec(1, 12), dec(2, 4000),
                     dec(3, 3000), dec(4, 9000), dec(5, 12000), dec(6, 6000)});
    }
    return rows;
}

QList<QMetaType> fieldTypes() {
    QList<QMetaType> t;
    for (int i = 0; i < kFields.size(); ++i) {
        if (kFields.at(i) == "Batch_Date")
            t << QMetaType::fromType<QDateTime>();
        else if (i >= kFirstNumber)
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

// Lets the next VmHWM start from the resident size of now.
bool resetPeak() {
    QFile f("/proc/self/clear_refs");
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write("5") == 1;
}

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kScrollSteps = 200;
constexpr int kWidth = 1200, kHeight = 700;

struct Samples {
    std::vector<double> load, scrollStep, search, footer, sumsAfterLoad, firstSearch, prepared;
    std::vector<double> peakMiB;
};

struct Built {
    QWidget* widget;
    QTableView* view;
    std::shared_ptr<zm::GridModel> bareModel; // what a bare view shows
};

Built buildBare(QVector<QVariantList> data) {
    auto model = std::make_shared<zm::GridModel>();
    model->setFields(kFields, fieldTypes());
    model->setRows(std::move(data));
    auto* view = new QTableView;
    view->setModel(model.get());
    return {view, view, model};
}

zm::DataGrid* makeGrid() {
    auto* g = new zm::DataGrid;
    const QStringList captions = {"DocketID",    "เลขที่เอกสาร", "วันที่",   "สินค้า", "Name1",  "กำลังอัด",
                                  "ปริมาณการผลิต", "ปูนไฮบริด",    "ปูน p1", "ทราย", "หิน 3/4", "หิน 3/8"};
    for (int i = 0; i < kFields.size(); ++i) {
        const QString format = i == kFirstNumber  ? "#,##0.00"
                               : i > kFirstNumber ? ",0.00;-,0.00"
                                                  : QString();
        g->addColumn(captions.at(i), kFields.at(i), format);
    }
    for (int i = kFirstNumber; i < kFields.size(); ++i)
        g->setFooterSum(kFields.at(i), "#,##0.00");
    g->setCheckable(true);
    g->setClickTogglesTick(true);
    g->setFindPanelVisible(true);
    g->model()->setFields(kFields, fieldTypes());
    return g;
}

Built buildGrid(QVector<QVariantList> data) {
    zm::DataGrid* g = makeGrid();
    g->model()->setRows(std::move(data));
    return {g, g->view(), nullptr};
}

void paint(QWidget* w, QPixmap& pm) {
    QCoreApplication::processEvents();
    w->render(&pm);
}

// Load, scroll and memory of one widget.
template <class Build> void runCase(Samples& s, int rows, Build build, bool isGrid) {
    malloc_trim(0);
    const long before = procStatusKb("VmRSS:");
    const bool peakReset = resetPeak();
    QVector<QVariantList> data = makeRows(rows);

    QElapsedTimer t;
    t.start();
    Built b = build(std::move(data));
    b.widget->resize(kWidth, kHeight);
    b.widget->show();
    QPixmap pm(b.widget->size());
    paint(b.widget, pm);
    s.load.push_back(ms(t));
    if (isGrid) {
        // The footer's sums are counted while the grid is shown: how long
        // after the first paint they are all there.
        auto* g = static_cast<zm::DataGrid*>(b.widget);
        QElapsedTimer counting;
        counting.start();
        while (g->findChild<QWidget*>("GridFooter") && !g->isFooterCounted())
            QCoreApplication::processEvents();
        paint(b.widget, pm);
        s.sumsAfterLoad.push_back(ms(counting));
    }

    QScrollBar* bar = b.view->verticalScrollBar();
    t.restart();
    for (int i = 1; i <= kScrollSteps; ++i) {
        bar->setValue(int(qint64(bar->maximum()) * i / kScrollSteps));
        paint(b.widget, pm);
    }
    s.scrollStep.push_back(ms(t) / kScrollSteps);
    if (bar->value() != bar->maximum())
        std::fprintf(stderr, "did not reach the last row\n");

    const long peak = procStatusKb(peakReset ? "VmHWM:" : "VmRSS:");
    s.peakMiB.push_back((peak - before) / 1024.0);
    delete b.widget;
    b.bareModel.reset();
    QCoreApplication::processEvents();
}

// The find box and the footer of a shown grid.
void runGridExtras(Samples& s, int rows, bool report, bool firstRightAway) {
    zm::DataGrid* g = makeGrid();
    g->model()->setRows(makeRows(rows));
    g->resize(kWidth, kHeight);
    g->show();
    QPixmap pm(g->size());
    paint(g, pm);
    QElapsedTimer t;
    if (firstRightAway) {
        // A keystroke the moment the grid is shown, before it has prepared
        // its texts for the find box.
        t.start();
        g->setFindText("C");
        paint(g, pm);
        s.firstSearch.push_back(ms(t));
        g->setFindText(QString());
        paint(g, pm);
    }
    t.start();
    while (g->isPreparing())
        QCoreApplication::processEvents();
    s.prepared.push_back(ms(t));

    double slowest = 0;
    QStringList kept;
    for (const char* typed : {"C", "C2", "C24", "C240", "C24", ""}) {
        t.restart();
        g->setFindText(typed);
        paint(g, pm);
        slowest = std::max(slowest, ms(t));
        kept << QString("\"%1\" %2").arg(typed).arg(g->shownRowCount());
    }
    s.search.push_back(slowest);

    slowest = 0;
    QStringList sums;
    auto footerAfter = [&](auto change) {
        t.restart();
        change();
        paint(g, pm);
        const QString text = g->footerText("QtyDocket");
        slowest = std::max(slowest, ms(t));
        sums << text;
    };
    zm::GridModel* m = g->model();
    footerAfter([&] { m->setValue(rows / 2, "QtyDocket", QStringLiteral("1000.0000")); });
    footerAfter([&] { m->appendRow(m->row(0)); });
    footerAfter([&] { m->removeRowAt(rows / 3); });
    // The same while the find box shows part of the rows.
    g->setFindText("C240");
    paint(g, pm);
    footerAfter([&] { m->setValue(2, "QtyDocket", QStringLiteral("7.5000")); });
    g->setFindText(QString());
    s.footer.push_back(slowest);

    if (report) {
        std::printf("grid search kept: %s\n", qPrintable(kept.join(", ")));
        std::printf("grid footer after the changes: %s\n", qPrintable(sums.join(", ")));
    }
    delete g;
    QCoreApplication::processEvents();
}

void goal(const char* name, double figure, const char* unit, double limit, const char* goalText) {
    std::printf("GOAL %s: %.2f%s (goal %s) %s\n", name, figure, unit, goalText,
                figure <= limit ? "MET" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(10, atoi(argv[1])) : 500000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    // A small warm-up of both, not counted: fonts, glyph caches and styles are
    // set up once per process and would otherwise go to whichever runs first.
    {
        Samples warm;
        runCase(warm, 2000, buildBare, false);
        runCase(warm, 2000, buildGrid, true);
        runGridExtras(warm, 2000, false, false);
    }
    Samples bare, grid;
    for (int r = 0; r < rounds; ++r) {
        runCase(bare, rows, buildBare, false);
        runCase(grid, rows, buildGrid, true);
    }
    for (int r = 0; r < rounds; ++r)
        runGridExtras(grid, rows, r == 0, false);
    for (int r = 0; r < rounds; ++r)
        runGridExtras(grid, rows, false, true);

    std::printf("rows: %d x %d columns, medians of %d rounds\n", rows, int(kFields.size()), rounds);
    std::printf("%-18s %10s %16s %12s\n", "", "load ms", "scroll step ms", "peak +MiB");
    std::printf("%-18s %10.1f %16.2f %12.1f\n", "bare QTableView", median(bare.load),
                median(bare.scrollStep), median(bare.peakMiB));
    std::printf("%-18s %10.1f %16.2f %12.1f\n", "zm::DataGrid", median(grid.load),
                median(grid.scrollStep), median(grid.peakMiB));
    std::printf("grid: search keystroke %.1f ms, footer update %.1f ms\n", median(grid.search),
                median(grid.footer));
    std::printf("grid after a load, while usable: footer sums counted %.1f ms after the first "
                "paint, texts for the find box read %.1f ms after; a keystroke before that "
                "%.1f ms\n",
                median(grid.sumsAfterLoad), median(grid.prepared), median(grid.firstSearch));

    const double loadRatio = median(grid.load) / median(bare.load);
    const double memRatio = median(grid.peakMiB) / std::max(1.0, median(bare.peakMiB));
    goal("datagrid load vs bare view", loadRatio, "x", 2.0, "<= 2x");
    goal("datagrid search keystroke", median(grid.search), " ms", 100, "< 100 ms");
    goal("datagrid footer update", median(grid.footer), " ms", 100, "< 100 ms");
    goal("datagrid peak memory vs bare view", memRatio, "x", 1.25, "<= 1.25x");
    return 0;
}
