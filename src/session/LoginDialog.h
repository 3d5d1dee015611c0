#pragma once
// The login dialog: shown once, modally, right after start-up.
// It checks a user name and password against the plant database's users,
// records the user in the session fields and the access log, and is where
// the two database settings files are edited. It closes as accepted only on
// a successful login; "ปิด" and "Update" close it with EndProgram, which the
// start-up turns into the end of the program.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zm {

class HeaderStrip;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog result that ends the program ("ปิด", "Update").
    static constexpr int EndProgram = 2;

    explicit LoginDialog(QWidget* parent = nullptr);

    HeaderStrip* header;
    QLineEdit* userNameEdit;
    QLineEdit* passwordEdit;
    QPushButton* loginButton;
    QPushButton* closeButton;
    QLabel* logoLabel;
    QLabel* versionLabel;
    QPushButton* updateButton;
    QPushButton* plantSettingsButton;
    QPushButton* erpSettingsButton;

    // The login: applies both settings files (files that cannot be used are
    // told in one question that leads to the connection settings), looks the
    // user up and checks the password. Closes the dialog as accepted on
    // success; a refused password is cleared (the user name stays). A plant
    // or report database that cannot be reached is told with its server and
    // port, and offers the connection settings too.
    void logIn();
    // Ends the program at once.
    void endProgram();
    // Logs "Update ระบบ", opens the update page of ZM.ini (UpdatePageUrl) in
    // the default browser and ends the program.
    void openUpdatePage();
    // The settings-editing sequences of the plant and the ERP database; a
    // file that cannot be used opens the settings of all three instead.
    void editPlantSettings();
    void editErpSettings();

    // Whether the dialog ended the program (as opposed to a login).
    bool endedProgram() const { return result() == EndProgram; }

    // The "cannot log in" message of a wrong user name or password.
    static const QString& wrongLoginText();

public slots:
    // The dialog is left only by a login or by ending the program, so
    // Escape (and the window manager's close) do nothing.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct FoundUser {
        QString userName;
        QString fullName;
    };
    // The first row of users that the typed name and password qualify.
    bool findUser(const QString& userName, const QString& password, FoundUser* found);
};

} // namespace zm
