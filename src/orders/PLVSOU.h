#pragma once
// TPLVDetailForm: a read-only view of one of the partner's own sale orders
// (plv_saleorder with its lines), opened from the production-order detail.

#include <QDialog>

class QLineEdit;
class QTabWidget;

namespace zm {

class DataGrid;

class TPLVDetailForm : public QDialog {
    Q_OBJECT
public:
    explicit TPLVDetailForm(QWidget* parent = nullptr);

    // Binds the sale-order number to the header and the lines query and runs
    // both. Throws DbError.
    void Open(const QString& docno);

    QLineEdit* TxtPONo;
    QLineEdit* TxtDocno;
    QLineEdit* TxtArcode;
    QLineEdit* TxtDocdate;
    QLineEdit* TxtTotalAmount;
    QLineEdit* TxtRemark;
    QTabWidget* PageControl;
    DataGrid* GridLines;
};

} // namespace zm
