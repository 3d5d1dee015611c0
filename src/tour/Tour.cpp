#include "tour/Tour.h"

#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "app/Version.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "masterdata/QrLabelWindow.h"
#include "planning/PlanPicker.h"
#include "session/ConnectionSetupDialog.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"
#include "ui/qr/QrLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <memory>

namespace zm {
namespace {

// Every box is noted for the index and answered so that nothing changes.
class TourDialogs final : public Dialogs {
public:
    explicit TourDialogs(Tour& tour) : tour_(tour) { Dialogs::install(this); }
    ~TourDialogs() override { Dialogs::install(nullptr); }

    Button message(MsgKind kind, const QString& text, Buttons buttons) override {
        tour_.noteBox(text);
        if (buttons & No)
            return No;
        if (kind == MsgKind::Confirmation && (buttons & Cancel))
            return Cancel;
        return (buttons & Ok) ? Ok : Cancel;
    }
    // Input boxes (the lots an issue asks for) get what a clerk would type.
    InputAnswer input(const QString& caption, const QString& prompt,
                      const QString& defaultText) override {
        tour_.noteBox(caption + QStringLiteral(": ") + prompt);
        if (!defaultText.isEmpty())
            return {true, defaultText};
        return {true,
                QStringLiteral("L") + QDate::currentDate().toString(QStringLiteral("yyMMdd"))};
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return tour_.takePdfPath();
    }

private:
    Tour& tour_;
};

// The pickers whose choice the tour takes (a pull or a plan line); every
// other dialog is photographed and cancelled.
const QSet<QString>& pickersTaken() {
    static const QSet<QString> names = {
        QStringLiteral("FindGRBatchForm"),     QStringLiteral("FindGRBatch2Form"),
        QStringLiteral("FindPlant1BatchForm"), QStringLiteral("FindPlant2BatchForm"),
        QStringLiteral("FindBCItemsForm"),     QStringLiteral("FindBCARCodeForm"),
    };
    return names;
}

// Runs what is queued, without user input, and never while a posting is
// open: what the events start would otherwise run over its transactions.
void runQueuedEvents() {
    if (Posting::isOpen())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The name of a grid of w whose footer still counts its sums; empty when
// every footer shows its sums.
QString footerCountingGrid(const QWidget& w) {
    for (const DataGrid* grid : w.findChildren<DataGrid*>())
        if (grid->isFooterVisible() && !grid->isFooterCounted())
            return grid->objectName();
    return {};
}

// Lets pending events and the screens' first-load timers (the plan screens
// fill themselves a moment after they appear) run now.
void settle(QWidget& w) {
    for (int round = 0; round < 20; ++round) {
        bool waiting = false;
        for (QTimer* t : w.findChildren<QTimer*>()) {
            if (t->isActive() && t->isSingleShot() && t->interval() >= 200) {
                t->start(0);
                waiting = true;
            }
        }
        runQueuedEvents();
        if (!waiting)
            break;
    }
    // The footers count their sums while the event loop runs, a moment
    // after a fresh load: a picture taken before shows "…" where the sums go.
    QElapsedTimer waited;
    waited.start();
    while (!footerCountingGrid(w).isEmpty() && !Posting::isOpen() && waited.elapsed() < 10000) {
        runQueuedEvents();
        QThread::msleep(5);
    }
}

QString html(const QString& s) {
    return s.toHtmlEscaped();
}

QString titleOf(const QWidget& w) {
    const QString t = w.windowTitle().trimmed();
    return t.isEmpty() ? w.objectName() : t;
}

} // namespace

Tour::Tour(Options options) : options_(std::move(options)), out_(options_.outputDir) {}

Tour::~Tour() = default;

QStringList Tour::files() const {
    QStringList all;
    for (const Section& s : sections_)
        for (const Shot& shot : s.shots) {
            all << shot.file;
            if (!shot.pdf.isEmpty())
                all << shot.pdf;
        }
    all << QStringLiteral("index.html");
    return all;
}

QString Tour::takePdfPath() {
    const QString path = pendingPdf_;
    pendingPdf_.clear();
    return path;
}

void Tour::noteBox(const QString& text) {
    pendingBoxes_ << text;
}

void Tour::section(const QString& title) {
    sections_.append({title, {}});
}

QString Tour::fileName(const QString& base, const QString& suffix) {
    QString name = QStringLiteral("%1-%2").arg(++counter_, 2, 10, QLatin1Char('0')).arg(base);
    used_ << name;
    return name + suffix;
}

void Tour::shoot(QWidget& w, const QString& caption) {
    settle(w);
    const QString counting = footerCountingGrid(w);
    if (!counting.isEmpty())
        problems_ << QStringLiteral("%1: the footer of %2 was still counting")
                         .arg(w.objectName(), counting);
    if (options_.onShown)
        options_.onShown(w);
    const QString file = fileName(w.objectName(), QStringLiteral(".png"));
    if (!w.grab().save(out_.filePath(file)))
        problems_ << QStringLiteral("cannot write %1").arg(out_.filePath(file));
    if (sections_.isEmpty())
        section(QString());
    sections_.last().shots.append({file, caption, QString(), pendingBoxes_});
    pendingBoxes_.clear();
}

void Tour::press(QWidget& in, const QString& name) {
    if (auto* button = in.findChild<QAbstractButton*>(name)) {
        if (!button->isEnabled())
            problems_ << QStringLiteral("%1: %2 is disabled").arg(in.objectName(), name);
        else
            button->click();
        return;
    }
    if (auto* action = in.findChild<QAction*>(name)) {
        action->trigger();
        return;
    }
    problems_ << QStringLiteral("%1: no control %2").arg(in.objectName(), name);
}

void Tour::doubleClickRow(QWidget& in, const QString& gridName, int row) {
    auto* grid = in.findChild<DataGrid*>(gridName);
    if (!grid || grid->rowCount() <= row) {
        problems_
            << QStringLiteral("%1: no row %2 in %3").arg(in.objectName()).arg(row).arg(gridName);
        return;
    }
    grid->setCurrentRow(row);
    emit grid->rowDoubleClicked(row);
}

void Tour::searchLastDays(QWidget& w) {
    const QDate today = QDate::currentDate();
    for (DateRangeBar* bar : w.findChildren<DateRangeBar*>()) {
        bar->setDates(today.addDays(1 - options_.searchDays), today);
        if (bar->searchButton() && bar->searchButton()->isVisibleTo(&w))
            bar->searchButton()->click();
    }
}

void Tour::pickRows(QWidget& picker, int count) {
    DataGrid* grid = nullptr;
    for (DataGrid* g : picker.findChildren<DataGrid*>())
        if (!grid || (grid->rowCount() == 0 && g->rowCount() > 0))
            grid = g;
    if (!grid || grid->rowCount() == 0) {
        problems_ << QStringLiteral("%1: nothing to pick").arg(picker.objectName());
        return;
    }
    if (grid->isCheckable()) {
        for (int r = 0; r < qMin(count, grid->rowCount()); ++r)
            grid->setChecked(r, true);
    }
    grid->setCurrentRow(0);
}

int Tour::logIn(QDialog& dialog) {
    auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("TxtUsername"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("TxtPassword"));
    if (!user || !password) {
        problems_ << QStringLiteral("the login has no user and password fields");
        return QDialog::Rejected;
    }
    user->setText(options_.userName);
    password->setText(options_.password);
    section(QStringLiteral("เข้าสู่ระบบ"));
    shoot(dialog, titleOf(dialog));
    press(dialog, QStringLiteral("BtnLogin"));
    loggedIn_ = dialog.result() == QDialog::Accepted;
    if (!loggedIn_) {
        problems_ << QStringLiteral("login as %1 failed: %2")
                         .arg(options_.userName, pendingBoxes_.join(QStringLiteral("; ")));
        // The login dialog does not close on a failure; the tour ends here.
        dialog.done(QDialog::Rejected);
    }
    return dialog.result();
}

int Tour::printOut(QDialog& preview) {
    const QString base = printOutName_.isEmpty() ? QStringLiteral("print-out") : printOutName_;
    printOutName_.clear();
    preview.resize(1100, 800);
    settle(preview);
    const QString pdf = fileName(base, QStringLiteral(".pdf"));
    pendingPdf_ = out_.filePath(pdf);
    if (auto* exportPdf = preview.findChild<QAction*>(QStringLiteral("ActExportPdf")))
        exportPdf->trigger();
    else
        problems_ << QStringLiteral("the preview has no PDF export");
    pendingPdf_.clear();
    if (!QFileInfo(out_.filePath(pdf)).isFile())
        problems_ << QStringLiteral("no PDF written for %1").arg(base);
    shoot(preview, QStringLiteral("ตัวอย่างก่อนพิมพ์: ") + titleOf(preview));
    sections_.last().shots.last().pdf = pdf;
    preview.reject();
    return QDialog::Rejected;
}

int Tour::onModal(QDialog& dialog) {
    const QString name = dialog.objectName();
    settle(dialog);
    if (name == QLatin1String("LoginForm"))
        return logIn(dialog);
    if (name == QLatin1String("ReportPreview"))
        return printOut(dialog);
    searchLastDays(dialog);
    if (pickersTaken().contains(name)) {
        pickRows(dialog, 2);
        shoot(dialog, titleOf(dialog));
        if (auto* plan = qobject_cast<PlanPicker*>(&dialog))
            plan->chooseFocusedRow();
        else
            press(dialog, QStringLiteral("BtnOK"));
        return dialog.result();
    }
    shoot(dialog, titleOf(dialog));
    runScreen(dialog);
    dialog.reject();
    return QDialog::Rejected;
}

void Tour::labels(QWidget& screen) {
    auto* window = qobject_cast<QrLabelWindow*>(&screen);
    if (!window)
        return;
    window->tabs->setCurrentWidget(window->linesTab);
    shoot(screen, titleOf(screen) + QStringLiteral(": รายละเอียด"));
    const QString pdf = out_.filePath(QStringLiteral("labels.pdf"));
    QFile::remove(pdf);
    window->printLabels();
    const QList<qr::LabelData> lines = window->lineLabels();
    if (lines.isEmpty() || !QFileInfo(pdf).isFile()) {
        problems_ << QStringLiteral("no labels printed into %1").arg(pdf);
        return;
    }
    const QList<QImage> pages = qr::labelReport(lines.mid(0, 1)).renderToImages(150);
    const QString file = fileName(QStringLiteral("label"), QStringLiteral(".png"));
    if (pages.isEmpty() || !pages.first().save(out_.filePath(file)))
        problems_ << QStringLiteral("cannot write %1").arg(file);
    sections_.last().shots.append(
        {file, QStringLiteral("ป้าย QR Code"), QStringLiteral("labels.pdf"), pendingBoxes_});
    pendingBoxes_.clear();
}

void Tour::runScreen(QWidget& w) {
    const QString name = w.objectName();
    auto firstRow = [&](const QString& grid) {
        if (auto* g = w.findChild<DataGrid*>(grid); g && g->rowCount() > 0)
            g->setCurrentRow(0);
    };
    if (name == QLatin1String("ProductForm") || name == QLatin1String("UserForm")) {
        press(w, QStringLiteral("BtnEdit"));
    } else if (name == QLatin1String("MenufacPlanForm")) {
        firstRow(QStringLiteral("cxGrid1"));
        press(w, QStringLiteral("BtnEdit"));
    } else if (name == QLatin1String("MenufacPlanEntryForm")) {
        printOutName_ = QStringLiteral("plan");
        press(w, QStringLiteral("BtnPrint"));
        // Editing a line picks its product and customer again, then its quantities.
        doubleClickRow(w, QStringLiteral("cxGrid1"), 0);
    } else if (name == QLatin1String("QRCodeForm")) {
        labels(w);
    } else if (name == QLatin1String("BatchForm")) {
        firstRow(QStringLiteral("cxGrid1"));
        printOutName_ = QStringLiteral("docket-summary");
        press(w, QStringLiteral("MnuPrint"));
    } else if (name == QLatin1String("ZelmoranPOForm")) {
        press(w, QStringLiteral("BtnView"));
        press(w, QStringLiteral("BtnAdd"));
    } else if (name == QLatin1String("SOForm")) {
        // An order not confirmed yet opens its detail and the sale-order picker.
        if (auto* grid = w.findChild<DataGrid*>(QStringLiteral("GridPO"))) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->model()->value(r, QStringLiteral("zm_saleorder")).toString().isEmpty()) {
                    grid->setCurrentRow(r);
                    break;
                }
        }
        press(w, QStringLiteral("BtnConfirmSO"));
    } else if (name == QLatin1String("PODetailForm")) {
        press(w, QStringLiteral("BtnFindSO"));
    } else if (name == QLatin1String("Plant1Form")) {
        printOutName_ = QStringLiteral("plant1-production-report");
        press(w, QStringLiteral("BtnPrintReport"));
    } else if (name == QLatin1String("Plant2Form")) {
        // The production report is of the ticked runs.
        if (auto* grid = w.findChild<DataGrid*>(QStringLiteral("cxGrid1"));
            grid && grid->isCheckable())
            for (int r = 0; r < qMin(3, grid->rowCount()); ++r)
                grid->setChecked(r, true);
        printOutName_ = QStringLiteral("plant2-production-report");
        press(w, QStringLiteral("BtnPrintReport"));
        printOutName_ = QStringLiteral("plant2-actual-weights");
        press(w, QStringLiteral("BtnPrint"));
    } else if (name == QLatin1String("GRForm") || name == QLatin1String("GR2Form")) {
        press(w, QStringLiteral("BtnSandFindAp"));
        press(w, QStringLiteral("BtnSandFindPO"));
    }
}

bool Tour::run() {
    if (!out_.mkpath(QStringLiteral("."))) {
        problems_ << QStringLiteral("cannot make %1").arg(out_.path());
        return false;
    }
    TourDialogs dialogs(*this);
    setModalHandler([this](QDialog& d) { return onModal(d); });

    auto window = std::make_unique<MainWindow>();
    window_ = window.get();
    window->loginTimer->stop();
    window->showMaximized();
    auto module = std::make_unique<DataModule>();
    dataModule = module.get();
    dataModule->openReportDatabase();

    window->runLogin();
    if (loggedIn_) {
        section(QStringLiteral("ZM"));
        shoot(*window, window->windowTitle());
        for (const MainCommand& command : mainCommands()) {
            section(QString(command.caption).simplified());
            QSet<QWidget*> before;
            for (QWidget* w : QApplication::topLevelWidgets())
                before.insert(w);
            window->openCommand(command.id);
            runQueuedEvents();
            if (command.mode != ScreenMode::NonModal)
                continue;
            QList<QPointer<QWidget>> opened;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!before.contains(w) && w->isVisible())
                    opened << w;
            for (const QPointer<QWidget>& screen : opened) {
                if (!screen)
                    continue;
                QWidget* w = screen.data();
                settle(*w);
                searchLastDays(*w);
                const QString name = w->objectName();
                // Receipts and issues are photographed with the lines of a pull.
                if (name == QLatin1String("GRForm") || name == QLatin1String("GR2Form"))
                    press(*w, QStringLiteral("BtnPull"));
                else if (name == QLatin1String("ICForm"))
                    press(*w, QStringLiteral("BtnFind"));
                else if (name == QLatin1String("ICPlantForm"))
                    press(*w, QStringLiteral("BtnPullPlant1"));
                if (!screen)
                    continue;
                shoot(*w, titleOf(*w));
                runScreen(*w);
                if (screen)
                    delete screen.data();
            }
        }
    }
    if (loggedIn_) {
        // The connection settings a first start leads to, on the demo's
        // values and each database tried. Last, so that no other picture's
        // number moves; its passwords are masked.
        section(QStringLiteral("ตั้งค่าการเชื่อมต่อฐานข้อมูล"));
        ConnectionSetupDialog setup(*dataModule, {}, window_);
        setup.show();
        for (ConnectionSetupDialog::Section* s : {&setup.plant, &setup.erp, &setup.report})
            setup.testConnection(*s);
        shoot(setup, setup.windowTitle());
    }
    setModalHandler(nullptr);
    writeIndex();

    // Screens go before the connections their queries run on.
    window_ = nullptr;
    window.reset();
    dataModule = nullptr;
    module.reset();
    return loggedIn_ && problems_.isEmpty();
}

void Tour::writeIndex() {
    QString page;
    page += QStringLiteral("<!doctype html>\n<html lang=\"th\"><head><meta charset=\"utf-8\">"
                           "<title>ZM: every screen</title><style>"
                           "body{font-family:sans-serif;margin:2em;max-width:1400px}"
                           "figure{display:inline-block;vertical-align:top;margin:0 1em 1.5em 0}"
                           "img{max-width:640px;max-height:480px;border:1px solid #ccc}"
                           "figcaption{max-width:640px}.box{color:#555;font-size:90%}"
                           "</style></head><body>\n");
    page += QStringLiteral("<h1>ZM: every screen (%1, %2)</h1>\n")
                .arg(html(programVersionText()), QDate::currentDate().toString(Qt::ISODate));
    for (const Section& s : sections_) {
        if (s.shots.isEmpty())
            continue;
        page += QStringLiteral("<h2>%1</h2>\n").arg(html(s.title));
        for (const Shot& shot : s.shots) {
            page += QStringLiteral("<figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\"></a>"
                                   "<figcaption>%2")
                        .arg(html(shot.file), html(shot.caption));
            if (!shot.pdf.isEmpty())
                page += QStringLiteral(" · <a href=\"%1\">PDF</a>").arg(html(shot.pdf));
            for (const QString& box : shot.boxes)
                page +=
                    QStringLiteral("<br><span class=\"box\">กล่องข้อความ: %1</span>").arg(html(box));
            page += QStringLiteral("</figcaption></figure>\n");
        }
    }
    page += QStringLiteral("</body></html>\n");
    QFile f(out_.filePath(QStringLiteral("index.html")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(page.toUtf8()) < 0)
        problems_ << QStringLiteral("cannot write %1").arg(f.fileName());
}

} // namespace zm
