#include "session/UserDialog.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/FailureWhileBusy.h"
#include "session/PasswordField.h"
#include "session/PasswordHash.h"
#include "ui/Dialogs.h"
#include "ui/RecordScreenLayout.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace zm {
namespace {

const QString kCannotSave = QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ");
const QString kCannotDelete = QStringLiteral("ไม่สามารถลบข้อมูลได้ ");

} // namespace

UserDialog::UserDialog(QWidget* parent) : UnsavedWorkDialog(parent) {
    header = makeTitledHeader(this, QStringLiteral("UserEditForm"), QStringLiteral("ข้อมูลผู้ใช้งาน"));
    setModal(true);

    userNameEdit = new QLineEdit(this);
    userNameEdit->setObjectName(QStringLiteral("TxtUsername"));
    userNameEdit->setMaxLength(50);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(passwordEdit);
    fullNameEdit = new QLineEdit(this);
    fullNameEdit->setObjectName(QStringLiteral("TxtFullname"));
    fullNameEdit->setMaxLength(100);
    userNameEdit->setMinimumWidth(260);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Username"), userNameEdit);
    form->addRow(QStringLiteral("Password"), passwordEdit);
    form->addRow(QStringLiteral("ชื่อ - สกุล"), fullNameEdit);

    saveButton = makeRecordButton(RecordButton::Save, this);
    deleteButton = makeRecordButton(RecordButton::Delete, this);
    closeButton = makeRecordButton(RecordButton::Close, this);
    layOutRecordEditor(
        this, {header, form, deleteButton, saveButton, closeButton}, [this] { save(); },
        [this] { deleteUser(); });
}

QSqlQuery UserDialog::lookUpUser(const QString& userName) {
    return runSql(dataModule->plantConnection,
                  "select ID, user_name, fullname from users where user_name = :user_name",
                  {{":user_name", userName}});
}

bool UserDialog::loadUser(const QString& userName) {
    QSqlQuery q = lookUpUser(userName);
    editedId_ = QVariant();
    loadedUserName_.clear();
    passwordEdit->clear();
    if (q.next()) {
        editedId_ = q.value(0);
        loadedUserName_ = q.value(1).toString();
        userNameEdit->setText(loadedUserName_);
        fullNameEdit->setText(q.value(2).toString());
    } else {
        userNameEdit->clear();
        fullNameEdit->clear();
    }
    // Only a stored row can be deleted.
    deleteButton->setVisible(isEditing());
    opened_.take(*this);
    return isEditing();
}

QString UserDialog::missingUserText(const QString& userName) {
    return QStringLiteral("ไม่พบผู้ใช้ \"%1\" ในฐานข้อมูลแล้ว (อาจถูกลบหรือเปลี่ยนชื่อจากเครื่องอื่น)")
        .arg(userName);
}

bool UserDialog::editedRowExists() {
    QSqlQuery q = runSql(dataModule->plantConnection, "select ID from users where ID = :id",
                         {{":id", editedId_}});
    return q.next();
}

void UserDialog::startNewUser() {
    lookUpUser(QString());
    editedId_ = QVariant();
    userNameEdit->clear();
    passwordEdit->clear();
    fullNameEdit->clear();
    deleteButton->setVisible(false);
    opened_.take(*this);
}

bool UserDialog::hasUnsavedWork() const {
    return opened_.differsFrom(*this);
}

void UserDialog::save() {
    // Any character counts, spaces included.
    if (userNameEdit->text().isEmpty()) {
        showError(QStringLiteral("Username ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (passwordEdit->text().isEmpty()) {
        showError(QStringLiteral("Password ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (fullNameEdit->text().isEmpty()) {
        showError(QStringLiteral("ชื่อ - สกุล ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืยยันการบันทึก")))
        return;

    const std::optional<QString> failure = failureWhileBusy([this] {
        const SqlParams values{{":user_name", userNameEdit->text()},
                               {":password", PasswordHash::hash(passwordEdit->text())},
                               {":fullname", fullNameEdit->text()}};
        if (isEditing()) {
            SqlParams withId = values;
            withId.insert(":id", editedId_);
            const QSqlQuery q = runSql(dataModule->plantConnection,
                                       "update users set user_name = :user_name, "
                                       "password = :password, fullname = :fullname "
                                       "where ID = :id",
                                       withId);
            // No row touched: gone since it was loaded (MySQL also counts
            // an unchanged row as untouched, hence the look).
            if (q.numRowsAffected() <= 0 && !editedRowExists())
                throw DbError(missingUserText(loadedUserName_));
        } else {
            runSql(dataModule->plantConnection,
                   "insert into users (user_name, password, fullname) "
                   "values (:user_name, :password, :fullname)",
                   values);
        }
    });
    if (failure) {
        showError(kCannotSave + *failure);
        return;
    }
    savedUserName_ = userNameEdit->text();
    accept();
}

void UserDialog::deleteUser() {
    if (!askYesNo(QStringLiteral("ยืยยันการลบ")))
        return;
    bool gone = false;
    const std::optional<QString> failure = failureWhileBusy([this, &gone] {
        const QSqlQuery q = runSql(dataModule->plantConnection, "delete from users where ID = :id",
                                   {{":id", editedId_}});
        gone = q.numRowsAffected() == 0; // -1: the driver cannot tell
    });
    if (failure) {
        showError(kCannotDelete + *failure);
        return;
    }
    deleted_ = true;
    // Deleted elsewhere first: the row is gone all the same, but not by us.
    if (gone)
        showError(kCannotDelete + missingUserText(loadedUserName_));
    accept();
}

} // namespace zm
