/*
 * Shows the items table in a grid and opens TProductEditForm for a new product or for the
 * remembered one. A cell click stores the row's code in a variable shared by all instances of the
 * form, which Edit_data uses to choose the product. Each visit to the editor is followed by a
 * fresh read of the table and a search for the row that was current before. Both actions catch
 * exceptions, restore the pointer and show the error.
 */
#include "masterdata/ProductU.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "masterdata/FormParts.h"
#include "masterdata/ProductEditU.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {
namespace {

// Built at the first call and kept until the program ends, so it outlives the forms that use it;
// empty text stands for no choice yet.
QString& remembered() {
    static QString code;
    return code;
}

} // namespace

QString TProductForm::rememberedCode() {
    return remembered();
}

void TProductForm::setRememberedCode(const QString& code) {
    remembered() = code;
}

TProductForm::TProductForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProductForm"));
    setWindowTitle(QStringLiteral("รายการสินค้า"));

    Header = new HeaderStrip(QStringLiteral("รายการสินค้า"), this);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumn(gridColumn(QStringLiteral("รหัส"), QStringLiteral("code"), 140));
    cxGrid1->addColumn(gridColumn(QStringLiteral("ชื่อ"), QStringLiteral("Name1"), 320));
    cxGrid1->addColumn(gridColumn(QStringLiteral("สูตรน้ำยาเร่ง"), QStringLiteral("Formular1"), 110));
    cxGrid1->setColumnsFitWidth(true);
    // Created after the grid because it is handed the grid's pointer.
    Navigator = new GridNavigator(cxGrid1, this);

    MnuEdit = new QAction(QStringLiteral("แก้ไข"), this);
    MnuEdit->setObjectName(QStringLiteral("MnuEdit"));
    cxGrid1->addContextAction(MnuEdit);

    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    BtnAdd = makeButton(QStringLiteral("BtnAdd"), QStringLiteral("เพิ่ม"), this, 80);
    BtnEdit = makeButton(QStringLiteral("BtnEdit"), QStringLiteral("แก้ไข"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnEdit);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(cxGrid1, 1);
    gridBox->addWidget(Navigator);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    // Takes the code by row and column name, so a click in any column remembers the product.
    connect(cxGrid1, &DataGrid::cellClicked, this, [this](int row, const QString&) {
        setRememberedCode(cxGrid1->model()->value(row, QStringLiteral("code")).toString());
    });
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this](int) { Edit_data(); });
    connect(MnuEdit, &QAction::triggered, this, [this] { Edit_data(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { Edit_data(); });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { Insert_data(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(640, 480);
    // An exception from this first load leaves the constructor, so the caller gets no form.
    Load_data();
}

// Lets QDialog do its own placement first and then centres the form, once per instance; placed_
// keeps later shows from moving it.
void TProductForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        centreOnScreen(this);
    }
}

void TProductForm::Load_data() {
    // The busy pointer lasts until the grid is filled, and its scope also ends when the query
    // throws.
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, "select * from items");
    cxGrid1->model()->loadFrom(q);
}

// Falls back to the grid's current row while nothing has been remembered; otherwise it changes
// nothing.
void TProductForm::rememberCurrentIfNone() {
    if (rememberedCode().isEmpty())
        setRememberedCode(cxGrid1->value(QStringLiteral("code")).toString());
}

// Restores the position by code and not by row number, since added or deleted rows shift the
// numbers. If C3 was in row 2 and the row above it is deleted, C3 is found in row 1. Without a
// match the loop ends and selects nothing.
void TProductForm::reloadAfterEditor() {
    const QString current = cxGrid1->value(QStringLiteral("code")).toString();
    Load_data();
    for (int row = 0; row < cxGrid1->rowCount(); ++row)
        if (cxGrid1->model()->value(row, QStringLiteral("code")).toString() == current) {
            cxGrid1->setCurrentRow(row);
            break;
        }
}

void TProductForm::Edit_data() {
    try {
        // Building the editor and loading the product both query the database, so the busy pointer
        // starts before them.
        BusyPointer::set();
        rememberCurrentIfNone();
        // Lives on the stack, so it is destroyed when the try block ends, by an exception too.
        TProductEditForm editor(this);
        editor.Edit_Product(rememberedCode());
        // Must come before runModal, or the busy pointer would stay while the user types.
        BusyPointer::reset();
        runModal(editor);
        // Runs whether the user saved, deleted or just closed the editor.
        reloadAfterEditor();
    } catch (const std::exception& e) {
        // Needed because an exception while loading skips the reset in the try block.
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + errorText(e));
    }
}

// Follows the same steps as Edit_data, but opens the editor with empty boxes and in Insert mode.
void TProductForm::Insert_data() {
    try {
        BusyPointer::set();
        rememberCurrentIfNone();
        TProductEditForm editor(this);
        editor.New_Product();
        BusyPointer::reset();
        runModal(editor);
        // Loads the table anew so that the added product is listed, then returns to the row that
        // was current before.
        reloadAfterEditor();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ") + errorText(e));
    }
}

} // namespace zm
