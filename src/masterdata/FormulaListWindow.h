#pragma once
// The admixture formula list ("สูตรน้ำยาเร่ง"): which formula each product
// takes, every row of the plant database's Item_Sika_formula, read only. The ribbon opens it
// modally ("สูตรน้ำ ยาเร่ง").

#include <QDialog>

class QPushButton;

namespace zm {

class DataGrid;
class GridNavigator;
class HeaderStrip;

class FormulaListWindow : public QDialog {
    Q_OBJECT
public:
    explicit FormulaListWindow(QWidget* parent = nullptr);

    HeaderStrip* header;
    DataGrid* formulaGrid;
    GridNavigator* navigator;
    QPushButton* closeButton; // "ปิด"

    // "select * from Item_Sika_formula" into the grid. Throws DbError.
    void loadFormulas();
};

} // namespace zm
