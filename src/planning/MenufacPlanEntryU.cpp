/*
 * Runs the entry dialog for one production plan: a header of dates and codes above a grid of lines
 * edited as a working set in memory. The caller first calls OpenNew or OpenExisting, which fill
 * header_, isNew_ and storedLines_, and then shows the form. Adding or double-clicking a line
 * leads through three dialogs whose answers reach the grid only. A save reads the widgets into
 * header_ and has storePlan write everything in one transaction, comparing the grid with
 * storedLines_ to choose what to delete, insert or update. A successful save or delete accepts the
 * dialog, so the caller knows to reload.
 */
#include "MenufacPlanEntryU.h"

#include "FindBCARCodeU.h"
#include "FindBCItemsU.h"
#include "MenufacPlanDetailItemU.h"
#include "PlanCodeTables.h"
#include "PlanReport.h"

#include "core/Money.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/PickerChoices.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zm {

namespace {

// The working set's fields: the columns of zm_plan_detail.
const QStringList kLineFields = {
    "plan_detail_id",   "plan_id",         "doc_no",       "item_code",      "item_name",
    "item_unit",        "arcode",          "arcode_name",  "item_order_qty", "item_stock_qty",
    "item_deliver_qty", "item_remain_qty", "item_duedate", "item_status"};
// Every name here must also stand in kLineFields. Membership decides the column's type in the
// grid, the conversion to text on loading and the conversion again when a save binds its
// parameters.
const QStringList kQuantityFields = {"item_order_qty", "item_stock_qty", "item_deliver_qty",
                                     "item_remain_qty"};
// The columns a save writes, in statement order.
const QStringList kWrittenFields = {"item_code",      "item_name",        "item_unit",
                                    "arcode",         "arcode_name",      "item_order_qty",
                                    "item_stock_qty", "item_deliver_qty", "item_remain_qty",
                                    "item_duedate",   "item_status"};

// Walks kLineFields so that the type at each position belongs to the field at the same position. A
// field added there is taken as text unless it gets a branch here.
QList<QMetaType> lineTypes() {
    QList<QMetaType> t;
    for (const QString& f : kLineFields) {
        if (f == "plan_detail_id" || f == "plan_id" || f == "item_status")
            t << QMetaType(QMetaType::LongLong);
        else if (kQuantityFields.contains(f))
            // Kept as four-decimal text; the type marks them as numbers so
            // that the grid formats and edits them as such.
            t << QMetaType(QMetaType::Double);
        else if (f == "item_duedate")
            t << QMetaType(QMetaType::QDate);
        else
            t << QMetaType(QMetaType::QString);
    }
    return t;
}

// A quantity as the working set keeps it: exact four-decimal text.
QVariant quantityText(const QVariant& v) {
    // The fixed form is what lets storePlan find changed lines by plain comparison: a quantity of
    // 12 is "12.0000" whether it came from the database or from the quantities dialog.
    return Money::fromVariant(v).toString();
}

// Goes through Money once more, so that a save binds the same fixed text whatever form the cell
// was left in after editing in the grid.
QString quantityOf(const GridModel* m, int row, const QString& field) {
    return Money::fromVariant(m->value(row, field)).toString();
}

// Starts on today's date, which stays in the editor until showHeader sets the plan's own.
QDateEdit* dateField(const QString& name, QWidget* parent) {
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

QComboBox* codeBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

// Auto-default is off because a QDialog otherwise lets Enter press a push button, while in this
// form Enter has to move from cell to cell in the grid.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QToolButton* navButton(const QString& text, const QString& name, const QString& tip,
                       QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Builds the widgets, wires them up and loads the code tables, but loads no plan. The form has no
// usable header until OpenNew or OpenExisting has run.
TMenufacPlanEntryForm::TMenufacPlanEntryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanEntryForm"));
    setWindowTitle(QStringLiteral("แผนการผลิต"));

    Header = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    BtnAdd = button(QStringLiteral("เพิ่ม"), QStringLiteral("BtnAdd"), Header);
    Header->addWidget(BtnAdd);

    TxtDocNo = new QLineEdit(this);
    TxtDocNo->setObjectName(QStringLiteral("TxtDocNo"));
    TxtDocNo->setReadOnly(true);
    TxtDocNo->setFocusPolicy(Qt::ClickFocus); // read-only: Tab passes it by
    BtnFindDoc = navButton(QStringLiteral("…"), QStringLiteral("BtnFindDoc"), QString(), this);
    // Keeps the button out of the Tab order and leaves the focus where it was when it is clicked.
    BtnFindDoc->setFocusPolicy(Qt::NoFocus);
    DtpPlanDate = dateField(QStringLiteral("DtpPlanDate"), this);
    CboPiority = codeBox(QStringLiteral("CboPiority"), this);
    DtpDueDate = dateField(QStringLiteral("DtpDueDate"), this);
    DtpCompleteDate = dateField(QStringLiteral("DtpCompleteDate"), this);
    CboPlanType = codeBox(QStringLiteral("CboPlanType"), this);
    CboPlanStatus = codeBox(QStringLiteral("CboPlanStatus"), this);

    auto* fields = new QGridLayout;
    auto* docRow = new QHBoxLayout;
    docRow->setSpacing(2);
    docRow->addWidget(TxtDocNo, 1);
    docRow->addWidget(BtnFindDoc);
    fields->addWidget(new QLabel(QStringLiteral("รหัสแผน"), this), 0, 0);
    fields->addLayout(docRow, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("วันที่"), this), 0, 2);
    fields->addWidget(DtpPlanDate, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("ความเร่งด่วน"), this), 0, 4);
    fields->addWidget(CboPiority, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("กำหนดเสร็จ"), this), 1, 0);
    fields->addWidget(DtpDueDate, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("วันที่เสร็จสิ้น"), this), 1, 2);
    fields->addWidget(DtpCompleteDate, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("ประเภทงาน"), this), 1, 4);
    fields->addWidget(CboPlanType, 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("สถานะ"), this), 1, 6);
    fields->addWidget(CboPlanStatus, 1, 7);
    // Column 8 holds no widget; it takes the spare width so that the fields stay together at the
    // left.
    fields->setColumnStretch(8, 1);

    Navigator = new QWidget(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    NavFirst = navButton(QStringLiteral("|◀"), QStringLiteral("NavFirst"),
                         QStringLiteral("รายการแรก"), Navigator);
    NavPrior = navButton(QStringLiteral("◀"), QStringLiteral("NavPrior"),
                         QStringLiteral("รายการก่อนหน้า"), Navigator);
    NavNext = navButton(QStringLiteral("▶"), QStringLiteral("NavNext"),
                        QStringLiteral("รายการถัดไป"), Navigator);
    NavLast = navButton(QStringLiteral("▶|"), QStringLiteral("NavLast"),
                        QStringLiteral("รายการสุดท้าย"), Navigator);
    NavDelete = navButton(QStringLiteral("−"), QStringLiteral("NavDelete"),
                          QStringLiteral("ลบรายการ"), Navigator);
    auto* nav = new QHBoxLayout(Navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    for (QToolButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavDelete})
        nav->addWidget(b);
    nav->addStretch(1);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The model gets all the fields, including plan_detail_id, plan_id and doc_no, for which no
    // column is added below. storePlan reads plan_detail_id from the model, so a field without a
    // column is still needed.
    cxGrid1->model()->setFields(kLineFields, lineTypes());
    const QString qtyFormat = QStringLiteral(",0.00;-,0.00");
    // Columns are looked up by field name, so their order here is free and need not follow
    // kLineFields. Only the fields passed as editable can be typed into; product and customer
    // change through the double-click dialogs.
    auto addColumn = [this](const QString& caption, const QString& field, const QString& format,
                            bool editable, int width = 0, bool focusable = true) {
        GridColumn c;
        c.caption = caption;
        c.field = field;
        c.format = format;
        c.editable = editable;
        c.width = width;
        c.focusable = focusable;
        cxGrid1->addColumn(c);
    };
    addColumn("รหัสสินค้า", "item_code", {}, false);
    // The product's name and unit are shown only: Enter and Tab pass over them.
    addColumn("ชื่อสินค้า", "item_name", {}, false, 260, false);
    addColumn("หน่วยนับ", "item_unit", {}, false, 0, false);
    addColumn("รหัสลูกหนี้", "arcode", {}, false);
    addColumn("ชื่อลูกหนี้", "arcode_name", {}, false, 220);
    addColumn("จำนวนสั่ง", "item_order_qty", qtyFormat, true);
    addColumn("InStock", "item_stock_qty", qtyFormat, true);
    addColumn("ส่งแล้ว", "item_deliver_qty", qtyFormat, true);
    addColumn("ผลิตเพิ่ม", "item_remain_qty", qtyFormat, true);
    addColumn("กำหนดส่ง", "item_duedate", {}, true);
    addColumn("สถานะ", "item_status", {}, true);
    cxGrid1->setEnterMovesToNextCell(true);
    cxGrid1->view()->horizontalHeader()->setSectionsMovable(false);

    BtnSave = button(QStringLiteral("บันทึก"), QStringLiteral("BtnSave"), this);
    BtnCancel = button(QStringLiteral("ยกเลิก"), QStringLiteral("BtnCancel"), this);
    BtnDelete = button(QStringLiteral("ลบ"), QStringLiteral("BtnDelete"), this);
    BtnPrint = button(QStringLiteral("พิมพ์"), QStringLiteral("BtnPrint"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnSave, BtnCancel, BtnDelete, BtnPrint})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(fields);
    body->addWidget(Navigator);
    body->addWidget(cxGrid1, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(1180, 620);

    connect(BtnAdd, &QPushButton::clicked, this, &TMenufacPlanEntryForm::BtnAddClick);
    connect(BtnSave, &QPushButton::clicked, this, &TMenufacPlanEntryForm::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDelete, &QPushButton::clicked, this, &TMenufacPlanEntryForm::BtnDeleteClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TMenufacPlanEntryForm::BtnPrintClick);
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this,
            &TMenufacPlanEntryForm::cxGrid1DBTableView1CellDblClick);
    // The navigation buttons check the row count themselves, so on an empty grid they do nothing.
    connect(NavFirst, &QToolButton::clicked, this, [this] {
        if (cxGrid1->rowCount() > 0)
            cxGrid1->setCurrentRow(0);
    });
    connect(NavPrior, &QToolButton::clicked, this, [this] {
        if (cxGrid1->currentRow() > 0)
            cxGrid1->setCurrentRow(cxGrid1->currentRow() - 1);
    });
    // With three rows and row 2 current, 2 + 1 < 3 is false and the selection stays on the last
    // row. With no current row (-1) and rows present, the first row is chosen.
    connect(NavNext, &QToolButton::clicked, this, [this] {
        if (cxGrid1->currentRow() + 1 < cxGrid1->rowCount())
            cxGrid1->setCurrentRow(cxGrid1->currentRow() + 1);
    });
    connect(NavLast, &QToolButton::clicked, this, [this] {
        if (cxGrid1->rowCount() > 0)
            cxGrid1->setCurrentRow(cxGrid1->rowCount() - 1);
    });
    // Takes the line out of the working set only. Its row in the database goes when the plan is
    // saved, because storePlan then misses its id in the grid; cancelling the form leaves it
    // stored.
    connect(NavDelete, &QToolButton::clicked, this, [this] {
        // The open editor is finished first, while the row it belongs to still exists.
        commitGridEdit();
        const int row = cxGrid1->currentRow();
        if (row >= 0)
            cxGrid1->model()->removeRowAt(row);
    });

    // The message is kept and shown after the block, so that BusyScope has ended before a message
    // box waits for the user. Saving and deleting follow the same pattern.
    QString failure;
    {
        BusyScope busy;
        try {
            Connection& c = dataModule->reportConnection;
            // All four tables share one try block, so the first failure skips the rest. The form
            // still opens, with the boxes after that point left unfilled.
            fillCodeBox(CboPlanStatus,
                        loadCodeTable(c, "zm_plan_status", "plan_status_id", "plan_status_name"));
            fillCodeBox(CboPlanType,
                        loadCodeTable(c, "zm_plan_type", "zm_plan_type_id", "zm_plan_type_name"));
            fillCodeBox(CboPiority, loadCodeTable(c, "zm_plan_piority", "zm_plan_piority_id",
                                                  "zm_plan_piority_name"));
            // Kept in a member as well as given to the grid, where it turns the numeric
            // item_status into its name for display.
            itemStatuses_ = loadCodeTable(c, "zm_plan_item_status", "plan_item_status_id",
                                          "plan_item_status_name");
            cxGrid1->setColumnLookup(QStringLiteral("item_status"), itemStatuses_);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

TMenufacPlanEntryForm::~TMenufacPlanEntryForm() = default;

// For a new plan this is only the offered number until the save succeeds; BtnSaveClick then puts
// the stored one into the field.
QString TMenufacPlanEntryForm::docNo() const {
    return TxtDocNo->text();
}

// Hands out the grid's live working set, not a copy, so a change made through it is what the next
// save writes.
GridModel* TMenufacPlanEntryForm::lines() const {
    return cxGrid1->model();
}

// Prepares an empty plan without touching the database. The given number is shown as an offer, and
// storePlan takes the real one. The creation user and time are fixed here, when the form is
// opened, and not when the plan is saved.
void TMenufacPlanEntryForm::OpenNew(const QString& docNo) {
    const QDate today = QDate::currentDate();
    header_ = PlanHeader{};
    header_.docNo = docNo;
    header_.planDate = header_.dueDate = header_.completeDate = today;
    header_.status = header_.type = header_.piority = 1;
    header_.createdUser = dataModule->userName;
    header_.createdDatetime = QDateTime::currentDateTime();
    isNew_ = true;
    // Must be emptied together with the grid. Ids left over from another plan would be missing
    // from the grid, and storePlan would delete those rows.
    storedLines_.clear();
    cxGrid1->model()->clear();
    showHeader();
    // There is nothing stored to delete yet; BtnDeleteClick checks isNew_ as well.
    BtnDelete->setEnabled(false);
}

// Reads the header and then the lines, and throws when no plan has this number, so the caller must
// catch. Edit_Data in the plan list does so and does not show the form.
void TMenufacPlanEntryForm::OpenExisting(const QString& docNo) {
    QSqlQuery q = runSql(dataModule->reportConnection, "select * from zm_plan where doc_no = :docx",
                         {{":docx", docNo}});
    if (!q.next())
        throw std::runtime_error(("ไม่พบแผนการผลิต " + docNo).toStdString());
    // Filled as a local and assigned to header_ only after loadLines has returned, so a failing
    // lines query leaves the form's header and isNew_ as they were.
    PlanHeader h;
    h.planId = q.value("plan_id");
    h.docNo = q.value("doc_no").toString();
    h.planDate = q.value("plan_date").toDate();
    h.dueDate = q.value("plan_due_date").toDate();
    h.completeDate = q.value("plan_complete_date").toDate();
    h.status = q.value("plan_status").toInt();
    h.type = q.value("plan_type").toInt();
    h.piority = q.value("piority").toInt();
    h.createdUser = q.value("created_user").toString();
    h.createdDatetime = q.value("created_datetime").toDateTime();
    h.lastUpdatedUser = q.value("last_updated_user").toString();
    h.lastUpdatedDatetime = q.value("last_updated_datetime").toDateTime();
    loadLines(h.docNo);
    header_ = h;
    isNew_ = false;
    showHeader();
    BtnDelete->setEnabled(true);
}

// Builds two copies of the stored lines from one pass: the rows the user edits, and storedLines_,
// the untouched state that storePlan compares them with. Both hold identical converted values, so
// a line nobody edits compares equal.
void TMenufacPlanEntryForm::loadLines(const QString& docNo) {
    QSqlQuery q = runSql(dataModule->reportConnection,
                         "select * from zm_plan_detail where doc_no= :docx order by plan_detail_id",
                         {{":docx", docNo}});
    QVector<QVariantList> rows;
    QHash<qlonglong, QVariantList> stored;
    while (q.next()) {
        QVariantList r;
        // Values are added in kLineFields order, which is the order the model expects in a row and
        // the order that the comparison in storePlan relies on.
        for (const QString& f : kLineFields) {
            const QVariant v = q.value(f);
            if (kQuantityFields.contains(f))
                r << quantityText(v);
            else if (f == "item_duedate")
                r << QVariant(v.toDate());
            else if (f == "plan_detail_id" || f == "plan_id" || f == "item_status")
                r << (v.isNull() ? QVariant() : QVariant(v.toLongLong()));
            else
                r << QVariant(v.toString());
        }
        // Position 0 is plan_detail_id, the first name in kLineFields. Moving that name would key
        // the hash by another column.
        stored.insert(r.at(0).toLongLong(), r);
        rows.append(r);
    }
    // The members change only after the whole result has been read, so an exception in the loop
    // leaves the old lines and the old storedLines_ matching each other.
    cxGrid1->model()->setRows(std::move(rows));
    storedLines_ = std::move(stored);
}

// Copies header_ into the widgets. Changes made there afterwards come back only through
// readHeader.
void TMenufacPlanEntryForm::showHeader() {
    TxtDocNo->setText(header_.docNo);
    // QDateEdit ignores an invalid date, such as one from a NULL column, and keeps the date it was
    // showing.
    DtpPlanDate->setDate(header_.planDate);
    DtpDueDate->setDate(header_.dueDate);
    DtpCompleteDate->setDate(header_.completeDate);
    selectCode(CboPlanStatus, header_.status);
    selectCode(CboPlanType, header_.type);
    selectCode(CboPiority, header_.piority);
}

// Takes back only what the user can change. The plan id, the number and the creation fields have
// no editable widget and keep their values in header_.
void TMenufacPlanEntryForm::readHeader() {
    header_.planDate = DtpPlanDate->date();
    header_.dueDate = DtpDueDate->date();
    header_.completeDate = DtpCompleteDate->date();
    header_.status = chosenCode(CboPlanStatus);
    header_.type = chosenCode(CboPlanType);
    header_.piority = chosenCode(CboPiority);
}

void TMenufacPlanEntryForm::commitGridEdit() {
    // A cell being typed into belongs to the working set before anything
    // else happens to it.
    QTableView* view = cxGrid1->view();
    // For an index being edited, Qt returns the open editor here; without one there is nothing to
    // finish.
    if (QWidget* editor = view->indexWidget(view->currentIndex())) {
        // The value is committed before the editor closes, since closing alone would drop the
        // typed text. NoHint keeps the view from opening an editor on a neighbouring cell.
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Asks for product, customer and quantities in turn. Leaving any of the three dialogs returns
// before the grid is touched, so a half-answered line is never added.
void TMenufacPlanEntryForm::BtnAddClick() {
    commitGridEdit();

    TFindBCItemsForm items(this);
    if (runModal(items) != QDialog::Accepted || !items.picked())
        return;
    TFindBCARCodeForm customers(this);
    if (runModal(customers) != QDialog::Accepted || !customers.picked())
        return;
    TMenufacPlanDetailItemForm quantities(this);
    if (runModal(quantities) != QDialog::Accepted)
        return;

    // The answers are read from pickedPlanProduct, pickedPlanCustomer and editedPlanLine, not from
    // the dialog objects. The line gets no plan_detail_id, and that missing id is what makes
    // storePlan insert it.
    QVariantHash line;
    line.insert("doc_no", docNo());
    line.insert("item_code", pickedPlanProduct.code);
    line.insert("item_name", pickedPlanProduct.name);
    line.insert("item_unit", pickedPlanProduct.unit);
    line.insert("arcode", pickedPlanCustomer.code);
    line.insert("arcode_name", pickedPlanCustomer.name);
    // The whole number from the dialog becomes text in the working set's form, so an order of 5 is
    // kept as "5.0000".
    line.insert("item_order_qty", Money::fromInt(editedPlanLine.orderQty).toString());
    line.insert("item_stock_qty", Money::fromInt(editedPlanLine.inStockQty).toString());
    line.insert("item_deliver_qty", Money::fromInt(editedPlanLine.sentQty).toString());
    line.insert("item_remain_qty", Money::fromInt(editedPlanLine.producedQty).toString());
    line.insert("item_duedate", editedPlanLine.dueDate.date());
    line.insert("item_status", qlonglong(editedPlanLine.status));
    const int row = cxGrid1->model()->appendRecord(line);
    cxGrid1->setCurrentRow(row);
}

// Takes an existing line through the same three dialogs as BtnAddClick, each starting from the
// line's present values. The line is changed only after the last one is accepted, so cancelling
// midway leaves it whole.
void TMenufacPlanEntryForm::cxGrid1DBTableView1CellDblClick(int row) {
    GridModel* m = cxGrid1->model();
    if (row < 0 || row >= m->rowCount())
        return;
    commitGridEdit();

    TFindBCItemsForm items(this);
    items.setPreferredCode(m->value(row, "item_code").toString());
    if (runModal(items) != QDialog::Accepted || !items.picked())
        return;
    TFindBCARCodeForm customers(this);
    customers.setPreferredCode(m->value(row, "arcode").toString());
    if (runModal(customers) != QDialog::Accepted || !customers.picked())
        return;
    TMenufacPlanDetailItemForm quantities(this);
    // The quantities dialog works in whole numbers, so the text is rounded on the way in:
    // "12.0000" is offered as 12 and, if accepted unchanged, returns as "12.0000".
    auto whole = [&](const char* field) {
        return Money::fromVariant(m->value(row, field)).roundToWhole();
    };
    quantities.setValues(whole("item_order_qty"), whole("item_stock_qty"),
                         whole("item_deliver_qty"), whole("item_remain_qty"),
                         m->value(row, "item_duedate").toDate(),
                         m->value(row, "item_status").toInt());
    if (runModal(quantities) != QDialog::Accepted)
        return;

    // plan_detail_id is left alone, so a stored line is updated in place and a line not yet saved
    // is still inserted.
    m->setValue(row, "item_code", pickedPlanProduct.code);
    m->setValue(row, "item_name", pickedPlanProduct.name);
    m->setValue(row, "item_unit", pickedPlanProduct.unit);
    m->setValue(row, "arcode", pickedPlanCustomer.code);
    m->setValue(row, "arcode_name", pickedPlanCustomer.name);
    m->setValue(row, "item_order_qty", Money::fromInt(editedPlanLine.orderQty).toString());
    m->setValue(row, "item_stock_qty", Money::fromInt(editedPlanLine.inStockQty).toString());
    m->setValue(row, "item_deliver_qty", Money::fromInt(editedPlanLine.sentQty).toString());
    m->setValue(row, "item_remain_qty", Money::fromInt(editedPlanLine.producedQty).toString());
    m->setValue(row, "item_duedate", editedPlanLine.dueDate.date());
    // Stored as qlonglong, the type loadLines uses for this field, so that an unchanged status
    // compares equal in storePlan.
    m->setValue(row, "item_status", qlonglong(editedPlanLine.status));
}

// Writes header and lines and returns the number the plan is stored under. It neither begins nor
// commits a transaction: the caller must have one open, and a failure leaves as an exception. The
// text in prefix tells the caller what to put before the error message.
QString TMenufacPlanEntryForm::storePlan(QString* prefix) {
    Connection& c = dataModule->reportConnection;
    prefix->clear();

    // The counter row is locked first, by every save: a new plan's number is
    // read under the lock, so a planner who saves at the same moment waits
    // here and then reads the number after ours. The lock is the first
    // statement of the transaction, so the number read after it is the
    // latest one committed.
    runSql(c, "select last_no from serials where serial_kind = 1 for update");
    // For an opened plan these two already hold the stored values; for a new plan both are
    // replaced below.
    QString number = header_.docNo;
    QVariant planId = header_.planId;
    if (isNew_) {
        // The number offered in header_.docNo is not used here. If another planner has saved since
        // this form was opened, the offered number may be gone, and this call gives the one that
        // is valid under the lock.
        QSqlQuery q = runSql(c, "select get_serial(1)");
        number = q.next() ? q.value(0).toString() : QString();
        runSql(c,
               "insert into zm_plan (doc_no, plan_date, plan_due_date, plan_complete_date, "
               "plan_status, plan_type, piority, created_user, created_datetime, "
               "last_updated_user, last_updated_datetime) values (:doc_no, :plan_date, "
               ":plan_due_date, :plan_complete_date, :plan_status, :plan_type, :piority, "
               ":created_user, :created_datetime, :last_updated_user, :last_updated_datetime)",
               {{":doc_no", number},
                {":plan_date", header_.planDate},
                {":plan_due_date", header_.dueDate},
                {":plan_complete_date", header_.completeDate},
                {":plan_status", header_.status},
                {":plan_type", header_.type},
                {":piority", header_.piority},
                {":created_user", header_.createdUser},
                {":created_datetime", header_.createdDatetime},
                {":last_updated_user", header_.lastUpdatedUser},
                {":last_updated_datetime", header_.lastUpdatedDatetime}});
        // The insert does not name plan_id, so the value is read back through the number just
        // stored. Every line written below needs it.
        QSqlQuery id =
            runSql(c, "select plan_id from zm_plan where doc_no = :doc_no", {{":doc_no", number}});
        planId = id.next() ? id.value(0) : QVariant();
    } else {
        // A plan deleted from another workstation since it was opened is not
        // brought back as lines without a header.
        QSqlQuery still =
            runSql(c, "select plan_id from zm_plan where plan_id = :plan_id for update",
                   {{":plan_id", header_.planId}});
        if (!still.next())
            throw std::runtime_error(("ไม่พบแผนการผลิต " + number).toStdString());
        // Leaves doc_no, created_user and created_datetime out, so an edit does not alter the
        // plan's number or who made it.
        runSql(c,
               "update zm_plan set plan_date = :plan_date, plan_due_date = :plan_due_date, "
               "plan_complete_date = :plan_complete_date, plan_status = :plan_status, "
               "plan_type = :plan_type, piority = :piority, "
               "last_updated_user = :last_updated_user, "
               "last_updated_datetime = :last_updated_datetime where plan_id = :plan_id",
               {{":plan_date", header_.planDate},
                {":plan_due_date", header_.dueDate},
                {":plan_complete_date", header_.completeDate},
                {":plan_status", header_.status},
                {":plan_type", header_.type},
                {":piority", header_.piority},
                {":last_updated_user", header_.lastUpdatedUser},
                {":last_updated_datetime", header_.lastUpdatedDatetime},
                {":plan_id", header_.planId}});
    }

    // The lines: removed ones first, then the changed and the new ones.
    const GridModel* m = cxGrid1->model();
    // Collects the ids still in the grid; stored ids not among them were removed by the user. With
    // 11, 12 and 13 loaded and 12 removed, kept holds 11 and 13, and only 12 is deleted. New lines
    // have no id and play no part.
    QSet<qlonglong> kept;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant id = m->value(r, "plan_detail_id");
        if (!id.isNull())
            kept.insert(id.toLongLong());
    }
    for (auto it = storedLines_.cbegin(); it != storedLines_.cend(); ++it) {
        if (!kept.contains(it.key()))
            runSql(c, "delete from zm_plan_detail where plan_detail_id = :plan_detail_id",
                   {{":plan_detail_id", it.key()}});
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        SqlParams p;
        // The parameter names are the field names with a colon in front, so the names in
        // kWrittenFields must match the placeholders in both statements below.
        for (const QString& f : kWrittenFields) {
            if (kQuantityFields.contains(f))
                p.insert(':' + f, quantityOf(m, r, f));
            else if (f == "item_duedate")
                p.insert(':' + f, m->value(r, f).toDate());
            else if (f == "item_status")
                p.insert(':' + f, m->value(r, f).toLongLong());
            else
                p.insert(':' + f, m->value(r, f).toString());
        }
        // Number and id come from this save and not from the grid row, because a line added to a
        // new plan still carries the number that was only offered.
        p.insert(":doc_no", number);
        p.insert(":plan_id", planId);
        const QVariant id = m->value(r, "plan_detail_id");
        if (id.isNull()) {
            runSql(c,
                   "insert into zm_plan_detail (plan_id, doc_no, item_code, item_name, item_unit, "
                   "arcode, arcode_name, item_order_qty, item_stock_qty, item_deliver_qty, "
                   "item_remain_qty, item_duedate, item_status) values (:plan_id, :doc_no, "
                   ":item_code, :item_name, :item_unit, :arcode, :arcode_name, :item_order_qty, "
                   ":item_stock_qty, :item_deliver_qty, :item_remain_qty, :item_duedate, "
                   ":item_status)",
                   p);
            continue;
        }
        // Compares the whole row with its loaded state, so a save sends updates only for lines
        // that differ. This depends on edits keeping the types and text forms that loadLines
        // produced.
        if (m->row(r) == storedLines_.value(id.toLongLong()))
            continue;
        // Bound only now, since the insert statement has no such placeholder.
        p.insert(":plan_detail_id", id);
        runSql(c,
               "update zm_plan_detail set plan_id = :plan_id, doc_no = :doc_no, "
               "item_code = :item_code, item_name = :item_name, item_unit = :item_unit, "
               "arcode = :arcode, arcode_name = :arcode_name, item_order_qty = :item_order_qty, "
               "item_stock_qty = :item_stock_qty, item_deliver_qty = :item_deliver_qty, "
               "item_remain_qty = :item_remain_qty, item_duedate = :item_duedate, "
               "item_status = :item_status where plan_detail_id = :plan_detail_id",
               p);
    }

    // Every save advances the plan-number counter, of a new plan or not.
    *prefix = QStringLiteral("Error");
    runSql(c, "call set_serial(1)");
    return number;
}

// Confirms, stores the plan in one transaction and closes the form on success. After a failure the
// form stays open with the user's lines and header entries, so the save can be tried again.
void TMenufacPlanEntryForm::BtnSaveClick() {
    // Done before the rows are counted and read, so that a value still being typed is part of what
    // is saved.
    commitGridEdit();
    // A plan without lines is refused, so removing every line and saving cannot empty a stored
    // plan.
    if (cxGrid1->model()->rowCount() == 0) {
        showWarning(QStringLiteral("รายการต้องมากกว่า 1 "));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืนยันการบันทึก")))
        return;

    readHeader();
    // Copied after readHeader, so going back to it after a failure undoes only the update stamps
    // below and keeps what the user entered.
    const PlanHeader before = header_;
    header_.lastUpdatedUser = dataModule->userName;
    header_.lastUpdatedDatetime = QDateTime::currentDateTime();

    QString failure;
    QString saved;
    {
        BusyScope busy;
        QString prefix;
        try {
            // Every statement of storePlan runs inside this transaction on the same connection. An
            // exception skips the commit, so header, lines and counter change together or not at
            // all.
            ScopedTransaction tx(dataModule->reportConnection);
            saved = storePlan(&prefix);
            prefix = QString();
            tx.commit();
        } catch (const std::exception& e) {
            failure = prefix + errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        // Nothing was stored: the screen goes on with the plan as it was.
        header_ = before;
        showError(failure);
        return;
    }
    header_.docNo = saved;
    TxtDocNo->setText(saved);
    showInfo(QStringLiteral("บันทึกสำเร็จ"));
    accept();
}

// Deletes the stored plan, whatever is unsaved on the screen. The lines go by plan number and the
// header by plan id, in one transaction, so a failure of the second statement does not leave a
// header without its lines.
void TMenufacPlanEntryForm::BtnDeleteClick() {
    if (isNew_)
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการลบ")))
        return;

    QString failure;
    {
        BusyScope busy;
        // The lines' failure is shown as the shared runner shows it.
        QString prefix = QStringLiteral("Error");
        try {
            ScopedTransaction tx(dataModule->reportConnection);
            runSql(dataModule->reportConnection, "delete from zm_plan_detail where doc_no = :doc_no",
                   {{":doc_no", docNo()}});
            // From here on a failure concerns the header or the commit, and its message is shown
            // without the prefix.
            prefix.clear();
            runSql(dataModule->reportConnection, "delete from zm_plan where plan_id = :plan_id",
                   {{":plan_id", header_.planId}});
            tx.commit();
        } catch (const std::exception& e) {
            failure = prefix + errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    showInfo(QStringLiteral("ลบสำเร็จ"));
    accept();
}

void TMenufacPlanEntryForm::BtnPrintClick() {
    commitGridEdit();
    printPlan(this, header_.planId);
}

} // namespace zm
