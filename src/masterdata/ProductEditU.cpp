/*
 * Edits one row of items in a modal form. Edit_Product or New_Product must follow the constructor:
 * they fill or clear the boxes and move mode_ away from Browse, in which the save and delete
 * handlers write nothing. The save handler validates, asks for confirmation and then updates or
 * inserts depending on the mode; the delete handler works in Edit mode alone. Database errors are
 * caught in the handlers and shown after the busy pointer's block has ended, and the form stays
 * open.
 */
#include "masterdata/ProductEditU.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "masterdata/FormParts.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace zm {
namespace {

// The trailing space separates the prefix from the error text that is appended to it.
const QString kCannotSave = QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ");
const QString kCannotDelete = QStringLiteral("ไม่สามารถลบข้อมูลได้ ");

// A box's text as a parameter: an empty box is bound as empty text, which
// the driver would otherwise send as NULL.
QVariant textValue(const QString& text) {
    // Only a null QString needs the replacement; other text is bound unchanged.
    return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text);
}

// The editor's query: the product of one code.
QSqlQuery openProduct(const QString& code) {
    // Shared by Edit_Product, which reads the row, and New_Product, which only needs the query to
    // succeed.
    return runSql(dataModule->plantConnection, "select * from items where code = :code", {{":code", code}});
}

} // namespace

// Creates the widgets, wires the buttons and fills the formula list, but leaves the form in Browse
// mode.
TProductEditForm::TProductEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProductEditForm"));
    setWindowTitle(QStringLiteral("ข้อมูลผลิตภัณฑ์"));
    setModal(true);

    Header = new HeaderStrip(QStringLiteral("ข้อมูลผลิตภัณฑ์"), this);

    TxtCode = new QLineEdit(this);
    TxtCode->setObjectName(QStringLiteral("TxtCode"));
    // The limit also cuts text set by setText, so it has to cover the longest code stored in
    // items.
    TxtCode->setMaxLength(25);
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setMaxLength(200);
    TxtName->setMinimumWidth(320);
    CboFormular = new QComboBox(this);
    CboFormular->setObjectName(QStringLiteral("CboFormular"));
    CboFormular->setEditable(false);
    TxtVaskelCode = new QLineEdit(this);
    TxtVaskelCode->setObjectName(QStringLiteral("TxtVaskelCode"));
    TxtVaskelCode->setMaxLength(25);

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 14, 16, 6);
    form->addRow(QStringLiteral("รหัส"), TxtCode);
    form->addRow(QStringLiteral("ชื่อ"), TxtName);
    form->addRow(QStringLiteral("สูตร"), CboFormular);
    form->addRow(QStringLiteral("รหัส Vaskel"), TxtVaskelCode);

    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    BtnDelete = makeButton(QStringLiteral("BtnDelete"), QStringLiteral("ลบ"), this, 80);
    BtnSave = makeButton(QStringLiteral("BtnSave"), QStringLiteral("บันทึก"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 6, 16, 14);
    buttons->addWidget(BtnDelete);
    // Pushes save and close to the right and leaves delete alone at the left.
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Ties the form's size to its layout, so it follows when the delete button appears or
    // disappears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    // reject closes the form without storing or asking about changed boxes.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Throws out of the constructor when the query fails; the QDialog base then still deletes the
    // child widgets.
    Load_Formulas();
}

// The base class goes first because QDialog may place the form over its parent, which decides the
// screen to centre on. placed_ limits the centring to the first show, so a form the user has moved
// stays where it is when shown again.
void TProductEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        centreOnScreen(this);
    }
}

void TProductEditForm::Load_Formulas() {
    // The loop below relies on this column order: the key first, then the name to display.
    QSqlQuery q =
        runSql(dataModule->plantConnection, "select sika_formular, sika_formular_name from sika_formula "
                                    "order by sika_formular");
    CboFormular->clear();
    while (q.next())
        CboFormular->addItem(q.value(1).toString(), q.value(0));
    // Without this the first formula would stay selected, because Qt picks the first item added to
    // an empty combo box, and the check for a missing formula would not catch it.
    CboFormular->setCurrentIndex(-1);
}

// Index -1 means no selection and gives an invalid variant, which BtnSaveClick tests for.
QVariant TProductEditForm::selectedFormular() const {
    const int i = CboFormular->currentIndex();
    return i < 0 ? QVariant() : CboFormular->itemData(i);
}

// Both sides are converted to 64-bit integers, so the number types of the two columns may differ.
// For the keys 2, 5 and 8, key 5 selects index 1, while a null key or 6 leaves -1 and clears the
// selection.
void TProductEditForm::selectFormular(const QVariant& key) {
    int found = -1;
    if (!key.isNull())
        for (int i = 0; i < CboFormular->count(); ++i)
            if (CboFormular->itemData(i).toLongLong() == key.toLongLong()) {
                found = i;
                break;
            }
    CboFormular->setCurrentIndex(found);
}

// Checks for the row before changing anything, so an unknown code throws with the boxes and the
// mode as they were.
void TProductEditForm::Edit_Product(const QString& code) {
    QSqlQuery q = openProduct(code);
    if (!q.next())
        throw DbError(QStringLiteral("ไม่พบสินค้ารหัส %1").arg(code));
    const QSqlRecord r = q.record();
    // Keeps the code as the row holds it; update and delete look for the row by this, whatever is
    // typed in the box later.
    editedCode_ = r.value(QStringLiteral("code")).toString();
    TxtCode->setText(editedCode_);
    TxtName->setText(r.value(QStringLiteral("Name1")).toString());
    selectFormular(r.value(QStringLiteral("Formular1")));
    TxtVaskelCode->setText(r.value(QStringLiteral("VaskelCode")).toString());
    mode_ = Mode::Edit;
    BtnDelete->setVisible(true);
}

void TProductEditForm::New_Product() {
    // Run for its failure alone: an exception here leaves the form unchanged.
    openProduct(QString());
    editedCode_.clear();
    TxtCode->clear();
    TxtName->clear();
    CboFormular->setCurrentIndex(-1);
    TxtVaskelCode->clear();
    mode_ = Mode::Insert;
    BtnDelete->setVisible(false);
}

// The checks run from the top box down and stop at the first one that fails, so one message shows
// at a time.
void TProductEditForm::BtnSaveClick() {
    // Any character counts as content, a blank too.
    if (TxtCode->text().isEmpty()) {
        showError(QStringLiteral("รหัส  ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (TxtName->text().isEmpty()) {
        showError(QStringLiteral("ชื่อ  ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (!selectedFormular().isValid()) {
        showError(QStringLiteral("สูตร ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืยยันการบันทึก")))
        return;
    // Neither Edit_Product nor New_Product has run, so it is not known whether to update or
    // insert.
    if (mode_ == Mode::Browse)
        return;

    // Kept outside the block below, so that BusyScope is gone before the error box waits for the
    // user.
    QString failure;
    bool failed = false;
    {
        BusyScope busy;
        try {
            // An empty ERP code is kept as empty text, not as null.
            SqlParams values{{":code", TxtCode->text()},
                             {":name1", TxtName->text()},
                             {":formular1", selectedFormular()},
                             {":vaskelcode", textValue(TxtVaskelCode->text())}};
            if (mode_ == Mode::Edit) {
                // The stored key finds the row, so a changed code renames it.
                values.insert(QStringLiteral(":old_code"), editedCode_);
                // values now has five entries for the five placeholders. With A1 loaded and A2
                // typed, :old_code is A1 and :code is A2.
                runSql(dataModule->plantConnection,
                       "update items set code = :code, Name1 = :name1, Formular1 = :formular1, "
                       "VaskelCode = :vaskelcode where code = :old_code",
                       values);
            } else {
                // Insert mode: the statement takes the four values, without :old_code.
                runSql(dataModule->plantConnection,
                       "insert into items (code, Name1, Formular1, VaskelCode) "
                       "values (:code, :name1, :formular1, :vaskelcode)",
                       values);
            }
        } catch (const std::exception& e) {
            // An exception must not leave a slot in Qt, so it is turned into text here.
            failed = true;
            failure = errorText(e);
        }
    }
    if (failed) {
        showError(kCannotSave + failure);
        return;
    }
    // The typed code is the row's key from now on, after an insert as well as after a rename.
    editedCode_ = TxtCode->text();
    accept();
}

// Finds the row by editedCode_, so a code typed into the box but not saved does not change which
// product is deleted.
void TProductEditForm::BtnDeleteClick() {
    if (!askYesNo(QStringLiteral("ยืยยันการลบ")))
        return;
    // A new product has no stored row yet, and in Browse mode none is loaded.
    if (mode_ != Mode::Edit)
        return;
    QString failure;
    bool failed = false;
    {
        BusyScope busy;
        try {
            runSql(dataModule->plantConnection, "delete from items where code = :code",
                   {{":code", editedCode_}});
        } catch (const std::exception& e) {
            failed = true;
            failure = errorText(e);
        }
    }
    // A failed delete returns before accept, so the form stays open.
    if (failed) {
        showError(kCannotDelete + failure);
        return;
    }
    accept();
}

} // namespace zm
