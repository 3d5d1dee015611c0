#pragma once
// The connection dialog of the login dialog's "DB" and "Vaskel" buttons, and
// the settings-editing sequence around it: read the settings file into the
// connection, let the user edit and try the values, and write the file only
// once the connection has opened with them.

#include "data/Connection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zm {

class DataModule;

class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    // Pre-filled from the connection's current values. The dialog keeps
    // nothing of its own: "Connect" writes the values into the connection.
    explicit ConnectionDialog(Connection& connection, QWidget* parent = nullptr);

    QComboBox* providerBox;
    QLineEdit* serverEdit;
    QSpinBox* portSpinBox;
    QLineEdit* userNameEdit;
    QLineEdit* passwordEdit;
    QLineEdit* databaseEdit;
    QPushButton* connectButton;
    QPushButton* cancelButton;

    // Applies the entered values to the connection and opens it. On success
    // the dialog closes as accepted; on failure the database's reason is
    // shown and the dialog stays open for another try.
    void applyAndConnect();

private:
    Connection& connection_;
};

// Which settings file the sequence edits.
enum class SettingsTarget {
    Plant, // Zelmoran.ini, plantConnection, dialog PlantConnectDialog1
    Erp,   // Vaskel.ini, erpConnection, dialog VaskelConnectDialog1
};

// The whole sequence behind the "DB" / "Vaskel" buttons. Returns true when
// the settings file was written (Connect succeeded); "Cancel" writes nothing.
// When the file cannot be applied, the settings of all three databases
// (ConnectionSetupDialog) open instead.
bool editConnectionSettings(DataModule& module, SettingsTarget target, QWidget* parent);

} // namespace zm
