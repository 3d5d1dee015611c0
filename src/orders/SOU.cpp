/*
 * Shows the purchase orders of a date range from the report database and lets the user tie one to
 * a sale order or undo that tie. Load_data fills GridPO, and the other actions work on the row
 * under its cursor: showCurrentLines queries that PO's lines, Confirm_order opens the modal detail
 * dialog on it, and Cancel_order clears its confirmation columns. Whether a PO counts as confirmed
 * is decided by zm_saleorder in the loaded row, not by a fresh query, so the list has to be
 * reloaded after a change before its state can be relied on.
 */
#include "orders/SOU.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/OrderCommon.h"
#include "orders/PODetailU.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

// Qt::Window makes this a top-level window even when it has a parent, which still owns it and
// deletes it. The widgets are owned the same way through the Qt parent chain, so the member
// pointers are not deleted by hand.
TSOForm::TSOForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SOForm"));
    setWindowTitle(QStringLiteral("ยืนยัน SO Pelvanto"));

    auto* header = new QGroupBox(QStringLiteral("ระบบยืนยัน SO"), this);
    header->setObjectName(QStringLiteral("GrpHeader"));
    DateBar = new DateRangeBar(header);
    DateBar->setCaptions(QStringLiteral("วันที่เอกสาร"), QStringLiteral("ถึงวันที่"));
    connect(DateBar, &DateRangeBar::searchRequested, this, &TSOForm::Load_data);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(DateBar);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridPO = new DataGrid(PageControl);
    GridPO->setObjectName(QStringLiteral("GridPO"));
    GridPO->addColumn(orders::saleOrderColumn());
    GridPO->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("docno"));
    GridPO->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("docdate"));
    GridPO->addColumn(QStringLiteral("รหัสลูกหนี้"), QStringLiteral("ordertoarcode"));
    GridPO->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("mydescription"));
    GridPO->addColumn(QStringLiteral("SO (ลูกค้า Pelvato)"), QStringLiteral("sorefno"));
    GridPO->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("totalamount"),
                      QString::fromLatin1(kAmountFormat));
    GridPO->setFooterSum(QStringLiteral("totalamount"), QString::fromLatin1(kAmountFormat));
    ActCancelSO = new QAction(QStringLiteral("ยกเลิกการยืนยัน SO"), this);
    ActCancelSO->setObjectName(QStringLiteral("ActCancelSO"));
    connect(ActCancelSO, &QAction::triggered, this, &TSOForm::Cancel_order);
    GridPO->addContextAction(ActCancelSO);
    // The signal's row number is dropped because Confirm_order reads the grid's current row, as it
    // does for the button.
    connect(GridPO, &DataGrid::rowDoubleClicked, this, [this](int) { Confirm_order(); });
    PageControl->addTab(GridPO, QStringLiteral("รายการเอกสาร"));

    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    orders::addLineColumns(*GridLines);
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));
    // The detail tab shows the lines of the PO chosen in the list.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Compared by widget and not by index, so the tabs can be reordered. Lines are queried
        // when the tab is opened, which keeps moving through the list free of queries.
        if (PageControl->widget(index) == GridLines)
            showCurrentLines();
    });

    auto* tools = new QGroupBox(QStringLiteral("เครื่องมือ"), this);
    tools->setObjectName(QStringLiteral("GrpTools"));
    BtnConfirmSO = new QPushButton(QStringLiteral("ยืนยัน SO"), tools);
    BtnConfirmSO->setObjectName(QStringLiteral("BtnConfirmSO"));
    connect(BtnConfirmSO, &QPushButton::clicked, this, &TSOForm::Confirm_order);
    BtnExit = new QPushButton(QStringLiteral("ออก"), tools);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    auto* toolsLayout = new QVBoxLayout(tools);
    toolsLayout->addWidget(BtnConfirmSO);
    toolsLayout->addStretch(1);
    toolsLayout->addWidget(BtnExit);
    tools->setFixedWidth(160);

    auto* body = new QHBoxLayout;
    body->addWidget(tools);
    body->addWidget(PageControl, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(body, 1);
    resize(1100, 700);
}

// Qt sends a show event again whenever a hidden window is shown, so shown_ limits the opening work
// to the first one and a later showing keeps the user's range and rows.
void TSOForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    // Set before FormShow so that a show event arriving while it is still running does not start
    // it a second time.
    shown_ = true;
    FormShow();
}

// The range is reset first because Load_data reads it. The log entry has its own try block, so a
// failing log is reported and the loaded list stays.
void TSOForm::FormShow() {
    DateBar->resetToToday();
    Load_data();
    try {
        dataModule->logAccess(QStringLiteral("ยืนยัน Sale Order"));
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void TSOForm::Load_data() {
    BusyScope busy;
    try {
        // "between" takes in both bounds, so rows dated exactly :D1 or :D2 are listed. The other
        // methods read docno and zm_saleorder from these rows by name.
        QSqlQuery q = runSql(dataModule->reportConnection,
                             "select * from plv_purchaseorder\n"
                             "where DocDate between :D1 and :D2 order by docdate desc",
                             {{":D1", DateBar->rangeStart()}, {":D2", DateBar->rangeEnd()}});
        GridPO->model()->loadFrom(q);
        // The reload may have put another PO under the cursor, so visible lines are fetched again.
        // If the list tab is in front, nothing is needed: opening the detail tab loads them.
        if (PageControl->currentWidget() == GridLines)
            showCurrentLines();
    } catch (const std::exception& e) {
        // The transaction is ended and the pointer restored before the box, which waits for the
        // user.
        orders::rollbackReportTransaction();
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void TSOForm::showCurrentLines() {
    const QString docno = GridPO->value(QStringLiteral("docno")).toString();
    try {
        QSqlQuery q =
            runSql(dataModule->reportConnection,
                   "select * from plv_purchaseordersub where DocNo = :DocNO order by docdate desc",
                   {{":DocNO", docno}});
        GridLines->model()->loadFrom(q);
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void TSOForm::Confirm_order() {
    BusyPointer::set();
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0) {
        BusyPointer::reset();
        return;
    }
    // toString turns a database null into an empty string, so null and '' both mean unconfirmed.
    // Cancel_order writes null, which lets the PO through here after the next Load_data.
    if (!GridPO->value(QStringLiteral("zm_saleorder")).toString().isEmpty()) {
        showWarning(QStringLiteral("PO นี้ถูกเลือก so แล้ว หากต้องการยกเลิกให้คลิกขวาแล้วกด ยกเลิกก่อน "));
        BusyPointer::reset();
        return;
    }
    try {
        TPODetailForm detail(this);
        // The dialog is filled before it is shown, so an exception from Open skips runModal and
        // goes to the handler below.
        detail.Open(GridPO->value(QStringLiteral("docno")).toString());
        runModal(detail);
    } catch (const std::exception& e) {
        orders::rollbackReportTransaction();
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }
    // The dialog's result is not looked at: the list is read again however it was closed, so a new
    // confirmation shows at once.
    Load_data();
    BusyPointer::reset();
}

void TSOForm::Cancel_order() {
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    const QString so = GridPO->value(QStringLiteral("zm_saleorder")).toString();
    const QString po = GridPO->value(QStringLiteral("docno")).toString();
    if (so.isEmpty()) {
        Dialogs::current().message(MsgKind::Warning, QStringLiteral("ต้องระบุso ก่อน"), Yes | No);
        return;
    }
    // Any answer but Yes leaves the row untouched.
    if (Dialogs::current().message(MsgKind::Warning, QStringLiteral("ยืนยันการยกเลิก"), Yes | No) !=
        Yes)
        return;
    try {
        // Logged before the update and in the same try block, so if the log entry throws, the
        // confirmation stays in place. The announcement after the block is reached just when both
        // went through.
        dataModule->logAccess(QStringLiteral("ยกเลิก Sale Order"));
        runSql(dataModule->reportConnection,
               "update plv_purchaseorder set zm_saleorder = null, zm_update = null, "
               "plv_user = null, plv_update = null where docno = :docno",
               {{":docno", po}});
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
        return;
    }
    // The list is left as it is: the cleared SO shows after the next search.
    orders::announce(orders::soCancelledLineText(so, po), orders::soCancelledSlackText(so, po));
}

} // namespace zm
