#pragma once
// TZMPODetailForm: one copied production purchase order with its lines;
// "เรียกดู" opens the partner's sale order written against it.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;

class TZMPODetailForm : public QDialog {
    Q_OBJECT
public:
    explicit TZMPODetailForm(QWidget* parent = nullptr);

    // Binds the PO number to the header and the lines query and runs both.
    // Throws DbError.
    void Open(const QString& docno);
    // "เรียกดู": the partner's sale order of "เลขที่ เซลโมราน SO", if any.
    void BtnViewClick();

    QLineEdit* TxtDocno;
    QLineEdit* TxtArcode;
    QLineEdit* TxtDocdate;
    QLineEdit* TxtTotalAmount;
    QLineEdit* TxtRemark;
    QLineEdit* TxtZMSaleOrder;
    QPushButton* BtnView;
    QPushButton* BtnClose;
    QTabWidget* PageControl;
    DataGrid* GridLines;
};

} // namespace zm
