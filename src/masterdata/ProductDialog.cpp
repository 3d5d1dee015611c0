/*
 * Edits one row of the plant database's items, new or existing. After construction the caller runs
 * loadProduct or prepareNewProduct, which fill the boxes, set the mode and take the snapshot that
 * later tells whether anything was changed; until then the mode is Browse and neither saving nor
 * deleting touches the database. An existing row is found by editedCode_, not by the code box, so
 * the code itself can be edited. A database failure is shown and leaves the dialog open, while
 * success closes it as accepted.
 */
#include "masterdata/ProductDialog.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/FailureWhileBusy.h"
#include "masterdata/MasterDataKit.h"
#include "ui/Dialogs.h"
#include "ui/RecordScreenLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zm {
namespace {

// Both texts end in a blank because the failure's own message is appended to them.
const QString kCannotSave = QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ");
const QString kCannotDelete = QStringLiteral("ไม่สามารถลบข้อมูลได้ ");

// The edited row is no longer under its code: another workstation renamed or
// deleted it after the editor read it.
QString goneText(const QString& code) {
    return QStringLiteral("ไม่พบสินค้ารหัส %1 แล้ว (เครื่องอื่นเปลี่ยนรหัสหรือลบไป) "
                          "จึงไม่ได้บันทึกสิ่งใด")
        .arg(code);
}

// A box's text as a parameter: an empty box is bound as empty text, which
// the driver would otherwise send as NULL.
QVariant textValue(const QString& text) {
    return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text);
}

// The dialog's query: the product of one code.
QSqlQuery productQuery(const QString& code) {
    return runSql(dataModule->plantConnection, "select * from items where code = :code",
                  {{":code", code}});
}

} // namespace

ProductDialog::ProductDialog(QWidget* parent) : UnsavedWorkDialog(parent) {
    header =
        makeTitledHeader(this, QStringLiteral("ProductEditForm"), QStringLiteral("ข้อมูลผลิตภัณฑ์"));
    setModal(true);

    codeEdit = new QLineEdit(this);
    codeEdit->setObjectName(QStringLiteral("TxtCode"));
    // QLineEdit applies this limit to setText as well as to typing, so it has to be at least as
    // long as any stored code.
    codeEdit->setMaxLength(25);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("TxtName"));
    nameEdit->setMaxLength(200);
    nameEdit->setMinimumWidth(320);
    formulaCombo = new QComboBox(this);
    formulaCombo->setObjectName(QStringLiteral("CboFormular"));
    formulaCombo->setEditable(false);
    erpCodeEdit = new QLineEdit(this);
    erpCodeEdit->setObjectName(QStringLiteral("TxtVaskelCode"));
    erpCodeEdit->setMaxLength(25);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("รหัส"), codeEdit);
    form->addRow(QStringLiteral("ชื่อ"), nameEdit);
    form->addRow(QStringLiteral("สูตร"), formulaCombo);
    form->addRow(QStringLiteral("รหัส Vaskel"), erpCodeEdit);

    closeButton = makeRecordButton(RecordButton::Close, this);
    deleteButton = makeRecordButton(RecordButton::Delete, this);
    saveButton = makeRecordButton(RecordButton::Save, this);
    layOutRecordEditor(
        this, {header, form, deleteButton, saveButton, closeButton}, [this] { save(); },
        [this] { deleteProduct(); });

    // Runs before any product is loaded, because selectFormula can only find keys that are already
    // in the list. A DbError from here leaves the constructor, and no dialog exists then.
    loadFormulas();
    centreOnFirstShow(this);
}

void ProductDialog::loadFormulas() {
    QSqlQuery q = runSql(dataModule->plantConnection,
                         "select sika_formular, sika_formular_name from sika_formula "
                         "order by sika_formular");
    formulaCombo->clear();
    while (q.next())
        formulaCombo->addItem(q.value(1).toString(), q.value(0));
    // Adding the first item to an empty combo box selects it. Clearing the selection makes the
    // user choose, since save refuses a product without a formula.
    formulaCombo->setCurrentIndex(-1);
}

QVariant ProductDialog::selectedFormula() const {
    const int i = formulaCombo->currentIndex();
    return i < 0 ? QVariant() : formulaCombo->itemData(i);
}

// Keys are compared as whole numbers, so a key read as the integer 3 matches one the driver
// delivers as the text "3". When nothing matches, found stays -1 and the box shows no selection,
// so the product cannot be saved until a formula is picked.
void ProductDialog::selectFormula(const QVariant& key) {
    int found = -1;
    if (!key.isNull())
        for (int i = 0; i < formulaCombo->count(); ++i)
            if (formulaCombo->itemData(i).toLongLong() == key.toLongLong()) {
                found = i;
                break;
            }
    formulaCombo->setCurrentIndex(found);
}

// A missing row throws before any box, the mode or editedCode_ is touched. The key is taken from
// the row rather than from the argument, so it has the stored spelling even if the database
// matched the code more loosely.
void ProductDialog::loadProduct(const QString& code) {
    QSqlQuery q = productQuery(code);
    if (!q.next())
        throw DbError(QStringLiteral("ไม่พบสินค้ารหัส %1").arg(code));
    const QSqlRecord r = q.record();
    editedCode_ = r.value(QStringLiteral("code")).toString();
    codeEdit->setText(editedCode_);
    nameEdit->setText(r.value(QStringLiteral("Name1")).toString());
    selectFormula(r.value(QStringLiteral("Formular1")));
    erpCodeEdit->setText(r.value(QStringLiteral("VaskelCode")).toString());
    mode_ = Mode::Edit;
    deleteButton->setVisible(true);
    // Taken last, because the snapshot must hold the loaded values; taken earlier, filling the
    // boxes would itself count as unsaved work.
    opened_.take(*this);
}

void ProductDialog::prepareNewProduct() {
    // The result is dropped. Running the query first means a failure throws while the boxes still
    // hold what they had.
    productQuery(QString());
    editedCode_.clear();
    codeEdit->clear();
    nameEdit->clear();
    formulaCombo->setCurrentIndex(-1);
    erpCodeEdit->clear();
    mode_ = Mode::Insert;
    deleteButton->setVisible(false);
    opened_.take(*this);
}

bool ProductDialog::hasUnsavedWork() const {
    return opened_.differsFrom(*this);
}

void ProductDialog::save() {
    // Any character counts as content, a blank too.
    if (codeEdit->text().isEmpty()) {
        showError(QStringLiteral("รหัส  ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (nameEdit->text().isEmpty()) {
        showError(QStringLiteral("ชื่อ  ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (!selectedFormula().isValid()) {
        showError(QStringLiteral("สูตร ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืยยันการบันทึก")))
        return;
    if (mode_ == Mode::Browse)
        return;

    // The DbError thrown inside comes back as text instead of leaving save, so one place below
    // reports failed statements and a vanished row alike.
    const std::optional<QString> failure = failureWhileBusy([this] {
        // An empty ERP code is kept as empty text, not as null.
        SqlParams values{{":code", codeEdit->text()},
                         {":name1", nameEdit->text()},
                         {":formular1", selectedFormula()},
                         {":vaskelcode", textValue(erpCodeEdit->text())}};
        if (mode_ == Mode::Edit) {
            // The stored key finds the row, so a changed code renames it.
            SqlParams update = values;
            // Added to a copy, because isStored runs a statement without :old_code and needs the
            // plain four values. Renaming A1 to A2 binds A1 as :old_code and A2 as :code.
            update.insert(QStringLiteral(":old_code"), editedCode_);
            // Saving A1 unaltered may report 0 changed rows; isStored then finds the row and the
            // save counts as done. If A1 was renamed to B7 elsewhere, the update changes nothing,
            // isStored finds no match and the row is reported as gone.
            const QSqlQuery q =
                runSql(dataModule->plantConnection,
                       "update items set code = :code, Name1 = :name1, Formular1 = :formular1, "
                       "VaskelCode = :vaskelcode where code = :old_code",
                       update);
            // No row changed: either the values were already stored (a
            // server may count only changed rows) or the row is gone.
            if (q.numRowsAffected() < 1 && !isStored(values)) {
                // The message is built before the key is cleared, as it names the old code.
                const QString gone = goneText(editedCode_);
                editedCode_.clear();
                throw DbError(gone);
            }
        } else {
            runSql(dataModule->plantConnection,
                   "insert into items (code, Name1, Formular1, VaskelCode) "
                   "values (:code, :name1, :formular1, :vaskelcode)",
                   values);
        }
    });
    if (failure) {
        showError(kCannotSave + *failure);
        return;
    }
    // Set before accept so that the caller reads the new code from editedCode() once the dialog
    // has closed.
    editedCode_ = codeEdit->text();
    accept();
}

// In SQL, = never matches NULL. This is why save binds an empty ERP code as empty text: bound as
// NULL, an unchanged row would never be found here and would be taken for gone.
bool ProductDialog::isStored(const SqlParams& values) const {
    QSqlQuery q = runSql(dataModule->plantConnection,
                         "select count(*) from items where code = :code and Name1 = :name1 "
                         "and Formular1 = :formular1 and VaskelCode = :vaskelcode",
                         values);
    return q.next() && q.value(0).toInt() > 0;
}

void ProductDialog::deleteProduct() {
    if (!askYesNo(QStringLiteral("ยืยยันการลบ")))
        return;
    // Only a loaded product has a stored key to delete by. The check holds even if the command
    // arrives while the button is hidden for a new product.
    if (mode_ != Mode::Edit)
        return;
    const std::optional<QString> failure = failureWhileBusy([this] {
        const QSqlQuery q =
            runSql(dataModule->plantConnection, "delete from items where code = :code",
                   {{":code", editedCode_}});
        // A delete that matches no row is not an SQL error, so it is turned into one here and
        // takes the same failure path.
        if (q.numRowsAffected() < 1)
            throw DbError(goneText(editedCode_));
    });
    // Deleted here or gone before: there is no product under the code any more.
    editedCode_.clear();
    if (failure) {
        showError(kCannotDelete + *failure);
        return;
    }
    accept();
}

} // namespace zm
