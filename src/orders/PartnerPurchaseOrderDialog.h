#pragma once
// One partner purchase order with its lines, from which the user finds the
// ERP sale order to confirm for it ("ค้นหา SO").

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;

class PartnerPurchaseOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartnerPurchaseOrderDialog(QWidget* parent = nullptr);

    // Binds the PO number to the header and the lines query and runs both.
    // Throws DbError.
    void loadOrder(const QString& docno);
    // "ค้นหา SO": the sale-order picker for this PO, modally; afterwards the
    // PO is read again so that a new confirmation shows at once.
    void findSaleOrder();

    QLineEdit* orderNumberEdit;
    QLineEdit* customerCodeEdit;
    QLineEdit* orderDateEdit;
    QLineEdit* totalAmountEdit;
    QPlainTextEdit* remarkEdit;
    QLineEdit* saleOrderEdit;
    QPushButton* findSaleOrderButton;
    QPushButton* closeButton;
    QTabWidget* tabs;
    DataGrid* lineGrid;
};

} // namespace zm
