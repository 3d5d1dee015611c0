#include "receipt/ReceiptTab.h"

#include "core/NumberFormat.h"
#include "data/PickerChoices.h"
#include "ui/DataGrid.h"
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

QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

} // namespace

QString ReceiptTab::objectNameFor(const char* control) const {
    // "TxtDocno" -> "TxtSandDocno": the type prefix, the tab, the field.
    const QString c = QString::fromLatin1(control);
    const int split =
        c.startsWith("Btn") || c.startsWith("Txt") || c.startsWith("Dtp") || c.startsWith("Cbo")
            ? 3
            : 0;
    return c.left(split) + config_.name + c.mid(split);
}

QStringList ReceiptTab::lineFields() {
    return {"id",
            "plant_id",
            "DocketNum",
            "ItemName",
            "ItemCode",
            "GRDocNo",
            "Qty",
            "UnitCode",
            "Price",
            "Amount",
            "MyDescription",
            "FinisGoodRef",
            "PODocNo",
            "DocDate",
            "UnitName",
            "Price_before_vat",
            "Price_after_vat",
            "Apcode",
            "TaxAmount",
            "WHCode",
            "SHCode",
            "UnitPrice",
            "Before_RemainQty",
            "After_RemainQty",
            "Amount_before_vat",
            "Amount_after_vat",
            "MixDesign",
            "DiscountWord",
            "DiscountAmount",
            "LoadTime",
            "DocketKey"};
}

ReceiptTab::ReceiptTab(const ReceiptTabConfig& config, QWidget* parent)
    : QWidget(parent), config_(config) {
    setObjectName("Tab" + config_.name);

    txtDocno_ = new QLineEdit(this);
    btnRefresh_ = new QPushButton(QStringLiteral("↻"), this);
    btnRefresh_->setToolTip(QStringLiteral("เลขที่ใบรับสินค้า"));
    dtpDocDate_ = new QDateEdit(QDate::currentDate(), this);
    dtpDocDate_->setCalendarPopup(true);
    dtpDocDate_->setDisplayFormat("dd/MM/yyyy");
    txtApcode_ = new QLineEdit(this);
    btnFindAp_ = new QPushButton(QStringLiteral("..."), this);
    txtApName_ = readOnlyEdit(this);
    txtPONo_ = readOnlyEdit(this);
    btnFindPO_ = new QPushButton(QStringLiteral("..."), this);
    txtRemark_ = readOnlyEdit(this);
    txtItemCode_ = readOnlyEdit(this);
    txtItemName_ = readOnlyEdit(this);
    txtRemainQty_ = readOnlyEdit(this);
    txtRemainQty_->setAlignment(Qt::AlignRight);
    cboUnit_ = new QComboBox(this);
    cboUnit_->setEnabled(false);
    txtPrice_ = readOnlyEdit(this);
    txtPrice_->setAlignment(Qt::AlignRight);
    txtWH_ = readOnlyEdit(this);
    txtShelf_ = readOnlyEdit(this);

    txtDocno_->setObjectName(objectNameFor("TxtDocno"));
    btnRefresh_->setObjectName(objectNameFor("BtnRefreshDocno"));
    dtpDocDate_->setObjectName(objectNameFor("DtpDocDate"));
    txtApcode_->setObjectName(objectNameFor("TxtApcode"));
    btnFindAp_->setObjectName(objectNameFor("BtnFindAp"));
    txtApName_->setObjectName(objectNameFor("TxtApName"));
    txtPONo_->setObjectName(objectNameFor("TxtPONo"));
    btnFindPO_->setObjectName(objectNameFor("BtnFindPO"));
    txtRemark_->setObjectName(objectNameFor("TxtRemark"));
    txtItemCode_->setObjectName(objectNameFor("TxtItemCode"));
    txtItemName_->setObjectName(objectNameFor("TxtItemName"));
    txtRemainQty_->setObjectName(objectNameFor("TxtRemainQty"));
    cboUnit_->setObjectName(objectNameFor("CboUnit"));
    txtPrice_->setObjectName(objectNameFor("TxtPrice"));
    txtWH_->setObjectName(objectNameFor("TxtWH"));
    txtShelf_->setObjectName(objectNameFor("TxtShelf"));

    auto* head = new QGridLayout;
    int row = 0;
    auto withButton = [this](QWidget* field, QPushButton* button) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field, 1);
        box->addWidget(button);
        auto* holder = new QWidget(this);
        holder->setLayout(box);
        return holder;
    };
    head->addWidget(new QLabel(QStringLiteral("เลขที่ใบรับสินค้า"), this), row, 0);
    head->addWidget(withButton(txtDocno_, btnRefresh_), row, 1);
    head->addWidget(new QLabel(QStringLiteral("วันที่ออกเอกสาร"), this), row, 2);
    head->addWidget(dtpDocDate_, row, 3);
    ++row;
    head->addWidget(new QLabel(QStringLiteral("รหัสเจ้าหนี้"), this), row, 0);
    head->addWidget(withButton(txtApcode_, btnFindAp_), row, 1);
    head->addWidget(txtApName_, row, 2, 1, 2);
    ++row;
    head->addWidget(new QLabel(QStringLiteral("เลขที่ใบสั่งสินค้า"), this), row, 0);
    head->addWidget(withButton(txtPONo_, btnFindPO_), row, 1);
    head->addWidget(new QLabel(QStringLiteral("หมายเหตุ"), this), row, 2);
    head->addWidget(txtRemark_, row, 3);

    auto* material = new QGroupBox(QStringLiteral("ข้อมูลวัตถุดิบ"), this);
    material->setObjectName(objectNameFor("GroupMaterial"));
    auto* m = new QGridLayout(material);
    m->addWidget(new QLabel(QStringLiteral("รหัสสินค้า"), material), 0, 0);
    m->addWidget(txtItemCode_, 0, 1);
    m->addWidget(txtItemName_, 0, 2, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("คงเหลือ"), material), 1, 0);
    m->addWidget(txtRemainQty_, 1, 1);
    m->addWidget(cboUnit_, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("ราคา"), material), 2, 0);
    m->addWidget(txtPrice_, 2, 1);
    m->addWidget(new QLabel(QStringLiteral("คลังสินค้า"), material), 3, 0);
    m->addWidget(txtWH_, 3, 1);
    m->addWidget(txtShelf_, 3, 2);

    grid_ = new DataGrid(this);
    grid_->setObjectName("Grid" + config_.name);
    QList<QMetaType> types;
    const QStringList fields = lineFields();
    const QStringList numbers = {"Qty",
                                 "Price",
                                 "Amount",
                                 "Price_before_vat",
                                 "Price_after_vat",
                                 "TaxAmount",
                                 "UnitPrice",
                                 "Before_RemainQty",
                                 "After_RemainQty",
                                 "Amount_before_vat",
                                 "Amount_after_vat",
                                 "DiscountAmount"};
    for (const QString& f : fields)
        types << (numbers.contains(f) ? QMetaType::fromType<double>()
                                      : QMetaType::fromType<QString>());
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
    for (const char* f : {"Qty", "Price", "Amount_before_vat", "Amount"})
        grid_->setFooterSum(QString::fromLatin1(f), amount);
    grid_->setFooterVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(material);
    layout->addWidget(grid_, 1);

    setRemainQty(Money());
    setPrice(Money());
}

QString ReceiptTab::docNo() const {
    return txtDocno_->text();
}
void ReceiptTab::setDocNo(const QString& docNo) {
    txtDocno_->setText(docNo);
}
QDate ReceiptTab::docDate() const {
    return dtpDocDate_->date();
}
void ReceiptTab::setDocDate(const QDate& date) {
    dtpDocDate_->setDate(date);
}
QString ReceiptTab::apCode() const {
    return txtApcode_->text();
}
void ReceiptTab::setApCode(const QString& code) {
    txtApcode_->setText(code);
}
QString ReceiptTab::apName() const {
    return txtApName_->text();
}
void ReceiptTab::setApName(const QString& name) {
    txtApName_->setText(name);
}
QString ReceiptTab::poNo() const {
    return txtPONo_->text();
}
void ReceiptTab::setPoNo(const QString& poNo) {
    txtPONo_->setText(poNo);
}
QString ReceiptTab::remark() const {
    return txtRemark_->text();
}
void ReceiptTab::setRemark(const QString& remark) {
    txtRemark_->setText(remark);
}
QString ReceiptTab::itemCode() const {
    return txtItemCode_->text();
}
QString ReceiptTab::itemName() const {
    return txtItemName_->text();
}

void ReceiptTab::setItem(const QString& code, const QString& name) {
    txtItemCode_->setText(code);
    txtItemName_->setText(name);
}

void ReceiptTab::setRemainQty(Money value) {
    remainQty_ = value.roundToWhole();
    txtRemainQty_->setText(formatNumber(remainQty_));
}

void ReceiptTab::setPrice(Money price) {
    price_ = price;
    txtPrice_->setText(formatNumber(price_));
}

QString ReceiptTab::unitCode() const {
    return cboUnit_->currentData().toString();
}
QString ReceiptTab::unitName() const {
    return cboUnit_->currentText();
}

void ReceiptTab::setUnitCode(const QString& code) {
    cboUnit_->setCurrentIndex(cboUnit_->findData(code));
}

void ReceiptTab::setUnits(const QList<QPair<QString, QString>>& units) {
    const QString current = unitCode();
    cboUnit_->clear();
    for (const auto& [code, name] : units)
        cboUnit_->addItem(name, code);
    setUnitCode(current);
}

QString ReceiptTab::warehouseText() const {
    return txtWH_->text();
}
QString ReceiptTab::shelfText() const {
    return txtShelf_->text();
}

void ReceiptTab::loadOrderLine(const OrderLine& line) {
    setPoNo(line.DocNo);
    setRemainQty(line.remainQty);
    setPrice(line.Price);
    setUnitCode(line.unitCode);
    txtWH_->setText(line.DefBuyWHCode + '/' + line.WHName);
    txtShelf_->setText(line.DefBuyShelf + '/' + line.SHName);
    setItem(line.itemCode, line.itemName);

    TabOrder& o = order();
    o.orderNumber = line.DocNo;
    o.remainQty = remainQty_;
    o.itemCode = line.itemCode;
    o.itemName = line.itemName;
    o.unitCode = line.unitCode;
    o.unitPrice = line.Price;
    o.warehouseCode = line.DefBuyWHCode;
    o.shelfCode = line.DefBuyShelf;
    o.categoryCode = line.categoryCode;
    o.groupCode = line.groupCode;
    o.typeCode = line.typeCode;
    o.formatCode = line.formatCode;
    o.lastBuyPrice = line.lastBuyPrice;
    o.discountWord = line.discountWord;
    o.discountAmount = line.discountAmount;
}

GridModel* ReceiptTab::lines() const {
    return grid_->model();
}
int ReceiptTab::lineCount() const {
    return grid_->model()->rowCount();
}
int ReceiptTab::currentLine() const {
    return grid_->currentRow();
}

} // namespace zm
