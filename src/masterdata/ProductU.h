#pragma once
// The product list (ProductForm, "รายการสินค้า"): every row of the plant
// database's items with its formula number, and the way into the product
// editor (TProductEditForm) for a new product or the remembered one. The
// ribbon opens it modally ("รายการ สินค้า").

#include <QDialog>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class GridNavigator;
class HeaderStrip;

class TProductForm : public QDialog {
    Q_OBJECT
public:
    explicit TProductForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    DataGrid* cxGrid1;
    GridNavigator* Navigator;
    QPushButton* BtnClose; // "ปิด"
    QPushButton* BtnAdd;   // "เพิ่ม"
    QPushButton* BtnEdit;  // "แก้ไข"
    QAction* MnuEdit;      // "แก้ไข" in the grid's context menu

    // "select * from items" into the grid. Throws DbError.
    void Load_data();
    // "แก้ไข" (button, menu) and a double click: the remembered product in
    // the editor; the current row's when none is remembered yet.
    void Edit_data();
    // "เพิ่ม": a new product in the editor.
    void Insert_data();

    // The code of the product last clicked in a product list since start-up;
    // it outlives the list, so the next opening edits it too.
    static QString rememberedCode();
    static void setRememberedCode(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rememberCurrentIfNone();
    // Reads the list again after the editor closed, keeping the current
    // product where it still is.
    void reloadAfterEditor();
    bool placed_ = false;
};

} // namespace zm
