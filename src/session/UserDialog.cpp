#include "session/UserDialog.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/PasswordField.h"
#include "session/PasswordHash.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {
namespace {

const QString kCannotSave = QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ");
const QString kCannotDelete = QStringLiteral("ไม่สามารถลบข้อมูลได้ ");

} // namespace

UserDialog::UserDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserEditForm"));
    setWindowTitle(QStringLiteral("ข้อมูลผู้ใช้งาน"));
    setModal(true);

    header = new HeaderStrip(QStringLiteral("ข้อมูลผู้ใช้งาน"), this);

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
    form->setContentsMargins(16, 14, 16, 6);
    form->addRow(QStringLiteral("Username"), userNameEdit);
    form->addRow(QStringLiteral("Password"), passwordEdit);
    form->addRow(QStringLiteral("ชื่อ - สกุล"), fullNameEdit);

    saveButton = makeButton(QStringLiteral("BtnSave"), QStringLiteral("บันทึก"), this, 80);
    deleteButton = makeButton(QStringLiteral("BtnDelete"), QStringLiteral("ลบ"), this, 80);
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 6, 16, 14);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteUser(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QSqlQuery UserDialog::lookUpUser(const QString& userName) {
    return runSql(dataModule->plantConnection,
                  "select ID, user_name, fullname from users where user_name = :user_name",
                  {{":user_name", userName}});
}

void UserDialog::loadUser(const QString& userName) {
    QSqlQuery q = lookUpUser(userName);
    editedId_ = QVariant();
    passwordEdit->clear();
    if (q.next()) {
        editedId_ = q.value(0);
        userNameEdit->setText(q.value(1).toString());
        fullNameEdit->setText(q.value(2).toString());
    } else {
        userNameEdit->clear();
        fullNameEdit->clear();
    }
    // Only a stored row can be deleted.
    deleteButton->setVisible(isEditing());
}

void UserDialog::startNewUser() {
    lookUpUser(QString());
    editedId_ = QVariant();
    userNameEdit->clear();
    passwordEdit->clear();
    fullNameEdit->clear();
    deleteButton->setVisible(false);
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

    bool failed = false;
    QString failure;
    {
        BusyScope busy;
        try {
            const SqlParams values{{":user_name", userNameEdit->text()},
                                   {":password", PasswordHash::hash(passwordEdit->text())},
                                   {":fullname", fullNameEdit->text()}};
            if (isEditing()) {
                SqlParams withId = values;
                withId.insert(":id", editedId_);
                runSql(dataModule->plantConnection,
                       "update users set user_name = :user_name, password = :password, "
                       "fullname = :fullname where ID = :id",
                       withId);
            } else {
                runSql(dataModule->plantConnection,
                       "insert into users (user_name, password, fullname) "
                       "values (:user_name, :password, :fullname)",
                       values);
            }
        } catch (const std::exception& e) {
            failed = true;
            failure = errorText(e);
        }
    }
    if (failed) {
        showError(kCannotSave + failure);
        return;
    }
    accept();
}

void UserDialog::deleteUser() {
    if (!askYesNo(QStringLiteral("ยืยยันการลบ")))
        return;
    bool failed = false;
    QString failure;
    {
        BusyScope busy;
        try {
            runSql(dataModule->plantConnection, "delete from users where ID = :id",
                   {{":id", editedId_}});
        } catch (const std::exception& e) {
            failed = true;
            failure = errorText(e);
        }
    }
    if (failed) {
        showError(kCannotDelete + failure);
        return;
    }
    accept();
}

} // namespace zm
