/*
 * Lets the user edit one database connection and proves the values by opening that very connection
 * with them. editConnectionSettings runs the whole sequence: it applies the settings file to the
 * connection, shows the dialog filled from it, and writes the file only after the dialog was
 * accepted with the connection open. The Connection object is the state they share: the
 * constructor reads it, applyAndConnect writes into it, and the file is written from it. partsOf
 * supplies what differs between the two targets, so one sequence serves both.
 */
#include "session/ConnectionDialog.h"

#include "data/ConnectFailure.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/FailureWhileBusy.h"
#include "session/ConnectionSetupDialog.h"
#include "session/PasswordField.h"
#include "session/ProviderBox.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zm {

ConnectionDialog::ConnectionDialog(Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
    setWindowTitle(QStringLiteral("การเชื่อมต่อฐานข้อมูล"));
    setModal(true);

    providerBox =
        makeProviderBox({Provider::SQLServer, Provider::MySQL}, connection.provider(), this);

    serverEdit = new QLineEdit(connection.server(), this);
    serverEdit->setObjectName(QStringLiteral("TxtServer"));

    portSpinBox = new QSpinBox(this);
    portSpinBox->setObjectName(QStringLiteral("SpPort"));
    portSpinBox->setRange(0, 65535);
    // 0 stands for the provider's own default port.
    portSpinBox->setSpecialValueText(QStringLiteral("default"));
    // The range has to be set before the value. A new QSpinBox ends at 99 and clamps what it is
    // given, so a port of 5300 would turn into 99.
    portSpinBox->setValue(connection.port());

    userNameEdit = new QLineEdit(connection.userName(), this);
    userNameEdit->setObjectName(QStringLiteral("TxtUserName"));

    passwordEdit = new QLineEdit(connection.password(), this);
    passwordEdit->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(passwordEdit);

    databaseEdit = new QLineEdit(connection.databaseName(), this);
    databaseEdit->setObjectName(QStringLiteral("TxtDatabase"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Provider"), providerBox);
    form->addRow(QStringLiteral("Server"), serverEdit);
    form->addRow(QStringLiteral("Port"), portSpinBox);
    form->addRow(QStringLiteral("User Name"), userNameEdit);
    form->addRow(QStringLiteral("Password"), passwordEdit);
    form->addRow(QStringLiteral("Database"), databaseEdit);

    connectButton = new QPushButton(QStringLiteral("Connect"), this);
    connectButton->setObjectName(QStringLiteral("BtnConnect"));
    connectButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    // Without this, Cancel would take over Enter from Connect while it has the focus.
    cancelButton->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    // The roles only place the buttons. The box's own accepted and rejected signals are not
    // connected; the clicks are handled below.
    buttons->addButton(connectButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    // Connect closes the dialog only once the connection has opened.
    connect(connectButton, &QPushButton::clicked, this, [this] { applyAndConnect(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    serverEdit->setMinimumWidth(260);
}

void ConnectionDialog::applyAndConnect() {
    // Starting from a closed connection, a successful open below speaks for the values just
    // entered. After a failed try the connection keeps them, as the fields do.
    connection_.close();
    connection_.setProvider(chosenProvider(providerBox));
    connection_.setServer(serverEdit->text());
    connection_.setPort(portSpinBox->value());
    connection_.setUserName(userNameEdit->text());
    connection_.setPassword(passwordEdit->text());
    connection_.setDatabaseName(databaseEdit->text());
    if (const std::optional<QString> failure =
            failureWhileBusy([this] { openExplaining(connection_); })) {
        showError(*failure);
        return;
    }
    accept();
}

namespace {

// Refers to a connection owned by the DataModule, so it must not outlive the module. The member
// pointers are called on that same module.
struct TargetParts {
    Connection& connection;
    QString (DataModule::*apply)();
    void (DataModule::*write)(const QString&, const QString&, const QString&, const QString&,
                              const QString&, std::optional<Provider>);
    const char* dialogName;
};

// Whatever is not Plant is treated as Erp, so a new SettingsTarget needs its own branch here.
TargetParts partsOf(DataModule& m, SettingsTarget target) {
    if (target == SettingsTarget::Plant)
        return {m.plantConnection, &DataModule::applyPlantSettings, &DataModule::writePlantSettings,
                "PlantConnectDialog1"};
    return {m.erpConnection, &DataModule::applyErpSettings, &DataModule::writeErpSettings,
            "VaskelConnectDialog1"};
}

} // namespace

bool editConnectionSettings(DataModule& module, SettingsTarget target, QWidget* parent) {
    const TargetParts parts = partsOf(module, target);
    // A file that cannot be used leads to the settings of all three
    // databases, which say what is wrong, rather than to a box about it.
    if (!(module.*parts.apply)().isEmpty())
        return runConnectionSetup(module, module.connectionProblems(), parent);

    // Built only after the apply step above, because the constructor copies the connection's
    // values into the fields once.
    ConnectionDialog dialog(parts.connection, parent);
    dialog.setObjectName(QString::fromLatin1(parts.dialogName));
    if (runModal(dialog) != QDialog::Accepted || !parts.connection.isOpen())
        return false;

    // Taken from the connection, not from the dialog, so the file gets what was opened. The first
    // five arguments are all strings: the compiler does not notice a swapped pair.
    Connection& c = parts.connection;
    try {
        (module.*parts.write)(c.server(), c.databaseName(), c.userName(), c.password(),
                              QString::number(c.port()), c.provider());
    } catch (const std::exception& e) {
        // The connection keeps the values entered in the dialog.
        showDefaultError(errorText(e));
        return false;
    }
    return true;
}

} // namespace zm
