#pragma once
// The user list: every account of the plant database's users, with add and
// edit through the user dialog (UserDialog). Opened modally from the ribbon
// ("ข้อมูล ผู้ใช้งาน").

#include <QDialog>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class HeaderStrip;

class UserListWindow : public QDialog {
    Q_OBJECT
public:
    // Loads the list; throws DbError when the plant database cannot be read.
    explicit UserListWindow(QWidget* parent = nullptr);

    HeaderStrip* header;
    DataGrid* userGrid;
    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* closeButton;
    QAction* editAction;

    // Reads every row of users into the grid. Throws DbError.
    void loadUsers();

    // "เพิ่ม": adds a user through the user dialog.
    void addUser();
    // "แก้ไข" (button, menu, double click): edits the remembered user.
    void editUser();

    // The user name of the row last clicked in any user list since start-up;
    // later openings of the list carry it over.
    static QString rememberedUserName();
    static void setRememberedUserName(const QString& userName);
};

} // namespace zm
