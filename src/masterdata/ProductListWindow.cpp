/*
 * Lists the products in a grid and opens ProductDialog on one of them or on a new one. Clicking a
 * cell stores that row's code in a variable shared by all instances, and editProduct opens the
 * product by that code. After the dialog closes, the remembered code is taken over from it and the
 * grid is read again with its current row restored by code. Errors from the database while opening
 * the dialog or reloading end in one message box per action.
 */
#include "masterdata/ProductListWindow.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "masterdata/GridNavigator.h"
#include "masterdata/MasterDataKit.h"
#include "masterdata/ProductDialog.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {
namespace {

// A local static is built at first use and lives until the program ends, so the code survives each
// window. Empty text means that no product is remembered.
QString& remembered() {
    static QString code;
    return code;
}

} // namespace

QString ProductListWindow::rememberedCode() {
    return remembered();
}

void ProductListWindow::setRememberedCode(const QString& code) {
    remembered() = code;
}

ProductListWindow::ProductListWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProductForm"));
    setWindowTitle(QStringLiteral("รายการสินค้า"));

    header = new HeaderStrip(QStringLiteral("รายการสินค้า"), this);

    productGrid = new DataGrid(this);
    productGrid->setObjectName(QStringLiteral("cxGrid1"));
    productGrid->addColumn(column(QStringLiteral("รหัส"), QStringLiteral("code"), {}, 140));
    productGrid->addColumn(column(QStringLiteral("ชื่อ"), QStringLiteral("Name1"), {}, 320));
    productGrid->addColumn(
        column(QStringLiteral("สูตรน้ำยาเร่ง"), QStringLiteral("Formular1"), {}, 110));
    productGrid->setColumnsFitWidth(true);
    // The navigator takes the grid's pointer, so the grid has to exist first.
    navigator = new GridNavigator(productGrid, this);

    editAction = new QAction(QStringLiteral("แก้ไข"), this);
    editAction->setObjectName(QStringLiteral("MnuEdit"));
    productGrid->addContextAction(editAction);

    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    addButton = makeButton(QStringLiteral("BtnAdd"), QStringLiteral("เพิ่ม"), this, 80);
    editButton = makeButton(QStringLiteral("BtnEdit"), QStringLiteral("แก้ไข"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(editButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(productGrid, 1);
    gridBox->addWidget(navigator);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    connect(productGrid, &DataGrid::cellClicked, this, [this](int row, const QString&) {
        // Reads the code from the clicked row of the model, whichever column was clicked.
        setRememberedCode(productGrid->model()->value(row, QStringLiteral("code")).toString());
    });
    connect(productGrid, &DataGrid::rowDoubleClicked, this, [this](int) { editProduct(); });
    connect(editAction, &QAction::triggered, this, [this] { editProduct(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editProduct(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addProduct(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(640, 480);
    centreOnFirstShow(this);
    // Runs in the constructor, so a database error leaves it as an exception and no window is
    // created.
    loadProducts();
}

void ProductListWindow::loadProducts() {
    // Covers both the query and the filling of the grid, and ends by itself if either throws.
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, "select * from items");
    productGrid->model()->loadFrom(q);
}

// Leaves a code from an earlier click in place, even one clicked in a previous window.
void ProductListWindow::rememberCurrentIfNone() {
    if (rememberedCode().isEmpty())
        setRememberedCode(productGrid->value(QStringLiteral("code")).toString());
}

// Notes the current code before loading, because row numbers may shift. With B2 current in row 1
// and a new product sorted in before it, B2 is found again in row 2. When the code is no longer
// there, no row is selected here.
void ProductListWindow::reloadAfterEditor() {
    const QString current = productGrid->value(QStringLiteral("code")).toString();
    loadProducts();
    for (int row = 0; row < productGrid->rowCount(); ++row)
        if (productGrid->model()->value(row, QStringLiteral("code")).toString() == current) {
            productGrid->setCurrentRow(row);
            break;
        }
}

void ProductListWindow::editProduct() {
    try {
        // Set before the dialog is built, since its constructor already queries the formulas.
        BusyPointer::set();
        rememberCurrentIfNone();
        ProductDialog editor(this);
        editor.loadProduct(rememberedCode());
        // The pointer must be normal again before the user works in the dialog.
        BusyPointer::reset();
        // The result is not looked at: the code and the list are brought up to date however the
        // dialog was closed.
        runModal(editor);
        // A rename takes the remembered code along; a delete clears it.
        setRememberedCode(editor.editedCode());
        // Inside the try block, so a failing reload is reported like a failure to open the dialog.
        reloadAfterEditor();
    } catch (const std::exception& e) {
        // The exception may have come before the reset above, so the pointer is put back before
        // the message shows.
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + errorText(e));
    }
}

// Works like editProduct but does not take over the dialog's code, so a new product does not
// become the remembered one.
void ProductListWindow::addProduct() {
    try {
        BusyPointer::set();
        rememberCurrentIfNone();
        ProductDialog editor(this);
        editor.prepareNewProduct();
        BusyPointer::reset();
        runModal(editor);
        // Reads the list again so that an added product appears; the row that was current stays
        // current if it is still there.
        reloadAfterEditor();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ") + errorText(e));
    }
}

} // namespace zm
