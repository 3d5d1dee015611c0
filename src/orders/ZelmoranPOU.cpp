/*
 * Runs the window that lists the copied purchase orders of a date range and works on the one under
 * the cursor. Load_data fills the list; the detail tab, the detail window, the delete and the two
 * resends start from the current row's docno. loadLines is the shared path to the line grid, used
 * both to show the lines and to learn which ones a delete has to cover. Errors of the queries
 * started here are caught in this class and shown as a message.
 */
#include "orders/ZelmoranPOU.h"

#include "core/NumberFormat.h"
#include "data/ChatNotify.h"
#include "data/DataModule.h"
#include "orders/FindPOOrderU.h"
#include "orders/OrderCommon.h"
#include "orders/ZMPODetailU.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

TZelmoranPOForm::TZelmoranPOForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZelmoranPOForm"));
    setWindowTitle(QStringLiteral("สั่งสินค้า เพื่อผลิต"));

    DateBar = new DateRangeBar(this);
    DateBar->setCaptions(QStringLiteral("วันที่เอกสาร"), QStringLiteral("ถึงวันที่"));
    connect(DateBar, &DateRangeBar::searchRequested, this, &TZelmoranPOForm::Load_data);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridPO = new DataGrid(PageControl);
    GridPO->setObjectName(QStringLiteral("GridPO"));
    GridPO->addColumn(orders::saleOrderColumn());
    GridPO->addColumn(QStringLiteral("PO Ref"), QStringLiteral("sorefno"));
    GridPO->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("docno"));
    GridPO->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("docdate"));
    GridPO->addColumn(QStringLiteral("รหัสลูกหนี้"), QStringLiteral("ordertoarcode"));
    GridPO->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("mydescription"));
    GridPO->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("totalamount"),
                      QString::fromLatin1(kAmountFormat));
    // The net amounts add up under the total column.
    GridPO->setFooterSum(QStringLiteral("netamount"), QString::fromLatin1(kAmountFormat),
                         QStringLiteral("totalamount"));
    ActSendLine = new QAction(QStringLiteral("ส่ง Line"), this);
    ActSendLine->setObjectName(QStringLiteral("ActSendLine"));
    connect(ActSendLine, &QAction::triggered, this, &TZelmoranPOForm::ResendLine);
    ActSendSlack = new QAction(QStringLiteral("ส่ง Slack"), this);
    ActSendSlack->setObjectName(QStringLiteral("ActSendSlack"));
    connect(ActSendSlack, &QAction::triggered, this, &TZelmoranPOForm::ResendSlack);
    GridPO->addContextAction(ActSendLine);
    GridPO->addContextAction(ActSendSlack);
    PageControl->addTab(GridPO, QStringLiteral("รายการเอกสาร"));

    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    orders::addLineColumns(*GridLines);
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));
    // The detail tab shows the lines of the copy chosen in the list.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The widget is compared, not the index, so the check still holds if tabs are added or
        // moved. Going back to the list tab reads nothing.
        if (PageControl->widget(index) == GridLines)
            showCurrentLines();
    });

    auto* tools = new QFrame(this);
    tools->setObjectName(QStringLiteral("GrpTools"));
    tools->setFrameShape(QFrame::StyledPanel);
    // The group's header is a command too: it opens the finder like "เพิ่ม".
    GrpToolsHeader = new QPushButton(QStringLiteral("เครื่องมือ"), tools);
    GrpToolsHeader->setObjectName(QStringLiteral("GrpToolsHeader"));
    GrpToolsHeader->setFlat(true);
    QFont bold = GrpToolsHeader->font();
    bold.setBold(true);
    GrpToolsHeader->setFont(bold);
    connect(GrpToolsHeader, &QPushButton::clicked, this, &TZelmoranPOForm::BtnAddClick);
    BtnAdd = new QPushButton(QStringLiteral("เพิ่ม"), tools);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    connect(BtnAdd, &QPushButton::clicked, this, &TZelmoranPOForm::BtnAddClick);
    BtnDelete = new QPushButton(QStringLiteral("ลบ"), tools);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    connect(BtnDelete, &QPushButton::clicked, this, &TZelmoranPOForm::BtnDeleteClick);
    BtnView = new QPushButton(QStringLiteral("เรียกดู"), tools);
    BtnView->setObjectName(QStringLiteral("BtnView"));
    connect(BtnView, &QPushButton::clicked, this, &TZelmoranPOForm::BtnViewClick);
    BtnExit = new QPushButton(QStringLiteral("ออก"), tools);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto* toolsLayout = new QVBoxLayout(tools);
    toolsLayout->addWidget(GrpToolsHeader);
    toolsLayout->addWidget(BtnAdd);
    toolsLayout->addWidget(BtnDelete);
    toolsLayout->addWidget(BtnView);
    toolsLayout->addStretch(1);
    toolsLayout->addWidget(BtnExit);
    tools->setFixedWidth(150);

    auto* body = new QHBoxLayout;
    body->addWidget(tools);
    body->addWidget(PageControl, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DateBar);
    layout->addLayout(body, 1);
    resize(1050, 650);
}

// Reads the list anew for the range on the date bar. SQL's between includes both ends, so a
// DocDate equal to rangeStart or rangeEnd is listed.
void TZelmoranPOForm::Load_data() {
    BusyScope busy;
    try {
        QSqlQuery q = runSql(dataModule->reportConnection,
                             "select * from zm_purchaseorder\n"
                             "where  DocDate between :D1 and :D2 \n"
                             "order by docdate desc",
                             {{":D1", DateBar->rangeStart()}, {":D2", DateBar->rangeEnd()}});
        GridPO->model()->loadFrom(q);
        // currentChanged fires only when the tab changes, so with the detail tab in front the
        // lines of the previous list would stay; they are read again here.
        if (PageControl->currentWidget() == GridLines)
            showCurrentLines();
    } catch (const std::exception& e) {
        // The pointer is cleared by hand because BusyScope ends only after the user has closed the
        // message.
        BusyPointer::reset();
        showError(errorText(e));
        orders::rollbackReportTransaction();
    }
}

void TZelmoranPOForm::BtnAddClick() {
    BusyPointer::set();
    TFindPOOrderForm finder(this);
    // The reload uses the range still set on the date bar, so a new copy dated outside it does not
    // appear until the range is changed and searched.
    if (runModal(finder) == QDialog::Accepted)
        Load_data();
    BusyPointer::reset();
}

void TZelmoranPOForm::BtnViewClick() {
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    TZMPODetailForm detail(this);
    try {
        detail.Open(GridPO->value(QStringLiteral("docno")).toString());
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }
    runModal(detail);
}

// Replaces the content of the line grid with the lines of docno and returns the number loaded.
// BtnDeleteClick relies on both: a result of 0 stops the delete, and the grid's rows supply the
// ids to delete.
int TZelmoranPOForm::loadLines(const QString& docno) {
    QSqlQuery q =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseordersub where docno = :docno order by docdate desc",
               {{":docno", docno}});
    return GridLines->model()->loadFrom(q);
}

// Keeps the exception from its callers, the tab signal and Load_data: a failed line read shows its
// own message, and the list just loaded stays.
void TZelmoranPOForm::showCurrentLines() {
    try {
        loadLines(GridPO->value(QStringLiteral("docno")).toString());
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void TZelmoranPOForm::BtnDeleteClick() {
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการลบ")))
        return;
    // Row, id and docno are taken once, after the question, so the line read, both deletes and the
    // removal from the list concern the same copy.
    const int row = GridPO->currentRow();
    const QVariant id = GridPO->model()->value(row, QStringLiteral("id"));
    const QString docno = GridPO->model()->value(row, QStringLiteral("docno")).toString();
    BusyPointer::set();
    try {
        // A copy without lines is left alone.
        if (loadLines(docno) == 0) {
            // The pointer was set by hand and not by a BusyScope, so each way out from here on has
            // to reset it.
            BusyPointer::reset();
            return;
        }
        QStringList lineIds;
        for (const QVariant& v : GridLines->model()->columnValues(QStringLiteral("id")))
            lineIds << v.toString();
        // Header and lines go in one transaction, so a failure of the second delete does not leave
        // lines without their header.
        ScopedTransaction transaction(dataModule->reportConnection);
        runSql(dataModule->reportConnection, "delete from zm_purchaseorder where id = :id",
               {{":id", id}});
        SqlParams params{{":docno", docno}};
        // keyListCondition receives params, which already holds :docno, and must run before the
        // delete that uses both its text and params. A line has to match the docno as well as the
        // ids.
        const QString inList =
            keyListCondition(QStringLiteral("id"), QStringLiteral("k"), lineIds, params);
        runSql(dataModule->reportConnection,
               "delete from zm_purchaseordersub where docno = :docno and " + inList, params);
        transaction.commit();
    } catch (const std::exception& e) {
        // The rollback comes before the message, so the transaction is not left pending while the
        // box waits for the user. The return skips removeRowAt, and the row stays in the list.
        orders::rollbackReportTransaction();
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }
    GridPO->model()->removeRowAt(row);
    BusyPointer::reset();
}

// Builds the text anew from the current docno and sends it to LINE only, so it can be repeated
// without a second Slack message.
void TZelmoranPOForm::ResendLine() {
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    try {
        dataModule->sendLineNotification(
            orders::poAddedLineText(GridPO->value(QStringLiteral("docno")).toString()));
    } catch (const ChatError& e) {
        BusyPointer::reset();
        showError(e.text());
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void TZelmoranPOForm::ResendSlack() {
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    try {
        dataModule->sendSlackNotification(
            orders::poAddedSlackText(GridPO->value(QStringLiteral("docno")).toString()));
    } catch (const ChatError& e) {
        BusyPointer::reset();
        showError(e.text());
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

} // namespace zm
