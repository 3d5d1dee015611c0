#include "session/UserU.h"

#include "ui/Widgets.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/UserEdit.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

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

QString TUserForm::rememberedUserName() {
    return remembered();
}

void TUserForm::setRememberedUserName(const QString& userName) {
    remembered() = userName;
}

TUserForm::TUserForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("UserForm"));

    Header = new HeaderStrip(QStringLiteral("รายชื่อผู้ใช้งาน"), this);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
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
        cxGrid1->addColumn(column);
    }
    cxGrid1->setColumnsFitWidth(true);

    MnuEdit = new QAction(QStringLiteral("แก้ไข"), this);
    MnuEdit->setObjectName(QStringLiteral("MnuEdit"));
    cxGrid1->addContextAction(MnuEdit);

    BtnAdd = makeButton(QStringLiteral("BtnAdd"), QStringLiteral("เพิ่ม"), this, 80);
    BtnEdit = makeButton(QStringLiteral("BtnEdit"), QStringLiteral("แก้ไข"), this, 80);
    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnEdit);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(cxGrid1);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    connect(cxGrid1, &DataGrid::cellClicked, this, [this](int row, const QString&) {
        setRememberedUserName(cxGrid1->model()->value(row, QStringLiteral("user_name")).toString());
    });
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this](int) { BtnEditClick(); });
    connect(MnuEdit, &QAction::triggered, this, [this] { BtnEditClick(); });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(620, 460);
    Load_Users();
}

void TUserForm::Load_Users() {
    // The password column stays out of the list: nothing here shows it.
    QSqlQuery q =
        runSql(dataModule->plantConnection, "select ID, user_name, fullname from users order by ID");
    cxGrid1->model()->loadFrom(q);
}

void TUserForm::BtnEditClick() {
    if (rememberedUserName().isEmpty())
        setRememberedUserName(cxGrid1->value(QStringLiteral("user_name")).toString());
    try {
        TUserEditForm dialog(this);
        dialog.Load_User(rememberedUserName());
        runModal(dialog);
        Load_Users();
    } catch (const std::exception& e) {
        showError(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ ") + errorText(e));
    }
}

void TUserForm::BtnAddClick() {
    try {
        TUserEditForm dialog(this);
        dialog.New_User();
        runModal(dialog);
        Load_Users();
    } catch (const std::exception& e) {
        showError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ ") + errorText(e));
    }
}

} // namespace zm
