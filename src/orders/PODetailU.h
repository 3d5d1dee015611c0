#pragma once
// TPODetailForm: one partner purchase order with its lines, from which the
// user finds the ERP sale order to confirm for it ("ค้นหา SO").

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;

class TPODetailForm : public QDialog {
    Q_OBJECT
public:
    explicit TPODetailForm(QWidget* parent = nullptr);

    // Binds the PO number to the header and the lines query and runs both.
    // Throws DbError.
    void Open(const QString& docno);
    // "ค้นหา SO": the sale-order finder for this PO, modally; afterwards the
    // PO is read again so that a new confirmation shows at once.
    void showdetail();

    QLineEdit* TxtDocno;
    QLineEdit* TxtArcode;
    QLineEdit* TxtDocdate;
    QLineEdit* TxtTotalAmount;
    QPlainTextEdit* TxtRemark;
    QLineEdit* TxtZMSaleOrder;
    QPushButton* BtnFindSO;
    QPushButton* BtnClose;
    QTabWidget* PageControl;
    DataGrid* GridLines;
};

} // namespace zm
