/*
 * Lets the user edit and try a database connection, and stores its settings once they have worked.
 * editConnectionSettings selects the connection and the matching DataModule methods, loads the
 * stored settings and runs the dialog on that connection. The dialog holds the connection by
 * reference, so the entered values reach the settings writer through the connection and not
 * through the widgets. Writing comes last, after an accepted dialog and an open connection.
 */
#include "session/ConnectDialog.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "session/PasswordField.h"
#include "ui/BusyPointer.h"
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

QString TConnectDialog::providerCaption(Provider p) {
    return p == Provider::SQLServer ? QStringLiteral("SQL Server") : QStringLiteral("MySQL");
}

// The connection has to outlive the dialog. Its values are copied into the fields once, here, so
// the stored settings must be loaded before the dialog is constructed.
TConnectDialog::TConnectDialog(Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
    setWindowTitle(QStringLiteral("Connect"));
    setModal(true);

    CboProvider = new QComboBox(this);
    CboProvider->setObjectName(QStringLiteral("CboProvider"));
    CboProvider->addItem(providerCaption(Provider::SQLServer), int(Provider::SQLServer));
    CboProvider->addItem(providerCaption(Provider::MySQL), int(Provider::MySQL));
    // Selection goes by the enum value kept as item data, not by list position, so the items can
    // be reordered freely. BtnConnectClick casts the same data back to Provider.
    CboProvider->setCurrentIndex(CboProvider->findData(int(connection.provider())));

    TxtServer = new QLineEdit(connection.server(), this);
    TxtServer->setObjectName(QStringLiteral("TxtServer"));

    SpPort = new QSpinBox(this);
    SpPort->setObjectName(QStringLiteral("SpPort"));
    // The special text appears only at the minimum of the range, so the lower bound has to stay 0
    // for "default" to mean port 0.
    SpPort->setRange(0, 65535);
    // 0 stands for the provider's own default port.
    SpPort->setSpecialValueText(QStringLiteral("default"));
    SpPort->setValue(connection.port());

    TxtUserName = new QLineEdit(connection.userName(), this);
    TxtUserName->setObjectName(QStringLiteral("TxtUserName"));

    TxtPassword = new QLineEdit(connection.password(), this);
    TxtPassword->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(TxtPassword);

    TxtDatabase = new QLineEdit(connection.databaseName(), this);
    TxtDatabase->setObjectName(QStringLiteral("TxtDatabase"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Provider"), CboProvider);
    form->addRow(QStringLiteral("Server"), TxtServer);
    form->addRow(QStringLiteral("Port"), SpPort);
    form->addRow(QStringLiteral("User Name"), TxtUserName);
    form->addRow(QStringLiteral("Password"), TxtPassword);
    form->addRow(QStringLiteral("Database"), TxtDatabase);

    BtnConnect = new QPushButton(QStringLiteral("Connect"), this);
    BtnConnect->setObjectName(QStringLiteral("BtnConnect"));
    BtnConnect->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    // The box's own accepted and rejected signals stay unconnected. The roles only arrange the
    // buttons, and the clicks are handled below.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(BtnConnect, QDialogButtonBox::AcceptRole);
    buttons->addButton(BtnCancel, QDialogButtonBox::RejectRole);
    // Connect closes the dialog only once the connection has opened.
    connect(BtnConnect, &QPushButton::clicked, this, [this] { BtnConnectClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    TxtServer->setMinimumWidth(260);
}

void TConnectDialog::BtnConnectClick() {
    // The old session ends before any setting changes. If the new values fail to open, the
    // connection stays on them and the previous ones are not restored.
    connection_.close();
    connection_.setProvider(Provider(CboProvider->currentData().toInt()));
    connection_.setServer(TxtServer->text());
    connection_.setPort(SpPort->value());
    connection_.setUserName(TxtUserName->text());
    connection_.setPassword(TxtPassword->text());
    connection_.setDatabaseName(TxtDatabase->text());
    // The outcome is carried out of the block in these two variables, so that the BusyScope has
    // ended before the error message waits for the user.
    bool failed = false;
    QString failure;
    {
        BusyScope busy;
        try {
            connection_.open();
        } catch (const std::exception& e) {
            failed = true;
            failure = errorText(e);
        }
    }
    if (failed) {
        showError(failure);
        return;
    }
    accept();
}

namespace {

// What differs between the two settings targets. The member pointers let one sequence serve both,
// and the connection is a reference into the DataModule, not a copy.
struct TargetParts {
    Connection& connection;
    void (DataModule::*read)();
    void (DataModule::*write)(const QString&, const QString&, const QString&, const QString&,
                             const QString&);
    void (DataModule::*writeProvider)(Provider);
    const char* dialogName;
};

// A target other than Plant gets the ERP set, so a new enum value needs its own branch here.
TargetParts partsOf(DataModule& m, SettingsTarget target) {
    if (target == SettingsTarget::Plant)
        return {m.plantConnection, &DataModule::readPlantSettings, &DataModule::writePlantSettings,
                &DataModule::writePlantProvider, "PlantConnectDialog1"};
    return {m.erpConnection, &DataModule::readErpSettings, &DataModule::writeErpSettings,
            &DataModule::writeErpProvider, "VaskelConnectDialog1"};
}

} // namespace

bool editConnectionSettings(DataModule& module, SettingsTarget target, QWidget* parent) {
    const TargetParts parts = partsOf(module, target);
    (module.*parts.read)();

    TConnectDialog dialog(parts.connection, parent);
    dialog.setObjectName(QString::fromLatin1(parts.dialogName));
    // Cancel ends the sequence without touching the file. Values from a failed attempt remain in
    // the connection until its settings are read again.
    if (runModal(dialog) != QDialog::Accepted || !parts.connection.isOpen())
        return false;

    Connection& c = parts.connection;
    // The five text values go first and the provider follows in a call of its own. The port is
    // passed as text, so port 0 is written as "0".
    try {
        (module.*parts.write)(c.server(), c.databaseName(), c.userName(), c.password(),
                              QString::number(c.port()));
        (module.*parts.writeProvider)(c.provider());
    } catch (const std::exception& e) {
        // The connection keeps the values entered in the dialog.
        showDefaultError(errorText(e));
        return false;
    }
    return true;
}

} // namespace zm
