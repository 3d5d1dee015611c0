#pragma once
// One copied production purchase order with its lines; "เรียกดู" opens the
// partner's sale order written against it.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;

class ProductionOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProductionOrderDialog(QWidget* parent = nullptr);

    // Binds the PO number to the header and the lines query and runs both.
    // Throws DbError.
    void loadOrder(const QString& docno);
    // "เรียกดู": the partner's sale order of "เลขที่ เซลโมราน SO", if any.
    void viewPartnerSaleOrder();

    QLineEdit* orderNumberEdit;
    QLineEdit* customerCodeEdit;
    QLineEdit* orderDateEdit;
    QLineEdit* totalAmountEdit;
    QLineEdit* remarkEdit;
    QLineEdit* saleOrderEdit;
    QPushButton* viewButton;
    QPushButton* closeButton;
    QTabWidget* tabs;
    DataGrid* lineGrid;
};

} // namespace zm
