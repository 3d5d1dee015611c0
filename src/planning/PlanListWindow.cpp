/*
 * Lists the production plans of a chosen date range and opens the entry dialog for a new or an
 * existing one. The constructor builds the window and reads the code tables that turn type,
 * urgency and status codes into names; the rows come later, from a one-shot timer started on first
 * show or from the search in the date bar. Both ways end in loadPlans, which takes the range from
 * the date bar at that moment. Adding and editing prepare a PlanEntryDialog first, show it only if
 * that worked, and reload the list when it closes with OK.
 */
#include "PlanListWindow.h"

#include "PlanCodeTables.h"
#include "PlanEntryDialog.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace zm {

PlanListWindow::PlanListWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanForm"));
    setWindowTitle(QStringLiteral("แผนการผลิต"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    headerStrip = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    headerStrip->setColor(QColor(0x2b, 0x2b, 0x2b));

    dateRangeBar = new DateRangeBar(this);
    dateRangeBar->setObjectName(QStringLiteral("SearchBar"));

    planGrid = new DataGrid(this);
    planGrid->setObjectName(QStringLiteral("cxGrid1"));
    planGrid->addColumn(QStringLiteral("เลขที่"), QStringLiteral("doc_no"));
    planGrid->addColumn(QStringLiteral("วันที่"), QStringLiteral("plan_date"));
    planGrid->addColumn(QStringLiteral("ประเภท"), QStringLiteral("plan_type"));
    planGrid->addColumn(QStringLiteral("ความเร่งด่วน"), QStringLiteral("piority"));
    planGrid->addColumn(QStringLiteral("กำหนดเสร้จ"), QStringLiteral("plan_due_date"));
    planGrid->addColumn(QStringLiteral("วันที่เสร็จ"), QStringLiteral("plan_complete_date"));
    planGrid->addColumn(QStringLiteral("สถานะ"), QStringLiteral("plan_status"));
    planGrid->addColumn(QStringLiteral("โดย"), QStringLiteral("created_user"));
    planGrid->setColumnsFitWidth(true);

    toolPanel = new QGroupBox(QStringLiteral("เครื่อมือ"), this);
    toolPanel->setObjectName(QStringLiteral("ToolPanel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in another
    // field could then click one of them.
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, toolPanel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        return b;
    };
    addPlanButton = makeButton(QStringLiteral("เพิ่ม"), QStringLiteral("BtnAdd"));
    editPlanButton = makeButton(QStringLiteral("แก้ไข"), QStringLiteral("BtnEdit"));
    printButton = makeButton(QStringLiteral("พิมพ์"), QStringLiteral("BtnPrint"));
    printButton->setEnabled(false);
    closeButton = makeButton(QStringLiteral("ปิด"), QStringLiteral("BtnClose"));
    auto* tools = new QVBoxLayout(toolPanel);
    for (QPushButton* b : {addPlanButton, editPlanButton, printButton, closeButton})
        tools->addWidget(b);
    tools->addStretch(1);
    toolPanel->setFixedWidth(150);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(dateRangeBar);
    left->addWidget(planGrid, 1);
    middle->addLayout(left, 1);
    middle->addWidget(toolPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerStrip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(middle, 1);
    layout->addLayout(body, 1);
    // The size it comes back to from maximised; set before the state, as a
    // resize ends the maximised state.
    resize(1200, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The timer fires once, a second after it is started in showEvent, so the window can be drawn
    // before the first query holds up the event loop.
    firstLoadTimer = new QTimer(this);
    firstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    firstLoadTimer->setSingleShot(true);
    firstLoadTimer->setInterval(1000);
    connect(firstLoadTimer, &QTimer::timeout, this, &PlanListWindow::loadPlans);

    connect(dateRangeBar, &DateRangeBar::searchRequested, this, &PlanListWindow::loadPlans);
    connect(addPlanButton, &QPushButton::clicked, this, &PlanListWindow::addPlan);
    connect(editPlanButton, &QPushButton::clicked, this, &PlanListWindow::editPlan);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The row number passed along is dropped because editPlan asks the grid for its focused row
    // itself.
    connect(planGrid, &DataGrid::rowDoubleClicked, this, [this](int) { editPlan(); });

    // The three reads share one try block, so the first failure skips the rest: if the urgency
    // table cannot be read, the type column keeps its lookup, while urgency and status get none.
    // The window still opens after the message.
    QString failure;
    {
        BusyScope busy;
        try {
            Connection& c = dataModule->reportConnection;
            planGrid->setColumnLookup(
                "plan_type",
                loadCodeTable(c, "zm_plan_type", "zm_plan_type_id", "zm_plan_type_name"));
            planGrid->setColumnLookup(
                "piority",
                loadCodeTable(c, "zm_plan_piority", "zm_plan_piority_id", "zm_plan_piority_name"));
            planGrid->setColumnLookup(
                "plan_status",
                loadCodeTable(c, "zm_plan_status", "plan_status_id", "plan_status_name"));
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

// Show events can come more than once, for instance when a minimised window is restored. The flag
// keeps a later one from throwing away the dates the user has chosen and from starting another
// load.
void PlanListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // The range must be set before the timer fires, because loadPlans reads it from the bar.
        dateRangeBar->resetToToday();
        firstLoadTimer->start();
    }
}

// Fills the grid with the plans of the range, both end dates included, as SQL's between does. A
// start later than the end therefore matches no plan. If the query throws, loadFrom is not reached
// and the rows already listed stay.
void PlanListWindow::loadPlans() {
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q = runSql(dataModule->reportConnection,
                                 "select * from zm_plan where plan_date between :from_date and "
                                 ":to_date order by plan_date, doc_no",
                                 {{":from_date", dateRangeBar->rangeStart()},
                                  {":to_date", dateRangeBar->rangeEnd()}});
            planGrid->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        Dialogs::current().message(MsgKind::Error, failure, Yes | No);
}

// Opens the focused plan by its number and does nothing when no row is focused. The plan is read
// afresh from the database, so the dialog does not depend on how old the listed row is.
void PlanListWindow::editPlan() {
    const int row = planGrid->currentRow();
    if (row < 0)
        return;
    const QString docNo = planGrid->model()->value(row, "doc_no").toString();
    PlanEntryDialog entry(this);
    // The busy pointer covers only the reading. Its block ends before the message box or the modal
    // dialog opens, as both wait for the user.
    QString failure;
    {
        BusyScope busy;
        try {
            entry.openStoredPlan(docNo);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // A cancelled entry stored nothing, so the list is read again only after OK.
    if (runModal(entry) == QDialog::Accepted)
        loadPlans();
}

// Works like editPlan, but with an offered number in place of a stored plan. The early return
// inside the block also ends the busy pointer, since BusyScope is destroyed on every way out.
void PlanListWindow::addPlan() {
    PlanEntryDialog entry(this);
    QString failure;
    {
        BusyScope busy;
        try {
            // Only offered: the number is taken, under the counter's lock,
            // when the plan is saved.
            const QString docNo = dataModule->serialNumber(1);
            // No number: the read failed and its box has been shown.
            if (docNo.isEmpty())
                return;
            entry.openNewPlan(docNo);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // The reload keeps the range set in the date bar, so a new plan dated outside it is stored but
    // does not appear in the list.
    if (runModal(entry) == QDialog::Accepted)
        loadPlans();
}

} // namespace zm
