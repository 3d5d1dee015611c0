#pragma once
// The PO picker: open purchase-order lines of the ERP (BillStatus 0) under
// the caller's filter. "เลือก" or a double click hands the focused line back
// in pickedOrderNumber and pickedOrderLine.

#include "data/Sql.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace zm {

class DataGrid;
class HeaderStrip;

class TFindPOForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindPOForm(QWidget* parent = nullptr);

    // The constant part of the picker's query, its lines joined by line breaks.
    static QString queryText();

    // The caller's filter: further conditions, each joined with "and", and
    // the values they bind.
    void setFilter(const QStringList& conditions, const SqlParams& params);
    // Runs the query with the filter; a failure goes to the default error display.
    void Open();

    void BtnOKClick();

    DataGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return btnOK_; }

private:
    HeaderStrip* header_;
    DataGrid* grid_;
    QPushButton* btnOK_;
    QPushButton* btnClose_;
    QStringList conditions_;
    SqlParams params_;
};

} // namespace zm
