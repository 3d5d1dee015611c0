/*
 * Edits the settings of the plant, ERP and report databases side by side, each in a Section that
 * buildSection fills from its file or from defaults. testConnection tries a section on a temporary
 * connection, while save checks all three, writes the files that need it and has the module apply
 * them. Each section remembers the values it first showed and whether its file was usable, and
 * save decides from these two what to write. A test is not required before saving. The two free
 * functions at the end ask whether to open the dialog and run it.
 */
#include "session/ConnectionSetupDialog.h"

#include "data/ConnectFailure.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/FailureWhileBusy.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "data/SqlServerOdbc.h"
#include "session/PasswordField.h"
#include "session/ProviderBox.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zm {
namespace {

const QString kTestCaption = QStringLiteral("ทดสอบการเชื่อมต่อ");

// Used both for the snapshot in buildSection and for the comparison in save, so the order of the
// entries only has to be the same in both. The texts are not trimmed: a space added after the
// server name counts as a change, although the value written is trimmed.
QStringList valuesOf(const ConnectionSetupDialog::Section& s) {
    return {s.providerBox->currentText(),
            s.serverEdit->text(),
            QString::number(s.portSpinBox->value()),
            s.databaseEdit->text(),
            s.userNameEdit->text(),
            s.passwordEdit->text()};
}

// Runs the steps that can throw and drops their results; any exception means the file is not
// usable. An empty port is not parsed here, as load has already been told through portRequired
// whether one is needed.
bool usable(const QString& file, bool portRequired) {
    try {
        const ConnectionSettings v = ConnectionSettings::load(file, portRequired);
        if (!v.port.trimmed().isEmpty())
            v.portNumber();
        PasswordProtection::unprotect(v.password);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Gives an empty password instead of letting the exception escape from the dialog's constructor.
// usable() fails on the same password, so save() writes such a file even when no field was
// touched.
QString storedPassword(const QString& stored) {
    try {
        return PasswordProtection::unprotect(stored);
    } catch (const std::exception&) {
        // Sealed with another user's key: this user types it again.
        return {};
    }
}

} // namespace

// The text is built at the first call and lives until the program ends, so the returned reference
// stays valid.
const QString& ConnectionSetupDialog::connectedText() {
    static const QString text = QStringLiteral("เชื่อมต่อได้");
    return text;
}

ConnectionSetupDialog::ConnectionSetupDialog(DataModule& module, const QStringList& problems,
                                             QWidget* parent)
    : QDialog(parent), module_(module) {
    setObjectName(QStringLiteral("ConnectionSetupForm"));
    setWindowTitle(QStringLiteral("ตั้งค่าการเชื่อมต่อฐานข้อมูล"));
    setModal(true);

    noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("LblNote"));
    noteLabel->setWordWrap(true);
    // The problems can contain any characters; as plain text, something like "<name>" is shown
    // literally instead of being taken for markup.
    noteLabel->setTextFormat(Qt::PlainText);
    const QString howTo =
        QStringLiteral("กรอกการเชื่อมต่อของฐานข้อมูลทั้งสาม กด \"ทดสอบการเชื่อมต่อ\" แล้วกด \"บันทึก\"");
    // Two problems A and B give the lines A and B, an empty line and then the instructions;
    // without problems only the instructions are shown.
    noteLabel->setText(problems.isEmpty() ? howTo : problems.join('\n') + "\n\n" + howTo);

    // The names and files must be set before buildSection, which uses them for the caption and for
    // reading the stored values.
    plant.connectionName = QStringLiteral("plant");
    plant.file = QStringLiteral("Zelmoran.ini");
    erp.connectionName = QStringLiteral("erp");
    erp.file = QStringLiteral("Vaskel.ini");
    report.connectionName = QStringLiteral("report");
    report.file = QStringLiteral("ZMReport.ini");
    buildSection(plant, QStringLiteral("GrpPlant"), Provider::SQLServer, 5300,
                 QStringLiteral("ZMPlant"), true);
    buildSection(erp, QStringLiteral("GrpErp"), Provider::SQLServer, 5300, QStringLiteral("RI63"),
                 true);
    // The default port 0 does more than fill the field: buildSection takes it as the sign that the
    // port is optional. The final false fixes the provider to the one given.
    buildSection(report, QStringLiteral("GrpReport"), Provider::MySQL, 0,
                 QStringLiteral("zm_report"), false);

    saveButton = new QPushButton(QStringLiteral("บันทึก"), this);
    saveButton->setObjectName(QStringLiteral("BtnSave"));
    // With auto-default off on these two and on the test buttons, Enter in a field neither saves,
    // cancels nor starts a test.
    saveButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    cancelButton->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(saveButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* sections = new QHBoxLayout;
    for (Section* s : {&plant, &erp, &report})
        sections->addWidget(s->box, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noteLabel);
    layout->addLayout(sections, 1);
    layout->addWidget(buttons);
}

// Creates the widgets of one section and fills them, a stored value going before the default. The
// snapshot for save() is taken at the end, once the fields are complete.
void ConnectionSetupDialog::buildSection(Section& s, const QString& name, Provider defaultProvider,
                                         int defaultPort, const QString& defaultDatabase,
                                         bool providerChoice) {
    const ConnectionSettings stored = ConnectionSettings::loadAny(s.file);
    s.box = new QGroupBox(
        QStringLiteral("ฐานข้อมูล %1 (%2)").arg(databaseCaption(s.connectionName), s.file), this);
    s.box->setObjectName(name);

    s.providerBox =
        makeProviderBox(providerChoice ? QList<Provider>{Provider::SQLServer, Provider::MySQL}
                                       : QList<Provider>{defaultProvider},
                        parseProvider(stored.provider, defaultProvider), s.box);
    // The report's box holds a single provider and is disabled, but chosenProvider can still read
    // it in testConnection.
    s.providerBox->setEnabled(providerChoice);

    s.serverEdit = new QLineEdit(stored.server, s.box);
    s.serverEdit->setObjectName(QStringLiteral("TxtServer"));
    s.portSpinBox = new QSpinBox(s.box);
    s.portSpinBox->setObjectName(QStringLiteral("SpPort"));
    // Plant and ERP need their port; the report database may use MySQL's own.
    s.portSpinBox->setRange(defaultPort == 0 ? 0 : 1, 65535);
    if (defaultPort == 0)
        s.portSpinBox->setSpecialValueText(QStringLiteral("ค่าเริ่มต้น"));
    // Only a whole number from 1 to 65535 is taken over: " 5301 " gives 5301, while "abc", "0",
    // "70000" and an empty port give the default.
    bool portOk = false;
    const int port = stored.port.trimmed().toInt(&portOk);
    s.portSpinBox->setValue(portOk && port >= 1 && port <= 65535 ? port : defaultPort);
    s.databaseEdit =
        new QLineEdit(stored.database.isEmpty() ? defaultDatabase : stored.database, s.box);
    s.databaseEdit->setObjectName(QStringLiteral("TxtDatabase"));
    s.userNameEdit = new QLineEdit(stored.user, s.box);
    s.userNameEdit->setObjectName(QStringLiteral("TxtUserName"));
    s.passwordEdit = new QLineEdit(storedPassword(stored.password), s.box);
    s.passwordEdit->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(s.passwordEdit);

    s.testButton = new QPushButton(kTestCaption, s.box);
    s.testButton->setObjectName(QStringLiteral("BtnTest"));
    s.testButton->setAutoDefault(false);
    s.resultLabel = new QLabel(s.box);
    s.resultLabel->setObjectName(QStringLiteral("LblResult"));
    s.resultLabel->setWordWrap(true);
    s.resultLabel->setTextFormat(Qt::PlainText);
    s.resultLabel->setMinimumWidth(220);
    // The button's handler keeps this pointer. It stays valid because the sections are members of
    // the dialog, which must therefore not be passed a temporary Section here.
    Section* section = &s;
    connect(s.testButton, &QPushButton::clicked, this,
            [this, section] { testConnection(*section); });

    // Must come after all fields are filled, since it reads the widgets. Defaults shown for
    // missing values are part of the snapshot, so they do not count as changes by the user.
    s.shownValues = valuesOf(s);
    s.fileUsable = usable(s.file, defaultPort != 0);

    auto* form = new QFormLayout(s.box);
    form->addRow(QStringLiteral("ชนิดฐานข้อมูล"), s.providerBox);
    form->addRow(QStringLiteral("เซิร์ฟเวอร์"), s.serverEdit);
    form->addRow(QStringLiteral("พอร์ต"), s.portSpinBox);
    form->addRow(QStringLiteral("ชื่อฐานข้อมูล"), s.databaseEdit);
    form->addRow(QStringLiteral("ชื่อผู้ใช้"), s.userNameEdit);
    form->addRow(QStringLiteral("รหัสผ่าน"), s.passwordEdit);
    form->addRow(s.testButton);
    form->addRow(s.resultLabel);
}

// Trims the fields just as save() does, so the test tries what would be written. The password is
// left as typed, because spaces may belong to it.
bool ConnectionSetupDialog::testConnection(Section& s) {
    Connection trial(s.connectionName, chosenProvider(s.providerBox), 0, QString());
    // The section is recognised by its address, here and below, so s must be one of the dialog's
    // own members and not a copy.
    trial.setQuotedIdentifierOff(&s == &erp);
    trial.setServer(s.serverEdit->text().trimmed());
    trial.setPort(s.portSpinBox->value());
    trial.setDatabaseName(s.databaseEdit->text().trimmed());
    trial.setUserName(s.userNameEdit->text().trimmed());
    trial.setPassword(s.passwordEdit->text());
    // An empty text stands for success from here on. The keys are read inside the callback, so an
    // exception from that step is reported like a failed open.
    const QString failure =
        failureWhileBusy([this, &trial, &s] {
            // The plant and ERP files' encryption keys, which the fields do
            // not show, as the program connects with them (the report
            // database, MySQL alone, reads none).
            if (&s != &report)
                trial.setSqlServerSecurity(SqlServerOdbc::readSecurity(settingsPath(s.file)));
            openExplaining(trial);
        }).value_or(QString());
    // The colour is set after each test, so the red of a failure does not stay when the next try
    // succeeds.
    QPalette palette = s.resultLabel->palette();
    palette.setColor(QPalette::WindowText,
                     failure.isEmpty() ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xb0, 0x1c, 0x1c));
    s.resultLabel->setPalette(palette);
    s.resultLabel->setText(failure.isEmpty() ? connectedText() : failure);
    return failure.isEmpty();
}

// All three sections are checked before the first file is written, so an empty field in the last
// one leaves every file as it was. The password may be empty.
void ConnectionSetupDialog::save() {
    for (Section* s : {&plant, &erp, &report}) {
        if (s->serverEdit->text().trimmed().isEmpty() ||
            s->userNameEdit->text().trimmed().isEmpty() ||
            s->databaseEdit->text().trimmed().isEmpty()) {
            showWarning(QStringLiteral("กรุณากรอกเซิร์ฟเวอร์ ชื่อฐานข้อมูล และชื่อผู้ใช้ของฐานข้อมูล %1")
                            .arg(databaseCaption(s->connectionName)));
            s->serverEdit->setFocus();
            return;
        }
    }
    // writeFile takes the section's fields; the provider is the caller's.
    auto write = [](const Section& s, const auto& writeFile) {
        if (s.fileUsable && valuesOf(s) == s.shownValues)
            return;
        // Port 0, which only the report's field allows, is written as an empty string; 5300 is
        // written as "5300".
        const int port = s.portSpinBox->value();
        writeFile(s.serverEdit->text().trimmed(), s.databaseEdit->text().trimmed(),
                  s.userNameEdit->text().trimmed(), s.passwordEdit->text(),
                  port > 0 ? QString::number(port) : QString());
    };
    // The files are written one after another. If the second fails, the first is already on disk;
    // since its fields still differ from the snapshot, or its file was unusable at the start, the
    // next save writes it again.
    try {
        // Leaving the try block destroys this before the handler runs, so the error box does not
        // open under a busy pointer.
        BusyScope busy;
        write(plant, [this](const auto&... fields) {
            module_.writePlantSettings(fields..., chosenProvider(plant.providerBox));
        });
        write(erp, [this](const auto&... fields) {
            module_.writeErpSettings(fields..., chosenProvider(erp.providerBox));
        });
        write(report, [this](const auto&... fields) { module_.writeReportSettings(fields...); });
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // The connections take the new values now; the plant and ERP ones open
    // at their first statement, the report one tries at once (and again on
    // demand when it cannot).
    const QStringList problems = module_.applyLoginSettings();
    {
        // The inner block ends the busy state before a message box can open. The outcome of the
        // attempt is not looked at: a report database that cannot be reached does not keep the
        // dialog open.
        BusyScope busy;
        module_.tryOpenReportDatabase();
    }
    // A file may still be unusable through a key this dialog does not show:
    // the settings are not in order, so the dialog does not say they are.
    if (!problems.isEmpty()) {
        showError(problems.join('\n'));
        return;
    }
    accept();
}

// Only save() accepts the dialog, so true means that the files were dealt with and the module
// reported no problems after applying them.
bool runConnectionSetup(DataModule& module, const QStringList& problems, QWidget* parent) {
    ConnectionSetupDialog dialog(module, problems, parent);
    return runModal(dialog) == QDialog::Accepted;
}

// Only asks. Opening the dialog after a Yes is up to the caller, as LoginDialog::logIn does.
bool offerConnectionSetup(const QString& lead, const QStringList& problems) {
    return askYesNo(lead + '\n' + problems.join('\n') +
                    QStringLiteral("\n\nต้องการตั้งค่าการเชื่อมต่อฐานข้อมูลตอนนี้หรือไม่"));
}

} // namespace zm
