#pragma once
// The user dialog: adds, changes or deletes one row of the
// plant database's users. The password is never shown: the field starts
// empty and every save stores a freshly salted hash of what was typed.

#include "ui/CloseGuard.h"
#include "ui/UnsavedWorkDialog.h"

class QLineEdit;
class QSqlQuery;
class QPushButton;

namespace zm {

class HeaderStrip;

class UserDialog : public UnsavedWorkDialog {
    Q_OBJECT
public:
    explicit UserDialog(QWidget* parent = nullptr);

    HeaderStrip* header;
    QLineEdit* userNameEdit;
    QLineEdit* passwordEdit;
    QLineEdit* fullNameEdit;
    QPushButton* saveButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;

    // Loads the row whose user_name equals userName (bound) for editing:
    // user name and full name filled, password empty. When no such row is
    // there (deleted or renamed meanwhile) it returns false and the dialog
    // adds a new user instead. Throws DbError.
    bool loadUser(const QString& userName);
    // Prepares a new user: the lookup runs with an empty name (so an
    // unreachable database shows here) and a new row is started. Throws
    // DbError.
    void startNewUser();

    // Saving and deleting as the buttons do.
    void save();

    // A field changed since the user was loaded or the new one started:
    // "ปิด", Escape and the window's close button ask first.
    bool hasUnsavedWork() const override;
    void deleteUser();

    // True while an existing row is edited (as opposed to a new one).
    bool isEditing() const { return editedId_.isValid(); }

    // After the dialog closed: the user name stored by "บันทึก" (empty when
    // nothing was stored), and whether "ลบ" took the row away.
    const QString& savedUserName() const { return savedUserName_; }
    bool deleted() const { return deleted_; }

    // "ไม่พบผู้ใช้ …": the row is no longer in users (another workstation
    // deleted it or renamed it).
    static QString missingUserText(const QString& userName);

private:
    // The users row of userName (bound). Throws DbError.
    QSqlQuery lookUpUser(const QString& userName);
    // Whether the edited row is still there. Throws DbError.
    bool editedRowExists();

    QVariant editedId_;      // ID of the edited row; invalid for a new user
    FieldSnapshot opened_;   // the fields as loaded
    QString loadedUserName_; // its user name as loaded
    QString savedUserName_;
    bool deleted_ = false;
};

} // namespace zm
