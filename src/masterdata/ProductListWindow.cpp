/*
 * Shows the rows of items in a grid and passes a product code to the editor dialog. The code sits
 * in one static string that all list windows share, so it survives the window that set it. Both
 * ways into the editor run the same course: busy pointer, dialog filled, pointer back, modal run,
 * list read again. Their exceptions end in a message box, but a failed load in the constructor
 * goes on to whoever creates the window.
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
#include "ui/ModalRunner.h"
#include "ui/RecordScreenLayout.h"

#include <QSqlQuery>

namespace zm {
namespace {

// An empty string means that no product is remembered.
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
    header = makeTitledHeader(this, QStringLiteral("ProductForm"), QStringLiteral("รายการสินค้า"));

    productGrid = new DataGrid(this);
    productGrid->setObjectName(QStringLiteral("cxGrid1"));
    productGrid->addColumn(column(QStringLiteral("รหัส"), QStringLiteral("code"), {}, 140));
    productGrid->addColumn(column(QStringLiteral("ชื่อ"), QStringLiteral("Name1"), {}, 320));
    productGrid->addColumn(
        column(QStringLiteral("สูตรน้ำยาเร่ง"), QStringLiteral("Formular1"), {}, 110));
    productGrid->setColumnsFitWidth(true);
    navigator = new GridNavigator(productGrid, this);
    editAction = addEditAction(productGrid, this);

    closeButton = makeRecordButton(RecordButton::Close, this);
    addButton = makeRecordButton(RecordButton::Add, this);
    editButton = makeRecordButton(RecordButton::Edit, this);
    layOutRecordList(
        this, {header, productGrid, navigator, editAction, addButton, editButton, closeButton},
        {.keyField = QStringLiteral("code"),
         .remember = setRememberedCode,
         .edit = [this] { editProduct(); },
         .add = [this] { addProduct(); }});

    resize(640, 480);
    centreOnFirstShow(this);
    loadProducts();
}

void ProductListWindow::loadProducts() {
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, "select * from items");
    productGrid->model()->loadFrom(q);
}

// A code that is already remembered wins over the current row, so the row only counts while the
// code is empty.
void ProductListWindow::rememberCurrentIfNone() {
    if (rememberedCode().isEmpty())
        setRememberedCode(productGrid->value(QStringLiteral("code")).toString());
}

// The current code is taken before the reload, because loading replaces the rows. With B current
// among A, B and C, B is selected again wherever it now stands; if it was renamed or deleted, no
// row matches and the selection stays as the load left it.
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
        BusyPointer::set();
        rememberCurrentIfNone();
        ProductDialog editor(this);
        editor.loadProduct(rememberedCode());
        // The pointer goes back before the modal run, or the user would work in the editor under
        // the busy pointer.
        BusyPointer::reset();
        runModal(editor);
        // A rename takes the remembered code along; a delete clears it.
        setRememberedCode(editor.editedCode());
        reloadAfterEditor();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + errorText(e));
    }
}

void ProductListWindow::addProduct() {
    try {
        BusyPointer::set();
        rememberCurrentIfNone();
        ProductDialog editor(this);
        // The remembered code is not handed over here and stays unchanged after the editor closes,
        // unlike in editProduct.
        editor.prepareNewProduct();
        BusyPointer::reset();
        runModal(editor);
        reloadAfterEditor();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ") + errorText(e));
    }
}

} // namespace zm
