#include "session/UserEdit.h"

#include "ui/Widgets.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/PasswordField.h"
#include "session/PasswordHash.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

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

TUserEditForm::TUserEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserEditForm"));
    setWindowTitle(QStringLiteral("UserEditForm"));
    setModal(true);

    Header = new HeaderStrip(QStringLiteral("ข้อมูลผู้ใช้งาน"), this);

    TxtUsername = new QLineEdit(this);
    TxtUsername->setObjectName(QStringLiteral("TxtUsername"));
    TxtUsername->setMaxLength(50);
    TxtPassword = new QLineEdit(this);
    TxtPassword->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(TxtPassword);
    TxtFullname = new QLineEdit(this);
    TxtFullname->setObjectName(QStringLiteral("TxtFullname"));
    TxtFullname->setMaxLength(100);
    TxtUsername->setMinimumWidth(260);

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 14, 16, 6);
    form->addRow(QStringLiteral("Username"), TxtUsername);
    form->addRow(QStringLiteral("Password"), TxtPassword);
    form->addRow(QStringLiteral("ชื่อ - สกุล"), TxtFullname);

    BtnSave = makeButton(QStringLiteral("BtnSave"), QStringLiteral("บันทึก"), this, 80);
    BtnDelete = makeButton(QStringLiteral("BtnDelete"), QStringLiteral("ลบ"), this, 80);
    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 6, 16, 14);
    buttons->addWidget(BtnDelete);
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserEditForm::Load_User(const QString& userName) {
    QSqlQuery q = runSql(dataModule->plantConnection,
                         "select ID, user_name, fullname from users where user_name = :user_name",
                         {{":user_name", userName}});
    editedId_ = QVariant();
    TxtPassword->clear();
    if (q.next()) {
        editedId_ = q.value(0);
        TxtUsername->setText(q.value(1).toString());
        TxtFullname->setText(q.value(2).toString());
    } else {
        TxtUsername->clear();
        TxtFullname->clear();
    }
    // Only a stored row can be deleted.
    BtnDelete->setVisible(isEditing());
}

void TUserEditForm::New_User() {
    runSql(dataModule->plantConnection,
           "select ID, user_name, fullname from users where user_name = :user_name",
           {{":user_name", QString()}});
    editedId_ = QVariant();
    TxtUsername->clear();
    TxtPassword->clear();
    TxtFullname->clear();
    BtnDelete->setVisible(false);
}

void TUserEditForm::BtnSaveClick() {
    // Any character counts, spaces included.
    if (TxtUsername->text().isEmpty()) {
        showError(QStringLiteral("Username ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (TxtPassword->text().isEmpty()) {
        showError(QStringLiteral("Password ต้องไม่เป็นค่าว่าง "));
        return;
    }
    if (TxtFullname->text().isEmpty()) {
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
            const SqlParams values{{":user_name", TxtUsername->text()},
                                   {":password", PasswordHash::hash(TxtPassword->text())},
                                   {":fullname", TxtFullname->text()}};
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

void TUserEditForm::BtnDeleteClick() {
    if (!askYesNo(QStringLiteral("ยืยยันการลบ")))
        return;
    bool failed = false;
    QString failure;
    {
        BusyScope busy;
        try {
            runSql(dataModule->plantConnection, "delete from users where ID = :id", {{":id", editedId_}});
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
