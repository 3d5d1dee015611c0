#pragma once
// The supplier picker: the ERP's suppliers (BCAP) by code. "เลือก" or a
// double click hands the focused supplier's code back in pickedSupplierCode; its
// name is kept too (SelectedName) so the receipt tab shows and posts the
// picked supplier's own name.

#include <QDialog>
#include <QString>

class QPushButton;

namespace zm {

class DataGrid;
class HeaderStrip;

class TFindApcodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindApcodeForm(QWidget* parent = nullptr);

    // The name of the supplier chosen last.
    QString SelectedName;

    void FormShow();
    void BtnOKClick();

    DataGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return btnOK_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    HeaderStrip* header_;
    DataGrid* grid_;
    QPushButton* btnOK_;
    QPushButton* btnClose_;
};

} // namespace zm
