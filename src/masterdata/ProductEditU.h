#pragma once
// The product editor (ProductEditForm, "ข้อมูลผลิตภัณฑ์"): one row of the
// plant database's items, with its admixture formula chosen from
// sika_formula and its item code in the ERP. The product list opens it for
// a new product (Insert_data) or for the remembered one (Edit_data).

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zm {

class HeaderStrip;

class TProductEditForm : public QDialog {
    Q_OBJECT
public:
    // Reads the formulas for the drop-down. Throws DbError.
    explicit TProductEditForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    QLineEdit* TxtCode;       // "รหัส"
    QLineEdit* TxtName;       // "ชื่อ"
    QComboBox* CboFormular;   // "สูตร": sika_formular_name, keyed by sika_formular
    QLineEdit* TxtVaskelCode; // "รหัส Vaskel"
    QPushButton* BtnClose;    // "ปิด"
    QPushButton* BtnDelete;   // "ลบ"
    QPushButton* BtnSave;     // "บันทึก"

    // The product of code (bound), in edit mode: its values in the boxes and
    // "ลบ" shown. Throws DbError, also when there is no such product.
    void Edit_Product(const QString& code);
    // A new product: the editor's query runs with an empty code (so an
    // unreachable database shows here), the boxes are empty and "ลบ" is
    // hidden. Throws DbError.
    void New_Product();

    void BtnSaveClick();
    void BtnDeleteClick();

    // The key of the selected formula; invalid when none is selected.
    QVariant selectedFormular() const;
    // Selects the formula with the key (none for an unknown or null key).
    void selectFormular(const QVariant& key);

    enum class Mode { Browse, Edit, Insert };
    Mode mode() const { return mode_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load_Formulas();
    bool placed_ = false;

    Mode mode_ = Mode::Browse;
    QString editedCode_; // the key of the edited row as it is stored
};

} // namespace zm
