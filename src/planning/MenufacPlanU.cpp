/*
 * Shows the list of production plans whose date falls in a chosen range, and opens the entry
 * dialog to add or edit one. The first load runs from a timer started when the window is first
 * shown; later ones follow a search or an accepted entry dialog. The grid keeps the codes as
 * stored and shows their names through lookups loaded once in the constructor. Editing passes on
 * only the plan number, so the entry dialog reads the current plan from the database itself.
 */
#include "MenufacPlanU.h"

#include "MenufacPlanEntryU.h"
#include "PlanCodeTables.h"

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

// Builds the window and loads the three code tables, but no plans; showEvent arranges that.
TMenufacPlanForm::TMenufacPlanForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanForm"));
    setWindowTitle(QStringLiteral("แผนการผลิต"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    Header = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    Header->setColor(QColor(0x2b, 0x2b, 0x2b));

    SearchBar = new DateRangeBar(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumn(QStringLiteral("เลขที่"), QStringLiteral("doc_no"));
    cxGrid1->addColumn(QStringLiteral("วันที่"), QStringLiteral("plan_date"));
    cxGrid1->addColumn(QStringLiteral("ประเภท"), QStringLiteral("plan_type"));
    cxGrid1->addColumn(QStringLiteral("ความเร่งด่วน"), QStringLiteral("piority"));
    cxGrid1->addColumn(QStringLiteral("กำหนดเสร้จ"), QStringLiteral("plan_due_date"));
    cxGrid1->addColumn(QStringLiteral("วันที่เสร็จ"), QStringLiteral("plan_complete_date"));
    cxGrid1->addColumn(QStringLiteral("สถานะ"), QStringLiteral("plan_status"));
    cxGrid1->addColumn(QStringLiteral("โดย"), QStringLiteral("created_user"));
    cxGrid1->setColumnsFitWidth(true);

    ToolPanel = new QGroupBox(QStringLiteral("เครื่อมือ"), this);
    ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, ToolPanel);
        b->setObjectName(name);
        // Keeps Enter from pressing one of these buttons by default, as QDialog would otherwise
        // allow.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        return b;
    };
    BtnAdd = makeButton(QStringLiteral("เพิ่ม"), QStringLiteral("BtnAdd"));
    BtnEdit = makeButton(QStringLiteral("แก้ไข"), QStringLiteral("BtnEdit"));
    BtnPrint = makeButton(QStringLiteral("พิมพ์"), QStringLiteral("BtnPrint"));
    BtnPrint->setEnabled(false);
    BtnClose = makeButton(QStringLiteral("ปิด"), QStringLiteral("BtnClose"));
    auto* tools = new QVBoxLayout(ToolPanel);
    for (QPushButton* b : {BtnAdd, BtnEdit, BtnPrint, BtnClose})
        tools->addWidget(b);
    tools->addStretch(1);
    ToolPanel->setFixedWidth(150);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(SearchBar);
    left->addWidget(cxGrid1, 1);
    middle->addLayout(left, 1);
    middle->addWidget(ToolPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(middle, 1);
    layout->addLayout(body, 1);
    // The size it comes back to from maximised; set before the state, as a
    // resize ends the maximised state.
    resize(1200, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Single shot, so each start gives one load. The delay of 1000 ms lets the window appear
    // before the first query runs.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Load_data();
    });

    connect(SearchBar, &DateRangeBar::searchRequested, this, &TMenufacPlanForm::Load_data);
    connect(BtnAdd, &QPushButton::clicked, this, &TMenufacPlanForm::ActionAddExecute);
    connect(BtnEdit, &QPushButton::clicked, this, &TMenufacPlanForm::Edit_Data);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked row is ignored because Edit_Data works on the grid's current row, the same one
    // the edit button uses.
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this](int) { Edit_Data(); });

    QString failure;
    {
        BusyScope busy;
        try {
            Connection& c = dataModule->reportConnection;
            // The lookups share one try block: if one fails, those after it are not set, and the
            // window opens all the same. The message waits until the busy pointer is released.
            cxGrid1->setColumnLookup(
                "plan_type",
                loadCodeTable(c, "zm_plan_type", "zm_plan_type_id", "zm_plan_type_name"));
            cxGrid1->setColumnLookup(
                "piority",
                loadCodeTable(c, "zm_plan_piority", "zm_plan_piority_id", "zm_plan_piority_name"));
            cxGrid1->setColumnLookup(
                "plan_status",
                loadCodeTable(c, "zm_plan_status", "plan_status_id", "plan_status_name"));
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

// A dialog gets a show event each time it is shown again, so shownOnce_ limits the reset to the
// first time and a range chosen later is kept. The range is set before the timer starts, because
// Load_data reads it from SearchBar when the timer fires.
void TMenufacPlanForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        SearchBar->resetToToday();
        Timer1->start();
    }
}

// Reads the range from SearchBar at each call, so a reload after an edit uses the dates now on the
// screen. A plan moved outside them drops out of the list.
void TMenufacPlanForm::Load_data() {
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q = runSql(
                dataModule->reportConnection,
                "select * from zm_plan where plan_date between :from_date and "
                ":to_date order by plan_date, doc_no",
                {{":from_date", SearchBar->rangeStart()}, {":to_date", SearchBar->rangeEnd()}});
            cxGrid1->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        Dialogs::current().message(MsgKind::Error, failure, Yes | No);
}

// Serves both the edit button and the double click, and does nothing when no row is current.
void TMenufacPlanForm::Edit_Data() {
    const int row = cxGrid1->currentRow();
    if (row < 0)
        return;
    const QString docNo = cxGrid1->model()->value(row, "doc_no").toString();
    TMenufacPlanEntryForm entry(this);
    QString failure;
    {
        BusyScope busy;
        try {
            // Loads the plan before the dialog is shown. It throws if the plan has been deleted
            // since the list was read, and the user then gets the message and no dialog.
            entry.OpenExisting(docNo);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // The entry dialog is accepted after a save and also after a delete, so both refresh the list;
    // a cancelled dialog leaves it alone.
    if (runModal(entry) == QDialog::Accepted)
        Load_data();
}

// Opens the entry dialog on an empty plan and reloads the list only if it was saved. The new plan
// shows up there only when its date lies in the chosen range.
void TMenufacPlanForm::ActionAddExecute() {
    BusyPointer::set();
    TMenufacPlanEntryForm entry(this);
    // Only offered: the number is taken, under the counter's lock, when the
    // plan is saved.
    const QString docNo = dataModule->serialNumber(1);
    entry.OpenNew(docNo);
    BusyPointer::reset();
    if (runModal(entry) == QDialog::Accepted)
        Load_data();
}

} // namespace zm
