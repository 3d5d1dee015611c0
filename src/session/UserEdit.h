#pragma once
// The user dialog (UserEditForm): adds, changes or deletes one row of the
// plant database's users. The password is never shown: the field starts
// empty and every save stores a freshly salted hash of what was typed.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zm {

class HeaderStrip;

class TUserEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TUserEditForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    QLineEdit* TxtUsername;
    QLineEdit* TxtPassword;
    QLineEdit* TxtFullname;
    QPushButton* BtnSave;
    QPushButton* BtnDelete;
    QPushButton* BtnClose;

    // Loads the row whose user_name equals userName (bound) for editing:
    // user name and full name filled, password empty. When no such row is
    // there the dialog adds a new user instead. Throws DbError.
    void Load_User(const QString& userName);
    // Prepares a new user: the lookup runs with an empty name (so an
    // unreachable database shows here) and a new row is started. Throws
    // DbError.
    void New_User();

    // Saving and deleting as the buttons do.
    void BtnSaveClick();
    void BtnDeleteClick();

    // True while an existing row is edited (as opposed to a new one).
    bool isEditing() const { return editedId_.isValid(); }

private:
    QVariant editedId_; // ID of the edited row; invalid for a new user
};

} // namespace zm
