#pragma once
// One material tab of a receipt screen: its document, supplier and order
// fields, its material data and the grid of its working set (the receipt
// lines built by the pulls, kept in memory until the save).
//
// The controls' objectNames carry the tab's name before their own: TxtSandDocno,
// TxtStoneDocno, TxtStone2Docno, BtnSandFindPO, GridStone2, ...

#include "core/Money.h"
#include "data/PickerChoices.h"
#include "receipt/OrderLookup.h"
#include "receipt/ReceiptPlantConfig.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace zm {

class DataGrid;
class GridModel;

class ReceiptTab : public QWidget {
    Q_OBJECT
public:
    ReceiptTab(const ReceiptTabConfig& config, QWidget* parent = nullptr);

    const ReceiptTabConfig& config() const { return config_; }
    // The tab's picked order, its own.
    TabOrder& order() { return order_; }
    const TabOrder& order() const { return order_; }

    // --- fields ------------------------------------------------------------
    QString docNumber() const;
    void setDocNumber(const QString& docNumber);
    QDate docDate() const;
    void setDocDate(const QDate& date);
    QString supplierCode() const;
    void setSupplierCode(const QString& code);
    QString supplierName() const;
    void setSupplierName(const QString& name);
    QString poNumber() const;
    void setPoNumber(const QString& poNumber);
    QString remark() const;
    void setRemark(const QString& remark);
    QString itemCode() const;
    QString itemName() const;
    void setItem(const QString& code, const QString& name);
    // The remaining quantity holds whole numbers: a value put into it is
    // rounded, halves to even.
    qint64 remainQty() const { return remainQty_; }
    void setRemainQty(Money value);
    Money price() const { return price_; }
    void setPrice(Money price);
    QString unitCode() const;
    // The unit's name as the list shows it.
    QString unitName() const;
    // A code the unit list lacks is added to it, shown as the code itself.
    void setUnitCode(const QString& code);
    // The unit list over the ERP's units (code, name in list order).
    void setUnits(const QList<QPair<QString, QString>>& units);

    // Loads the fields and the tab's picked order from an
    // order-lookup row.
    void loadOrderLine(const OrderLine& line);

    // --- working set ---------------------------------------------------------
    DataGrid* grid() const { return grid_; }
    // The receipt lines, with the fields of receiptLineFields() (ReceiptSave.h).
    GridModel* lines() const;
    int lineCount() const;
    // The line focused in the grid (after a pull the one added last), -1 for none.
    int currentLine() const;

    QPushButton* refreshButton() const { return refreshButton_; }
    QPushButton* supplierButton() const { return supplierButton_; }
    QPushButton* orderButton() const { return orderButton_; }

private:
    QString objectNameFor(const char* control) const;

    ReceiptTabConfig config_;
    QLineEdit* docNumberEdit_;
    QPushButton* refreshButton_;
    QDateEdit* docDateEdit_;
    QLineEdit* supplierCodeEdit_;
    QPushButton* supplierButton_;
    QLineEdit* supplierNameEdit_;
    QLineEdit* poNumberEdit_;
    QPushButton* orderButton_;
    QLineEdit* remarkEdit_;
    QLineEdit* itemCodeEdit_;
    QLineEdit* itemNameEdit_;
    QLineEdit* remainQtyEdit_;
    QComboBox* unitPicker_;
    QLineEdit* priceEdit_;
    QLineEdit* warehouseEdit_;
    QLineEdit* shelfEdit_;
    DataGrid* grid_;

    TabOrder order_;
    // The unit the list holds only because an order named it.
    QString extraUnit_;
    qint64 remainQty_ = 0;
    Money price_;
};

} // namespace zm
