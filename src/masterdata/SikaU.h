#pragma once
// The product-to-formula list (SikaForm, "สูตรน้ำยาเร่ง"): every row of the
// plant database's Item_Sika_formula, read only. The ribbon opens it
// modally ("สูตรน้ำ ยาเร่ง").

#include <QDialog>

class QPushButton;

namespace zm {

class DataGrid;
class GridNavigator;
class HeaderStrip;

class TSikaForm : public QDialog {
    Q_OBJECT
public:
    explicit TSikaForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    DataGrid* cxGrid1;
    GridNavigator* Navigator;
    QPushButton* BtnClose; // "ปิด"

    // "select * from Item_Sika_formula" into the grid. Throws DbError.
    void Load_data();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace zm
