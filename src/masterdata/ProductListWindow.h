#pragma once
// The product list window ("รายการสินค้า"): every row of the plant
// database's items with its formula number, and the way into the product
// dialog (ProductDialog) for a new product or the remembered one. The
// ribbon opens it modally ("รายการ สินค้า").

#include <QDialog>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class GridNavigator;
class HeaderStrip;

class ProductListWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProductListWindow(QWidget* parent = nullptr);

    HeaderStrip* header;
    DataGrid* productGrid;
    GridNavigator* navigator;
    QPushButton* closeButton; // "ปิด"
    QPushButton* addButton;   // "เพิ่ม"
    QPushButton* editButton;  // "แก้ไข"
    QAction* editAction;      // "แก้ไข" in the grid's context menu

    // "select * from items" into the grid. Throws DbError.
    void loadProducts();
    // "แก้ไข" (button, menu) and a double click: the remembered product in
    // the product dialog; the current row's when none is remembered yet.
    void editProduct();
    // "เพิ่ม": a new product in the product dialog.
    void addProduct();

    // The code of the product last clicked in a product list since start-up;
    // it outlives the list, so the next opening edits it too. It follows a
    // rename in the editor and is cleared when the product is deleted.
    static QString rememberedCode();
    static void setRememberedCode(const QString& code);

private:
    void rememberCurrentIfNone();
    // Reads the list again after the product dialog closed, keeping the current
    // product where it still is.
    void reloadAfterEditor();
};

} // namespace zm
