/*
 * Builds one material tab of a receipt and keeps its fields, its picked order and its grid of
 * lines together. The price and the whole remaining quantity live in members beside their
 * read-only fields, which only show formatted text. An order reaches the tab through
 * loadOrderLine, which fills both the visible fields and the TabOrder that later goes into the
 * save. The grid's model takes its fields from receiptLineFields(), so a row read from it has the
 * order the save expects. Nothing here queries a database: the owning window connects the buttons
 * and passes the results in.
 */
#include "receipt/ReceiptTab.h"

#include "core/NumberFormat.h"
#include "receipt/ReceiptSave.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zm {

namespace {

// Read-only stops the clerk's typing but not setText, so the tab's setters can still fill these
// fields.
QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

} // namespace

QString ReceiptTab::objectNameFor(const char* control) const {
    // "TxtDocno" -> "TxtSandDocno": the type prefix, the tab, the field.
    const QString c = QString::fromLatin1(control);
    // A name without one of the four prefixes gets split 0 and the tab's name in front: for a tab
    // named Sand, "GroupMaterial" becomes "SandGroupMaterial".
    const int split =
        c.startsWith("Btn") || c.startsWith("Txt") || c.startsWith("Dtp") || c.startsWith("Cbo")
            ? 3
            : 0;
    return c.left(split) + config_.name + c.mid(split);
}

ReceiptTab::ReceiptTab(const ReceiptTabConfig& config, QWidget* parent)
    : QWidget(parent), config_(config) {
    setObjectName("Tab" + config_.name);

    docNumberEdit_ = new QLineEdit(this);
    refreshButton_ = new QPushButton(QStringLiteral("↻"), this);
    refreshButton_->setToolTip(QStringLiteral("เลขที่ใบรับสินค้า"));
    // The date field gets its object name here, through makeDateField, and so is absent from the
    // setObjectName calls below.
    docDateEdit_ = makeDateField(objectNameFor("DtpDocDate"), this);
    supplierCodeEdit_ = new QLineEdit(this);
    supplierButton_ = new QPushButton(QStringLiteral("..."), this);
    supplierNameEdit_ = readOnlyEdit(this);
    poNumberEdit_ = readOnlyEdit(this);
    orderButton_ = new QPushButton(QStringLiteral("..."), this);
    remarkEdit_ = readOnlyEdit(this);
    itemCodeEdit_ = readOnlyEdit(this);
    itemNameEdit_ = readOnlyEdit(this);
    remainQtyEdit_ = readOnlyEdit(this);
    remainQtyEdit_->setAlignment(Qt::AlignRight);
    unitPicker_ = new QComboBox(this);
    // The clerk cannot change the unit: it follows the order through setUnitCode.
    unitPicker_->setEnabled(false);
    priceEdit_ = readOnlyEdit(this);
    priceEdit_->setAlignment(Qt::AlignRight);
    warehouseEdit_ = readOnlyEdit(this);
    shelfEdit_ = readOnlyEdit(this);

    docNumberEdit_->setObjectName(objectNameFor("TxtDocno"));
    refreshButton_->setObjectName(objectNameFor("BtnRefreshDocno"));
    supplierCodeEdit_->setObjectName(objectNameFor("TxtApcode"));
    supplierButton_->setObjectName(objectNameFor("BtnFindAp"));
    supplierNameEdit_->setObjectName(objectNameFor("TxtApName"));
    poNumberEdit_->setObjectName(objectNameFor("TxtPONo"));
    orderButton_->setObjectName(objectNameFor("BtnFindPO"));
    remarkEdit_->setObjectName(objectNameFor("TxtRemark"));
    itemCodeEdit_->setObjectName(objectNameFor("TxtItemCode"));
    itemNameEdit_->setObjectName(objectNameFor("TxtItemName"));
    remainQtyEdit_->setObjectName(objectNameFor("TxtRemainQty"));
    unitPicker_->setObjectName(objectNameFor("CboUnit"));
    priceEdit_->setObjectName(objectNameFor("TxtPrice"));
    warehouseEdit_->setObjectName(objectNameFor("TxtWH"));
    shelfEdit_->setObjectName(objectNameFor("TxtShelf"));

    auto* head = new QGridLayout;
    int row = 0;
    auto withButton = [this](QWidget* field, QPushButton* button) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field, 1);
        box->addWidget(button);
        auto* holder = new QWidget(this);
        // Installing the layout moves the field and its button from the tab to the holder, so Qt
        // deletes them with the holder.
        holder->setLayout(box);
        return holder;
    };
    head->addWidget(new QLabel(QStringLiteral("เลขที่ใบรับสินค้า"), this), row, 0);
    head->addWidget(withButton(docNumberEdit_, refreshButton_), row, 1);
    head->addWidget(new QLabel(QStringLiteral("วันที่ออกเอกสาร"), this), row, 2);
    head->addWidget(docDateEdit_, row, 3);
    ++row;
    head->addWidget(new QLabel(QStringLiteral("รหัสเจ้าหนี้"), this), row, 0);
    head->addWidget(withButton(supplierCodeEdit_, supplierButton_), row, 1);
    head->addWidget(supplierNameEdit_, row, 2, 1, 2);
    ++row;
    head->addWidget(new QLabel(QStringLiteral("เลขที่ใบสั่งสินค้า"), this), row, 0);
    head->addWidget(withButton(poNumberEdit_, orderButton_), row, 1);
    head->addWidget(new QLabel(QStringLiteral("หมายเหตุ"), this), row, 2);
    head->addWidget(remarkEdit_, row, 3);

    auto* material = new QGroupBox(QStringLiteral("ข้อมูลวัตถุดิบ"), this);
    material->setObjectName(objectNameFor("GroupMaterial"));
    auto* m = new QGridLayout(material);
    m->addWidget(new QLabel(QStringLiteral("รหัสสินค้า"), material), 0, 0);
    m->addWidget(itemCodeEdit_, 0, 1);
    m->addWidget(itemNameEdit_, 0, 2, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("คงเหลือ"), material), 1, 0);
    m->addWidget(remainQtyEdit_, 1, 1);
    m->addWidget(unitPicker_, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("ราคา"), material), 2, 0);
    m->addWidget(priceEdit_, 2, 1);
    m->addWidget(new QLabel(QStringLiteral("คลังสินค้า"), material), 3, 0);
    m->addWidget(warehouseEdit_, 3, 1);
    m->addWidget(shelfEdit_, 3, 2);

    grid_ = new DataGrid(this);
    grid_->setObjectName("Grid" + config_.name);
    QList<QMetaType> types;
    // The model holds all the line fields, also those without a column. ReceiptWindow::buildLines
    // fills its rows in this field order and the save reads them by it, so the list must come from
    // receiptLineFields() and not from the columns below.
    const QStringList& fields = receiptLineFields();
    const QStringList& numbers = receiptDecimalFields();
    for (const QString& f : fields)
        types << (numbers.contains(f) ? GridModel::decimalType() : QMetaType::fromType<QString>());
    grid_->model()->setFields(fields, types);
    const QString amount = QLatin1String(kAmountFormat);
    grid_->addColumn(QStringLiteral("วัตถุดิบ"), "ItemName");
    grid_->addColumn(QStringLiteral("รหัสสินค้า"), "ItemCode");
    grid_->addColumn(QStringLiteral("จำนวน"), "Qty", amount);
    grid_->addColumn(QStringLiteral("ราคา/หน่วย"), "UnitPrice");
    grid_->addColumn(QStringLiteral("ราคารวม"), "Price");
    grid_->addColumn(QStringLiteral("ยอดก่อน Vat"), "Amount_before_vat");
    grid_->addColumn(QStringLiteral("ยอดรวม Vat"), "Amount", amount);
    grid_->addColumn(QStringLiteral("ยอดคงเหลือก่อนหัก"), "Before_RemainQty", amount);
    grid_->addColumn(QStringLiteral("ยอดคงเหลือหลังหัก"), "After_RemainQty");
    grid_->addColumn(QStringLiteral("หมายเหตุ"), "MyDescription");
    // The first pair spells out its type so that the bare braces after it are taken as the same
    // pair of C strings. These columns start hidden; one caption is Thai, hence fromUtf8.
    for (const auto& [caption, field] : {std::pair{"id", "id"},
                                         {"DocketNum", "DocketNum"},
                                         {"เลขที่ใบรับ", "GRDocNo"},
                                         {"FinisGoodRef", "FinisGoodRef"}}) {
        GridColumn c;
        c.caption = QString::fromUtf8(caption);
        c.field = QString::fromUtf8(field);
        c.visible = false;
        grid_->addColumn(c);
    }
    // The sums are more than display: ReceiptWindow::saveRequest reads the footer values of Amount
    // and Amount_before_vat as the document's totals.
    for (const char* f : {"Qty", "Price", "Amount_before_vat", "Amount"})
        grid_->setFooterSum(QString::fromLatin1(f), amount);
    grid_->setFooterVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(material);
    layout->addWidget(grid_, 1);

    // Going through the setters makes the empty tab show a formatted zero instead of blank fields.
    setRemainQty(Money());
    setPrice(Money());
}

// The text is returned as it stands, without trimming. The window compares it exactly with the
// offered number, so an added space already makes it count as typed.
QString ReceiptTab::docNumber() const {
    return docNumberEdit_->text();
}
void ReceiptTab::setDocNumber(const QString& docNumber) {
    docNumberEdit_->setText(docNumber);
}
QDate ReceiptTab::docDate() const {
    return docDateEdit_->date();
}
void ReceiptTab::setDocDate(const QDate& date) {
    docDateEdit_->setDate(date);
}
QString ReceiptTab::supplierCode() const {
    return supplierCodeEdit_->text();
}
void ReceiptTab::setSupplierCode(const QString& code) {
    supplierCodeEdit_->setText(code);
}
QString ReceiptTab::supplierName() const {
    return supplierNameEdit_->text();
}
void ReceiptTab::setSupplierName(const QString& name) {
    supplierNameEdit_->setText(name);
}
QString ReceiptTab::poNumber() const {
    return poNumberEdit_->text();
}
void ReceiptTab::setPoNumber(const QString& poNumber) {
    poNumberEdit_->setText(poNumber);
}
// The window keeps the receipt's quoted docket keys in this field and parses the sand tab's text
// again at the next pull, so its form matters beyond display.
QString ReceiptTab::remark() const {
    return remarkEdit_->text();
}
void ReceiptTab::setRemark(const QString& remark) {
    remarkEdit_->setText(remark);
}
QString ReceiptTab::itemCode() const {
    return itemCodeEdit_->text();
}
QString ReceiptTab::itemName() const {
    return itemNameEdit_->text();
}

// Changes the visible fields only, not order(). Sand lines take their item from these fields,
// stone lines take it from order(), so a caller changing the item must keep both in step.
void ReceiptTab::setItem(const QString& code, const QString& name) {
    itemCodeEdit_->setText(code);
    itemNameEdit_->setText(name);
}

// The rounded value is kept as a number, so nobody has to parse the formatted text: 12.5 is kept
// as 12 and 13.5 as 14.
void ReceiptTab::setRemainQty(Money value) {
    remainQty_ = value.roundToWhole();
    remainQtyEdit_->setText(formatNumber(remainQty_));
}

// The price is kept unrounded; formatting affects only the field, and price() answers from the
// member.
void ReceiptTab::setPrice(Money price) {
    price_ = price;
    priceEdit_->setText(formatNumber(price_));
}

// With no unit selected the current data is invalid and this gives an empty string.
QString ReceiptTab::unitCode() const {
    return unitPicker_->currentData().toString();
}
QString ReceiptTab::unitName() const {
    return unitPicker_->currentText();
}

// Selects the unit by its code, not by its name. At most one unit foreign to the ERP's list stands
// in it: with five ERP units and the extra "X" at index 5, setting the unknown "Y" removes "X" and
// puts "Y" at index 5. An empty code that is not in the list leaves the index at -1, which clears
// the selection.
void ReceiptTab::setUnitCode(const QString& code) {
    int index = unitPicker_->findData(code);
    if (index < 0 && !code.isEmpty()) {
        // An order's unit that the ERP's unit list lacks is still the line's
        // unit: it stands in the list under its code, which is also the
        // name the lines carry.
        if (!extraUnit_.isEmpty())
            unitPicker_->removeItem(unitPicker_->findData(extraUnit_));
        unitPicker_->addItem(code, code);
        extraUnit_ = code;
        // Valid because addItem appends; it has to be read after the removal above, which may have
        // shortened the list.
        index = unitPicker_->count() - 1;
    }
    unitPicker_->setCurrentIndex(index);
}

void ReceiptTab::setUnits(const QList<QPair<QString, QString>>& units) {
    // Read before clear(), which would lose the selection.
    const QString current = unitCode();
    unitPicker_->clear();
    // clear() has removed the extra unit too. Were its code kept here and the new list held that
    // code as a regular unit, the next unknown code would remove the regular one.
    extraUnit_.clear();
    for (const auto& [code, name] : units)
        unitPicker_->addItem(name, code);
    // Adds the former unit again when the new list lacks it. With no former unit it also undoes
    // the selection of the first item, which Qt makes when an empty combo box is filled.
    setUnitCode(current);
}

// Writes the order twice on purpose: the fields serve the screen and buildLines, order_ serves
// buildLines and the save. Remaining quantity and price go to the tab's own members, not into
// order_. The supplier is left alone.
void ReceiptTab::loadOrderLine(const OrderLine& line) {
    setPoNumber(line.orderNumber);
    setRemainQty(line.remainQty);
    setPrice(line.price);
    setUnitCode(line.unitCode);
    // Code and name are joined for display only, as in "W1/Main"; order_ below takes the bare code
    // for the lines.
    warehouseEdit_->setText(line.warehouseCode + '/' + line.warehouseName);
    shelfEdit_->setText(line.shelfCode + '/' + line.shelfName);
    setItem(line.itemCode, line.itemName);

    TabOrder& o = order();
    o.orderNumber = line.orderNumber;
    o.itemCode = line.itemCode;
    o.itemName = line.itemName;
    o.unitCode = line.unitCode;
    o.warehouseCode = line.warehouseCode;
    o.shelfCode = line.shelfCode;
    o.categoryCode = line.categoryCode;
    o.groupCode = line.groupCode;
    o.typeCode = line.typeCode;
    o.formatCode = line.formatCode;
    o.lastBuyPrice = line.lastBuyPrice;
}

GridModel* ReceiptTab::lines() const {
    return grid_->model();
}
int ReceiptTab::lineCount() const {
    return grid_->model()->rowCount();
}
// The window passes this on as the line the invoice header is taken from, so moving the focus in
// the grid before a save changes that header.
int ReceiptTab::currentLine() const {
    return grid_->currentRow();
}

} // namespace zm
