/*
 * Edits one production plan, a header with its lines, as a working set in memory. openNewPlan or
 * openStoredPlan fills header_, the fields and the line grid, then takes a snapshot that
 * hasUnsavedWork compares against. Adding, editing and removing lines change the grid's model
 * alone; the database is written when save() hands the header, the current rows and the rows as
 * loaded to PlanSave, or when deletePlan() runs PlanDelete. Methods that use the lines first call
 * commitGridEdit(), so that a cell still being typed into is counted.
 */
#include "PlanEntryDialog.h"

#include "PlanCodeTables.h"
#include "PlanCustomerPicker.h"
#include "PlanDelete.h"
#include "PlanLineDialog.h"
#include "PlanProductPicker.h"
#include "PlanReport.h"

#include "core/DocNumbers.h"
#include "core/Money.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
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
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zm {

namespace {

// Builds one type for each entry of planLineFields(), in the same order, because setFields
// receives the two lists side by side. A new field that none of the tests names becomes a string.
QList<QMetaType> lineTypes() {
    QList<QMetaType> t;
    for (const QString& f : planLineFields()) {
        if (f == "plan_detail_id" || f == "plan_id" || f == "item_status")
            t << QMetaType(QMetaType::LongLong);
        else if (planQuantityFields().contains(f))
            // Exact four-decimal text: numbers to the grid, which formats
            // them and keeps what is typed into them as exact text too.
            t << GridModel::decimalType();
        else if (f == "item_duedate")
            t << QMetaType(QMetaType::QDate);
        else
            t << QMetaType(QMetaType::QString);
    }
    return t;
}

// The picked product and customer and the quantities dialog's figures, as
// the fields of a line: what adding a line and editing one both write.
QVariantHash pickedLine(const PickedCodeName& product, const PickedCodeName& customer,
                        const PlanLineDialog& quantities) {
    const EditedPlanLine& editedPlanLine = quantities.edited;
    const PlanLineDialog::Quantities& q = quantities.quantities();
    // The quantities go in as exact text to suit the decimal columns. doc_no, plan_id and
    // plan_detail_id are left out on purpose of use: addLine sets the number itself, and editLine
    // must not overwrite what ties the row to its stored record.
    return {
        {"item_code", product.code},
        {"item_name", product.name},
        {"item_unit", product.unit},
        {"arcode", customer.code},
        {"arcode_name", customer.name},
        {"item_order_qty", q.order.toString()},
        {"item_stock_qty", q.inStock.toString()},
        {"item_deliver_qty", q.sent.toString()},
        {"item_remain_qty", q.produced.toString()},
        {"item_duedate", editedPlanLine.dueDate.date()},
        {"item_status", qlonglong(editedPlanLine.status)},
    };
}

QComboBox* codeBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. Enter is
    // needed here for walking through the grid's cells.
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

PlanEntryDialog::PlanEntryDialog(QWidget* parent) : UnsavedWorkDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanEntryForm"));
    setWindowTitle(QStringLiteral("แผนการผลิต"));

    headerStrip = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    addLineButton = button(QStringLiteral("เพิ่ม"), QStringLiteral("BtnAdd"), headerStrip);
    headerStrip->addWidget(addLineButton);

    planNumberEdit = new QLineEdit(this);
    planNumberEdit->setObjectName(QStringLiteral("TxtDocNo"));
    planNumberEdit->setReadOnly(true);
    planNumberEdit->setFocusPolicy(Qt::ClickFocus); // read-only: Tab passes it by
    findPlanButton = navButton(QStringLiteral("…"), QStringLiteral("BtnFindDoc"), QString(), this);
    findPlanButton->setFocusPolicy(Qt::NoFocus);
    planDateEdit = makeDateField(QStringLiteral("DtpPlanDate"), this);
    urgencyBox = codeBox(QStringLiteral("CboPiority"), this);
    dueDateEdit = makeDateField(QStringLiteral("DtpDueDate"), this);
    completeDateEdit = makeDateField(QStringLiteral("DtpCompleteDate"), this);
    planTypeBox = codeBox(QStringLiteral("CboPlanType"), this);
    statusBox = codeBox(QStringLiteral("CboPlanStatus"), this);

    auto* fields = new QGridLayout;
    auto* docRow = new QHBoxLayout;
    docRow->setSpacing(2);
    docRow->addWidget(planNumberEdit, 1);
    docRow->addWidget(findPlanButton);
    fields->addWidget(new QLabel(QStringLiteral("รหัสแผน"), this), 0, 0);
    fields->addLayout(docRow, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("วันที่"), this), 0, 2);
    fields->addWidget(planDateEdit, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("ความเร่งด่วน"), this), 0, 4);
    fields->addWidget(urgencyBox, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("กำหนดเสร็จ"), this), 1, 0);
    fields->addWidget(dueDateEdit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("วันที่เสร็จสิ้น"), this), 1, 2);
    fields->addWidget(completeDateEdit, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("ประเภทงาน"), this), 1, 4);
    fields->addWidget(planTypeBox, 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("สถานะ"), this), 1, 6);
    fields->addWidget(statusBox, 1, 7);
    // The fields occupy columns 0 to 7. The empty column 8 takes the spare width, so the fields
    // stay together at the left when the window grows.
    fields->setColumnStretch(8, 1);

    lineNavigator = new QWidget(this);
    lineNavigator->setObjectName(QStringLiteral("Navigator"));
    firstLineButton = navButton(QStringLiteral("|◀"), QStringLiteral("NavFirst"),
                                QStringLiteral("รายการแรก"), lineNavigator);
    previousLineButton = navButton(QStringLiteral("◀"), QStringLiteral("NavPrior"),
                                   QStringLiteral("รายการก่อนหน้า"), lineNavigator);
    nextLineButton = navButton(QStringLiteral("▶"), QStringLiteral("NavNext"),
                               QStringLiteral("รายการถัดไป"), lineNavigator);
    lastLineButton = navButton(QStringLiteral("▶|"), QStringLiteral("NavLast"),
                               QStringLiteral("รายการสุดท้าย"), lineNavigator);
    removeLineButton = navButton(QStringLiteral("−"), QStringLiteral("NavDelete"),
                                 QStringLiteral("ลบรายการ"), lineNavigator);
    auto* nav = new QHBoxLayout(lineNavigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    for (QToolButton* b :
         {firstLineButton, previousLineButton, nextLineButton, lastLineButton, removeLineButton})
        nav->addWidget(b);
    nav->addStretch(1);

    lineGrid = new DataGrid(this);
    lineGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The model gets the whole field list before any column exists. plan_detail_id and plan_id
    // have no column below, yet they travel in each row and come back when the plan is saved.
    lineGrid->model()->setFields(planLineFields(), lineTypes());
    // Thousands separators and two decimals, with a second pattern for negative values: 1234.5
    // shows as 1,234.50 and -1234.5 as -1,234.50. This concerns the display, the model keeps its
    // exact text.
    const QString qtyFormat = QStringLiteral(",0.00;-,0.00");
    auto addColumn = [this](const QString& caption, const QString& field, const QString& format,
                            bool editable, int width = 0, bool focusable = true) {
        GridColumn c;
        c.caption = caption;
        c.field = field;
        c.format = format;
        c.editable = editable;
        c.width = width;
        c.focusable = focusable;
        lineGrid->addColumn(c);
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
    lineGrid->setEnterMovesToNextCell(true);
    lineGrid->view()->horizontalHeader()->setSectionsMovable(false);

    saveButton = button(QStringLiteral("บันทึก"), QStringLiteral("BtnSave"), this);
    cancelButton = button(QStringLiteral("ยกเลิก"), QStringLiteral("BtnCancel"), this);
    deleteButton = button(QStringLiteral("ลบ"), QStringLiteral("BtnDelete"), this);
    printButton = button(QStringLiteral("พิมพ์"), QStringLiteral("BtnPrint"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {saveButton, cancelButton, deleteButton, printButton})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(headerStrip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(fields);
    body->addWidget(lineNavigator);
    body->addWidget(lineGrid, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(1180, 620);

    connect(addLineButton, &QPushButton::clicked, this, &PlanEntryDialog::addLine);
    connect(saveButton, &QPushButton::clicked, this, &PlanEntryDialog::save);
    // reject is virtual, so this click arrives in PlanEntryDialog::reject, which commits the open
    // cell before the base class takes over.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(deleteButton, &QPushButton::clicked, this, &PlanEntryDialog::deletePlan);
    connect(printButton, &QPushButton::clicked, this, &PlanEntryDialog::print);
    connect(lineGrid, &DataGrid::rowDoubleClicked, this, &PlanEntryDialog::editLine);
    connect(firstLineButton, &QToolButton::clicked, this, [this] {
        if (lineGrid->rowCount() > 0)
            lineGrid->setCurrentRow(0);
    });
    // Row 0 has nothing before it and stays current. The test also covers an empty grid, where no
    // row is current.
    connect(previousLineButton, &QToolButton::clicked, this, [this] {
        if (lineGrid->currentRow() > 0)
            lineGrid->setCurrentRow(lineGrid->currentRow() - 1);
    });
    // With three lines and row 2 current, 2 + 1 is not below 3, so the last line stays current.
    connect(nextLineButton, &QToolButton::clicked, this, [this] {
        if (lineGrid->currentRow() + 1 < lineGrid->rowCount())
            lineGrid->setCurrentRow(lineGrid->currentRow() + 1);
    });
    connect(lastLineButton, &QToolButton::clicked, this, [this] {
        if (lineGrid->rowCount() > 0)
            lineGrid->setCurrentRow(lineGrid->rowCount() - 1);
    });
    // Takes the line out of the model only. storedLines_ still holds a line that was loaded from
    // the database, so the save request carries both the remaining rows and the removed one's
    // stored state.
    connect(removeLineButton, &QToolButton::clicked, this, [this] {
        commitGridEdit();
        const int row = lineGrid->currentRow();
        if (row >= 0)
            lineGrid->model()->removeRowAt(row);
    });

    // The text is kept and shown after the block, when BusyScope has ended, so the box does not
    // appear under a busy pointer. The tables are read in sequence: a failure leaves the later
    // lists unfilled, and the dialog is still built.
    QString failure;
    {
        BusyScope busy;
        try {
            Connection& c = dataModule->reportConnection;
            // Kept as a member because addLine and editLine pass the list on to the quantities
            // dialog.
            planStatuses_ =
                loadCodeTable(c, "zm_plan_status", "plan_status_id", "plan_status_name");
            fillCodeBox(statusBox, *planStatuses_);
            fillCodeBox(planTypeBox,
                        loadCodeTable(c, "zm_plan_type", "zm_plan_type_id", "zm_plan_type_name"));
            fillCodeBox(urgencyBox, loadCodeTable(c, "zm_plan_piority", "zm_plan_piority_id",
                                                  "zm_plan_piority_name"));
            lineGrid->setColumnLookup(QStringLiteral("item_status"),
                                      loadCodeTable(c, "zm_plan_item_status", "plan_item_status_id",
                                                    "plan_item_status_name"));
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

PlanEntryDialog::~PlanEntryDialog() = default;

// Taken from the read-only field, which showHeader and save() keep in step with header_.docNo.
QString PlanEntryDialog::docNo() const {
    return planNumberEdit->text();
}

GridModel* PlanEntryDialog::lines() const {
    return lineGrid->model();
}

// Starts an empty plan under an offered number; nothing is written before save(). The fresh header
// has no planId, which is one of the things print() checks. The snapshot has to come last: taken
// before showHeader, it would make the default dates and codes look like the user's changes.
void PlanEntryDialog::openNewPlan(const QString& docNo) {
    const QDate today = QDate::currentDate();
    header_ = PlanHeader{};
    header_.docNo = docNo;
    header_.planDate = header_.dueDate = header_.completeDate = today;
    header_.status = header_.type = header_.urgency = 1;
    header_.createdUser = dataModule->userName;
    header_.createdDatetime = QDateTime::currentDateTime();
    isNew_ = true;
    // Without this, the stored lines of a plan opened earlier would go into the new plan's save
    // request.
    storedLines_.clear();
    lineGrid->model()->clear();
    showHeader();
    deleteButton->setEnabled(false);
    rememberOpenedWork();
}

// Throws when no plan has this number. The header is gathered in a local and assigned after
// loadLines, so a failure while reading either part leaves header_ and isNew_ as they were.
void PlanEntryDialog::openStoredPlan(const QString& docNo) {
    QSqlQuery q = runSql(dataModule->reportConnection, "select * from zm_plan where doc_no = :docx",
                         {{":docx", docNo}});
    if (!q.next())
        throw std::runtime_error(("ไม่พบแผนการผลิต " + docNo).toStdString());
    PlanHeader h;
    h.planId = q.value("plan_id");
    h.docNo = q.value("doc_no").toString();
    h.planDate = q.value("plan_date").toDate();
    h.dueDate = q.value("plan_due_date").toDate();
    h.completeDate = q.value("plan_complete_date").toDate();
    h.status = q.value("plan_status").toInt();
    h.type = q.value("plan_type").toInt();
    h.urgency = q.value("piority").toInt();
    h.createdUser = q.value("created_user").toString();
    h.createdDatetime = q.value("created_datetime").toDateTime();
    h.lastUpdatedUser = q.value("last_updated_user").toString();
    h.lastUpdatedDatetime = q.value("last_updated_datetime").toDateTime();
    // Uses the number as the database returned it, not the argument.
    loadLines(h.docNo);
    header_ = h;
    isNew_ = false;
    showHeader();
    deleteButton->setEnabled(true);
    rememberOpenedWork();
}

// Copies whole rows in grid order, hidden fields included, so an added, removed or changed line
// makes two snapshots differ.
QVariantList PlanEntryDialog::lineSnapshot() const {
    QVariantList work;
    const GridModel* m = lines();
    for (int r = 0; r < m->rowCount(); ++r)
        work << QVariant(m->row(r));
    return work;
}

// Fields and lines are taken together as the base for hasUnsavedWork. Call it once the screen
// shows the complete plan, since whatever changes afterwards counts as unsaved.
void PlanEntryDialog::rememberOpenedWork() {
    openedFields_.take(*this);
    openedLines_ = lineSnapshot();
}

bool PlanEntryDialog::hasUnsavedWork() const {
    // No plan has been opened yet, so there is no base to compare with and the presence of a line
    // decides.
    if (!openedLines_)
        return lines()->rowCount() > 0;
    // Contents are compared, not the fact of editing: a line added and then removed again leaves
    // nothing unsaved.
    return openedFields_.differsFrom(*this) || lineSnapshot() != *openedLines_;
}

void PlanEntryDialog::reject() {
    // A cell still being edited counts as a change.
    commitGridEdit();
    UnsavedWorkDialog::reject();
}

// Reads the lines twice over in one pass: as the rows the user edits, and as storedLines_, the
// untouched state that goes to PlanSave with them. Both are replaced after the last record was
// read, so they describe the same moment.
void PlanEntryDialog::loadLines(const QString& docNo) {
    QSqlQuery q = runSql(dataModule->reportConnection,
                         "select * from zm_plan_detail where doc_no= :docx order by plan_detail_id",
                         {{":docx", docNo}});
    QVector<QVariantList> rows;
    QHash<qlonglong, QVariantList> stored;
    while (q.next()) {
        QVariantList r;
        // The values are appended in the order of planLineFields(), which is the order the model
        // was given. A null id or status stays null instead of turning into 0, while a null text
        // becomes an empty string.
        for (const QString& f : planLineFields()) {
            const QVariant v = q.value(f);
            if (planQuantityFields().contains(f))
                r << planQuantityText(v);
            else if (f == "item_duedate")
                r << QVariant(v.toDate());
            else if (f == "plan_detail_id" || f == "plan_id" || f == "item_status")
                r << (v.isNull() ? QVariant() : QVariant(v.toLongLong()));
            else
                r << QVariant(v.toString());
        }
        // The first entry of planLineFields() serves as the key. Moving another field to the front
        // would change what the stored lines are found by, and rows sharing a key would replace
        // one another.
        stored.insert(r.at(0).toLongLong(), r);
        rows.append(r);
    }
    lineGrid->model()->setRows(std::move(rows));
    storedLines_ = std::move(stored);
}

void PlanEntryDialog::showHeader() {
    planNumberEdit->setText(header_.docNo);
    planDateEdit->setDate(header_.planDate);
    dueDateEdit->setDate(header_.dueDate);
    completeDateEdit->setDate(header_.completeDate);
    // A code the list lacks leaves its box without a chosen entry, and readHeader then reads it
    // back as 0.
    selectCode(statusBox, header_.status);
    selectCode(planTypeBox, header_.type);
    selectCode(urgencyBox, header_.urgency);
}

// Brings back the six values the user can change. The plan number, planId and the creation stamp
// are not touched and keep what opening the plan gave them.
void PlanEntryDialog::readHeader() {
    header_.planDate = planDateEdit->date();
    header_.dueDate = dueDateEdit->date();
    header_.completeDate = completeDateEdit->date();
    header_.status = chosenCode(statusBox);
    header_.type = chosenCode(planTypeBox);
    header_.urgency = chosenCode(urgencyBox);
}

void PlanEntryDialog::commitGridEdit() {
    // A cell being typed into belongs to the working set before anything
    // else happens to it.
    QTableView* view = lineGrid->view();
    // indexWidget returns the open editor of the current cell, or null when none is open, and then
    // there is nothing to do. commitData writes the typed value into the model; NoHint closes the
    // editor without opening the next cell.
    if (QWidget* editor = view->indexWidget(view->currentIndex())) {
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Asks for product, customer and quantities in turn. Leaving any of the three dialogs ends the
// method before the model is touched, so no half-filled line appears.
void PlanEntryDialog::addLine() {
    commitGridEdit();

    PlanProductPicker items(this);
    if (runModal(items) != QDialog::Accepted || !items.picked())
        return;
    PlanCustomerPicker customers(this);
    if (runModal(customers) != QDialog::Accepted || !customers.picked())
        return;
    PlanLineDialog quantities(this, planStatuses_);
    if (runModal(quantities) != QDialog::Accepted)
        return;

    QVariantHash line = pickedLine(items.choice, customers.choice, quantities);
    // The new line gets the plan number shown now, but no plan_detail_id, as it has no stored
    // record yet.
    line.insert("doc_no", docNo());
    const int row = lineGrid->model()->appendRecord(line);
    lineGrid->setCurrentRow(row);
}

// Goes through the same three dialogs as addLine, each starting from the line's present values.
// The row is changed after the last one is accepted, so cancelling midway keeps the line as it
// was.
void PlanEntryDialog::editLine(int row) {
    GridModel* m = lineGrid->model();
    if (row < 0 || row >= m->rowCount())
        return;
    // Has to precede the reads below, which would otherwise miss a figure still being typed in
    // this row.
    commitGridEdit();

    PlanProductPicker items(this);
    items.setPreferredCode(m->value(row, "item_code").toString());
    if (runModal(items) != QDialog::Accepted || !items.picked())
        return;
    PlanCustomerPicker customers(this);
    customers.setPreferredCode(m->value(row, "arcode").toString());
    if (runModal(customers) != QDialog::Accepted || !customers.picked())
        return;
    PlanLineDialog quantities(this, planStatuses_);
    // Money carries the quantity exactly from the cell into the dialog, without a detour through
    // floating point.
    auto exact = [&](const char* field) { return Money::fromVariant(m->value(row, field)); };
    quantities.setValues(exact("item_order_qty"), exact("item_stock_qty"),
                         exact("item_deliver_qty"), exact("item_remain_qty"),
                         m->value(row, "item_duedate").toDate(),
                         m->value(row, "item_status").toInt());
    if (runModal(quantities) != QDialog::Accepted)
        return;

    // Only the fields pickedLine returns are overwritten. The line keeps its plan_detail_id,
    // plan_id and doc_no and so stays tied to its stored record.
    const QVariantHash line = pickedLine(items.choice, customers.choice, quantities);
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        m->setValue(row, it.key(), it.value());
}

// Gathers everything PlanSave needs from the screen. The last-updated stamp goes into the
// request's copy alone; header_ takes it over in save() after success, so a failed save leaves the
// earlier stamp in place.
PlanSaveRequest PlanEntryDialog::saveRequest() {
    readHeader();
    PlanSaveRequest request;
    request.newPlan = isNew_;
    request.header = header_;
    request.header.lastUpdatedUser = dataModule->userName;
    request.header.lastUpdatedDatetime = QDateTime::currentDateTime();
    const GridModel* m = lineGrid->model();
    request.lines.reserve(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r)
        request.lines.append(m->row(r));
    // The rows as loaded travel beside the current ones, which gives PlanSave both states of the
    // plan.
    request.storedLines = storedLines_;
    return request;
}

void PlanEntryDialog::save() {
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { save(); }))
        return;
    // Comes before the count and the request, so the last typed cell is saved too. A plan without
    // lines is refused, even a stored one whose lines were all removed.
    commitGridEdit();
    if (lineGrid->model()->rowCount() == 0) {
        showWarning(QStringLiteral("ต้องมีรายการอย่างน้อย 1 รายการ"));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืนยันการบันทึก")))
        return;

    // Built after the question was answered, so the stamp carries the time of the consent, not of
    // the click.
    const PlanSaveRequest request = saveRequest();
    QString failure;
    PlanSaveResult saved;
    {
        BusyScope busy;
        try {
            // PostingError brings its own text to show, so it is caught first; other exceptions
            // get theirs from errorText.
            saved = PlanSave().run(request);
        } catch (const PostingError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        // Nothing was stored: the screen goes on with the plan as it was.
        showError(failure);
        return;
    }
    header_ = request.header;
    header_.docNo = saved.docNo;
    planNumberEdit->setText(saved.docNo);
    // A new plan's number shown was only offered: another planner may have
    // saved it meanwhile, and the plan went under the next one.
    QStringList gaveWay;
    // Applies to new plans only. If 0007 was offered and the plan was stored as 0008, gaveWay
    // holds 0007 and the message mentions it; with equal numbers the list stays empty.
    if (request.newPlan && !request.header.docNo.isEmpty() && request.header.docNo != saved.docNo)
        gaveWay << request.header.docNo;
    showInfo(QStringLiteral("บันทึกสำเร็จ เลขที่ ") + saved.docNo + numbersGaveWayText(gaveWay));
    accept();
}

// A new plan has no stored rows, so there is nothing to delete. The button is disabled for it as
// well, but this method can also be called directly.
void PlanEntryDialog::deletePlan() {
    if (isNew_)
        return;
    if (Posting::deferWhileOpen(this, [this] { deletePlan(); }))
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการลบ")))
        return;

    QString failure;
    {
        BusyScope busy;
        try {
            // The lines go by the plan number and the header by the planId read when the plan was
            // opened, both inside one transaction.
            PlanDelete().run({docNo(), header_.planId});
        } catch (const PostingError& e) {
            failure = e.message();
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        // The dialog stays open with the plan still on screen, so the user can try again.
        return;
    }
    showInfo(QStringLiteral("ลบสำเร็จ"));
    accept();
}

void PlanEntryDialog::print() {
    commitGridEdit();
    // The print-out reads the stored plan: a new one has nothing stored yet.
    if (isNew_ || header_.planId.isNull()) {
        showWarning(QStringLiteral("ต้องบันทึกแผนก่อนจึงจะพิมพ์ได้"));
        return;
    }
    // Only the plan_id is passed on, so changes on the screen that were not saved yet do not reach
    // the print-out.
    printPlan(this, header_.planId);
}

} // namespace zm
