#pragma once
// The user list (UserForm): every account of the plant database's users,
// with add and edit through the user dialog (TUserEditForm). Opened
// modally from the ribbon ("ข้อมูล ผู้ใช้งาน").

#include <QDialog>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class HeaderStrip;

class TUserForm : public QDialog {
    Q_OBJECT
public:
    // Loads the list; throws DbError when the plant database cannot be read.
    explicit TUserForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    DataGrid* cxGrid1;
    QPushButton* BtnAdd;
    QPushButton* BtnEdit;
    QPushButton* BtnClose;
    QAction* MnuEdit;

    // Reads every row of users into the grid. Throws DbError.
    void Load_Users();

    void BtnAddClick();
    // "แก้ไข" (button, menu, double click): edits the remembered user.
    void BtnEditClick();

    // The user name of the row last clicked in any user list since start-up;
    // later openings of the list carry it over.
    static QString rememberedUserName();
    static void setRememberedUserName(const QString& userName);
};

} // namespace zm
