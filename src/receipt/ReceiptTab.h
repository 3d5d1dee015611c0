#pragma once
// One material tab of a receipt screen: its document, supplier and order
// fields, its material data and the grid of its working set (the receipt
// lines built by the pulls, kept in memory until the save).
//
// The controls carry the tab's name before their own: TxtSandDocno,
// TxtStoneDocno, TxtStone2Docno, BtnSandFindPO, GridStone2, ...

#include "core/Money.h"
#include "receipt/OrderLookup.h"
#include "receipt/ReceiptPlant.h"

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
    TabOrder& order() const { return *config_.order; }

    // --- fields ------------------------------------------------------------
    QString docNo() const;
    void setDocNo(const QString& docNo);
    QDate docDate() const;
    void setDocDate(const QDate& date);
    QString apCode() const;
    void setApCode(const QString& code);
    QString apName() const;
    void setApName(const QString& name);
    QString poNo() const;
    void setPoNo(const QString& poNo);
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
    void setUnitCode(const QString& code);
    // The unit list over the ERP's units (code, name in list order).
    void setUnits(const QList<QPair<QString, QString>>& units);
    QString warehouseText() const;
    QString shelfText() const;

    // Loads the fields and the tab's picked order from an
    // order-lookup row.
    void loadOrderLine(const OrderLine& line);

    // --- working set ---------------------------------------------------------
    DataGrid* grid() const { return grid_; }
    GridModel* lines() const;
    int lineCount() const;
    // The line focused in the grid (after a pull the one added last), -1 for none.
    int currentLine() const;
    // The working set's fields: the working table's columns (Plant 2
    // spelling) and the docket key the line came from.
    static QStringList lineFields();

    QPushButton* refreshButton() const { return btnRefresh_; }
    QPushButton* supplierButton() const { return btnFindAp_; }
    QPushButton* orderButton() const { return btnFindPO_; }

private:
    QString objectNameFor(const char* control) const;

    ReceiptTabConfig config_;
    QLineEdit* txtDocno_;
    QPushButton* btnRefresh_;
    QDateEdit* dtpDocDate_;
    QLineEdit* txtApcode_;
    QPushButton* btnFindAp_;
    QLineEdit* txtApName_;
    QLineEdit* txtPONo_;
    QPushButton* btnFindPO_;
    QLineEdit* txtRemark_;
    QLineEdit* txtItemCode_;
    QLineEdit* txtItemName_;
    QLineEdit* txtRemainQty_;
    QComboBox* cboUnit_;
    QLineEdit* txtPrice_;
    QLineEdit* txtWH_;
    QLineEdit* txtShelf_;
    DataGrid* grid_;

    qint64 remainQty_ = 0;
    Money price_;
};

} // namespace zm
