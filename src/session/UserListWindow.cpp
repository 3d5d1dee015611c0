#include "session/UserListWindow.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/UserDialog.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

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
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("รายชื่อผู้ใช้งาน"));

    header = new HeaderStrip(QStringLiteral("รายชื่อผู้ใช้งาน"), this);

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

    editAction = new QAction(QStringLiteral("แก้ไข"), this);
    editAction->setObjectName(QStringLiteral("MnuEdit"));
    userGrid->addContextAction(editAction);

    addButton = makeButton(QStringLiteral("BtnAdd"), QStringLiteral("เพิ่ม"), this, 80);
    editButton = makeButton(QStringLiteral("BtnEdit"), QStringLiteral("แก้ไข"), this, 80);
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(editButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(userGrid);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    connect(userGrid, &DataGrid::cellClicked, this, [this](int row, const QString&) {
        setRememberedUserName(
            userGrid->model()->value(row, QStringLiteral("user_name")).toString());
    });
    connect(userGrid, &DataGrid::rowDoubleClicked, this, [this](int) { editUser(); });
    connect(editAction, &QAction::triggered, this, [this] { editUser(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addUser(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editUser(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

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
