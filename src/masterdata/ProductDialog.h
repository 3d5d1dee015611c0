#pragma once
// The product dialog ("ข้อมูลผลิตภัณฑ์"): one row of the plant database's
// items, with its admixture formula chosen from sika_formula and its item
// code in the ERP. The product list opens it for a new product
// (ProductListWindow::addProduct) or for the remembered one
// (ProductListWindow::editProduct).

#include "data/Sql.h"
#include "ui/CloseGuard.h"
#include "ui/UnsavedWorkDialog.h"

#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zm {

class HeaderStrip;

class ProductDialog : public UnsavedWorkDialog {
    Q_OBJECT
public:
    // Reads the formulas for the drop-down. Throws DbError.
    explicit ProductDialog(QWidget* parent = nullptr);

    HeaderStrip* header;
    QLineEdit* codeEdit;       // "รหัส"
    QLineEdit* nameEdit;       // "ชื่อ"
    QComboBox* formulaCombo;   // "สูตร": sika_formular_name, keyed by sika_formular
    QLineEdit* erpCodeEdit;    // "รหัส Vaskel"
    QPushButton* closeButton;  // "ปิด"
    QPushButton* deleteButton; // "ลบ"
    QPushButton* saveButton;   // "บันทึก"

    // The product of code (bound), in edit mode: its values in the boxes and
    // "ลบ" shown. Throws DbError, also when there is no such product.
    void loadProduct(const QString& code);
    // A new product: the dialog's query runs with an empty code (so an
    // unreachable database shows here), the boxes are empty and "ลบ" is
    // hidden. Throws DbError.
    void prepareNewProduct();

    // "บันทึก": checks the boxes, asks, and inserts or updates the row; the
    // dialog closes accepted when it is stored. An edited row that another
    // workstation renamed or deleted meanwhile is said so; nothing is stored
    // and the dialog stays open.
    void save();
    // "ลบ": asks, then deletes the edited row; the dialog closes accepted. A
    // row already gone is said so.
    void deleteProduct();

    // A box changed since the product was loaded or the new one prepared:
    // "ปิด", Escape and the window's close button ask first.
    bool hasUnsavedWork() const override;

    // The code of the edited product as it is stored now: the new code after
    // a rename, empty after a delete or once it was found gone. Empty for a
    // new product until it is stored.
    const QString& editedCode() const { return editedCode_; }

    // The key of the selected formula; invalid when none is selected.
    QVariant selectedFormula() const;
    // Selects the formula with the key (none for an unknown or null key).
    void selectFormula(const QVariant& key);

private:
    enum class Mode { Browse, Edit, Insert };

    void loadFormulas();
    // Whether a row holds exactly these :code, :name1, :formular1, :vaskelcode.
    bool isStored(const SqlParams& values) const;

    Mode mode_ = Mode::Browse;
    QString editedCode_;   // the key of the edited row as it is stored
    FieldSnapshot opened_; // the boxes as loaded
};

} // namespace zm
