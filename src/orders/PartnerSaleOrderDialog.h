#pragma once
// A read-only view of one of the partner's own sale orders (plv_saleorder
// with its lines), opened from the production order dialog.

#include <QDialog>

class QLineEdit;
class QTabWidget;

namespace zm {

class DataGrid;

class PartnerSaleOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartnerSaleOrderDialog(QWidget* parent = nullptr);

    // Binds the sale-order number to the header and the lines query and runs
    // both. Throws DbError.
    void loadOrder(const QString& docno);

    QLineEdit* poNumberEdit;
    QLineEdit* orderNumberEdit;
    QLineEdit* customerCodeEdit;
    QLineEdit* orderDateEdit;
    QLineEdit* totalAmountEdit;
    QLineEdit* remarkEdit;
    QTabWidget* tabs;
    DataGrid* lineGrid;
};

} // namespace zm
