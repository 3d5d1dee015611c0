#include "session/UserListWindow.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/UserDialog.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"
#include "ui/RecordScreenLayout.h"

#include <QSqlQuery>

namespace zm {
namespace {

QString& remembered() {
    static QString name;
    return name;
}

} // namespace

QString UserListWindow::rememberedUserName() {
    return remembered();
}

void UserListWindow::setRememberedUserName(const QString& userName) {
    remembered() = userName;
}

UserListWindow::UserListWindow(QWidget* parent) : QDialog(parent) {
    header = makeTitledHeader(this, QStringLiteral("UserForm"), QStringLiteral("รายชื่อผู้ใช้งาน"));

    userGrid = new DataGrid(this);
    userGrid->setObjectName(QStringLiteral("cxGrid1"));
    const struct {
        const char* caption;
        const char* field;
        int width;
    } columns[] = {{"ลำดับ", "ID", 70}, {"ชื่อผู้ใช้", "user_name", 180}, {"ชื่อ - สกุล", "fullname", 260}};
    for (const auto& c : columns) {
        GridColumn column;
        column.caption = QString::fromUtf8(c.caption);
        column.field = QString::fromUtf8(c.field);
        column.width = c.width;
        userGrid->addColumn(column);
    }
    userGrid->setColumnsFitWidth(true);
    editAction = addEditAction(userGrid, this);

    addButton = makeRecordButton(RecordButton::Add, this);
    editButton = makeRecordButton(RecordButton::Edit, this);
    closeButton = makeRecordButton(RecordButton::Close, this);
    layOutRecordList(this,
                     {header, userGrid, nullptr, editAction, addButton, editButton, closeButton},
                     {.keyField = QStringLiteral("user_name"),
                      .remember = setRememberedUserName,
                      .edit = [this] { editUser(); },
                      .add = [this] { addUser(); }});

    resize(620, 460);
    loadUsers();
}

void UserListWindow::loadUsers() {
    // The password column stays out of the list: nothing here shows it.
    QSqlQuery q = runSql(dataModule->plantConnection,
                         "select ID, user_name, fullname from users order by ID");
    userGrid->model()->loadFrom(q);
}

void UserListWindow::editUser() {
    if (rememberedUserName().isEmpty())
        setRememberedUserName(userGrid->value(QStringLiteral("user_name")).toString());
    const QString name = rememberedUserName();
    if (name.isEmpty())
        return; // no row to edit
    try {
        UserDialog dialog(this);
        if (!dialog.loadUser(name)) {
            // Deleted or renamed elsewhere: no dialog of another row, nor an
            // empty one; the next "แก้ไข" takes the focused row.
            setRememberedUserName(QString());
            loadUsers();
            showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + UserDialog::missingUserText(name));
            return;
        }
        runModal(dialog);
        // The list keeps pointing at the row it edited, under its new name.
        if (dialog.deleted())
            setRememberedUserName(QString());
        else if (!dialog.savedUserName().isEmpty())
            setRememberedUserName(dialog.savedUserName());
        loadUsers();
    } catch (const std::exception& e) {
        showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + errorText(e));
    }
}

void UserListWindow::addUser() {
    try {
        UserDialog dialog(this);
        dialog.startNewUser();
        runModal(dialog);
        loadUsers();
    } catch (const std::exception& e) {
        showError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ") + errorText(e));
    }
}

} // namespace zm
