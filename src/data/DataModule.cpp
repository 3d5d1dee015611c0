#include "data/DataModule.h"

#include "data/ChatOutbox.h"
#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QSqlDriver>
#include <QSqlField>

#include <stdexcept>

namespace zm {

DataModule* dataModule = nullptr;

namespace {

const QString kSection = QStringLiteral("SECURITY");

} // namespace

DataModule::DataModule()
    : plantConnection("plant", Provider::SQLServer, 5300, "ZMPlant"),
      erpConnection("erp", Provider::SQLServer, 5300, "RI63"),
      reportConnection("report", Provider::MySQL, 0, "zm_report") {
    erpConnection.setQuotedIdentifierOff(true);
}

DataModule::~DataModule() {
    if (dataModule == this)
        dataModule = nullptr;
}

void DataModule::readConnectionFile(Connection& c, const QString& file, const QString& errorPrefix,
                                    Provider defaultProvider) {
    c.close();
    ConnectionSettings settings;
    try {
        settings = ConnectionSettings::load(file, true);
    } catch (const std::exception& e) {
        // Without its server the connection cannot open on a stale or local one.
        c.setServer(QString());
        showError(errorPrefix + errorText(e));
        return;
    }
    try {
        c.setProvider(parseProvider(settings.provider, defaultProvider));
        c.setServer(settings.server);
        c.setDatabaseName(settings.database);
        c.setUserName(settings.user);
        c.setPassword(PasswordProtection::unprotect(settings.password));
        c.setPort(settings.portNumber());
        c.setSqlServerSecurity(SqlServerOdbc::readSecurity(settings.path));
    } catch (const std::exception& e) {
        showError(errorPrefix + errorText(e));
    }
}

void DataModule::readPlantSettings() {
    readConnectionFile(plantConnection, "Zelmoran.ini", "PlantConn :", Provider::SQLServer);
}

void DataModule::readErpSettings() {
    readConnectionFile(erpConnection, "Vaskel.ini", "Vasken :", Provider::SQLServer);
}

void DataModule::writeConnectionFile(const QString& file, const QString& server,
                                     const QString& database, const QString& user,
                                     const QString& password, const QString& port) {
    IniFile ini(settingsPath(file));
    ini.load();
    ini.setValue(kSection, "DB_SERVER", server);
    ini.setValue(kSection, "DB_NAME", database);
    ini.setValue(kSection, "USERNAME", user);
    ini.setValue(kSection, "PASSWORD", PasswordProtection::protect(password));
    ini.setValue(kSection, "DB_PORT", port);
    ini.save();
}

void DataModule::writePlantSettings(const QString& server, const QString& database,
                                    const QString& user, const QString& password,
                                    const QString& port) {
    writeConnectionFile("Zelmoran.ini", server, database, user, password, port);
}

void DataModule::writeErpSettings(const QString& server, const QString& database,
                                  const QString& user, const QString& password,
                                  const QString& port) {
    writeConnectionFile("Vaskel.ini", server, database, user, password, port);
}

static void writeProvider(const QString& file, Provider provider) {
    IniFile ini(settingsPath(file));
    ini.load();
    ini.setValue(kSection, "DB_PROVIDER", providerName(provider));
    ini.save();
}

void DataModule::writePlantProvider(Provider provider) {
    writeProvider("Zelmoran.ini", provider);
}

void DataModule::writeErpProvider(Provider provider) {
    writeProvider("Vaskel.ini", provider);
}

void DataModule::openReportDatabase() {
    try {
        reportConnection.close();
        const ConnectionSettings settings = ConnectionSettings::load("ZMReport.ini", false);
        reportConnection.setServer(settings.server);
        reportConnection.setDatabaseName(settings.database);
        reportConnection.setUserName(settings.user);
        reportConnection.setPassword(PasswordProtection::unprotect(settings.password));
        if (settings.port.trimmed().isEmpty())
            reportConnection.resetPortToDefault();
        else
            reportConnection.setPort(settings.portNumber());
        reportConnection.open();
    } catch (const std::exception& e) {
        showError("Zelmoran :" + errorText(e));
    }
}

bool DataModule::runShowingError(Connection& c, const QString& sql, const SqlParams& params) {
    BusyPointer::set();
    try {
        runSql(c, sql, params);
        BusyPointer::reset();
        return true;
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError("Error" + errorText(e));
        return false;
    }
}

bool DataModule::runOnPlant(const QString& sql, const SqlParams& params) {
    return runShowingError(plantConnection, sql, params);
}

bool DataModule::runOnReport(const QString& sql, const SqlParams& params) {
    return runShowingError(reportConnection, sql, params);
}

static QVariant firstValue(Connection& c, const QString& sql, const SqlParams& params,
                           bool* failed) {
    *failed = false;
    BusyPointer::set();
    try {
        QSqlQuery q = runSql(c, sql, params);
        QVariant v;
        if (q.next())
            v = q.value(0);
        BusyPointer::reset();
        return v;
    } catch (const std::exception& e) {
        BusyPointer::reset();
        *failed = true;
        Dialogs::current().message(MsgKind::Error, errorText(e), Yes | No);
        return {};
    }
}

int DataModule::reportInteger(const QString& sql, const SqlParams& params) {
    bool failed = false;
    const QVariant v = firstValue(reportConnection, sql, params, &failed);
    if (failed || v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : int(v.toString().toDouble());
}

QString DataModule::reportText(const QString& sql, const SqlParams& params) {
    bool failed = false;
    const QVariant v = firstValue(reportConnection, sql, params, &failed);
    if (failed || v.isNull())
        return {};
    return v.toString();
}

namespace {

const QString kSerialNumberStatement = QStringLiteral("select get_serial(:kind)");
QString serialAdvanceStatement(int kind) {
    return QString("call set_serial(%1)").arg(kind);
}
const QString kPlantAccessLog =
    QStringLiteral("insert into access_log (log_date, log_time, log_user, log_module) "
                   "values (CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :log_user, :log_module)");
const QString kReportAccessLog =
    QStringLiteral("insert into access_log (login_datetime, username, module_name, app_version, "
                   "project_log) values (CURRENT_TIMESTAMP, :username, :module_name, :app_version, "
                   ":project_log)");

} // namespace

QString DataModule::serialNumber(int kind) {
    return reportText(kSerialNumberStatement, {{":kind", kind}});
}

void DataModule::advanceSerial(int kind) {
    runOnReport(serialAdvanceStatement(kind));
}

QString DataModule::serialNumber(QSqlDatabase report, int kind) {
    QSqlQuery q = runSql(report, kSerialNumberStatement, {{":kind", kind}});
    return q.next() ? q.value(0).toString() : QString();
}

void DataModule::advanceSerial(QSqlDatabase report, int kind) {
    runSql(report, serialAdvanceStatement(kind));
}

void DataModule::logAccess(const QString& module, QSqlDatabase report, QString* plantFailure) {
    plantFailure->clear();
    try {
        runSql(plantConnection, kPlantAccessLog,
               {{":log_user", userName}, {":log_module", module}});
    } catch (const std::exception& e) {
        *plantFailure = "Error" + errorText(e);
    }
    runSql(report, kReportAccessLog,
           {{":username", userName},
            {":module_name", module},
            {":app_version", appVersion},
            {":project_log", QStringLiteral("ZelMoran WinApp")}});
}

void DataModule::logAccess(const QString& module) {
    runOnPlant(kPlantAccessLog, {{":log_user", userName}, {":log_module", module}});
    runSql(reportConnection, kReportAccessLog,
           {{":username", userName},
            {":module_name", module},
            {":app_version", appVersion},
            {":project_log", QStringLiteral("ZelMoran WinApp")}});
}

void DataModule::sendSlackNotification(const QString& message) {
    queueAnnouncement(reportConnection, ChatChannel::Slack, message);
}

void DataModule::sendLineNotification(const QString& message) {
    queueAnnouncement(reportConnection, ChatChannel::Line, message);
}

Dialect DataModule::plantDialect() const {
    const QString erp = erpConnection.databaseName().isEmpty() ? QStringLiteral("RI63")
                                                               : erpConnection.databaseName();
    return Dialect(plantConnection.provider(), erp);
}

Dialect DataModule::erpDialect() const {
    return Dialect(erpConnection.provider(), erpConnection.databaseName());
}

Dialect DataModule::reportDialect() const {
    return Dialect(Provider::MySQL, erpConnection.databaseName());
}

static QString documentNumberStatement(const Dialect& erp, const QString& function) {
    return "select " + erp.function(function) + " as docno";
}

QString DataModule::erpDocumentNumber(const QString& function) {
    QSqlQuery q = runSql(erpConnection, erpDialect(), [&](const Dialect& erp) {
        return documentNumberStatement(erp, function);
    });
    if (!q.next())
        return {};
    return q.value("docno").toString();
}

QString DataModule::erpDocumentNumber(QSqlDatabase erp, const QString& function) {
    QSqlQuery q = runSql(erp, erpDialect(), [&](const Dialect& d) {
        return documentNumberStatement(d, function);
    });
    if (!q.next())
        return {};
    return q.value("docno").toString();
}

QSqlQuery DataModule::callProcedure(Connection& connection, const QString& procedure,
                                    const QList<QPair<QString, QVariant>>& params) {
    Dialect dialect(connection.provider(), erpConnection.databaseName());
    QStringList names;
    SqlParams bound;
    for (const auto& p : params) {
        names << p.first;
        bound.insert(':' + p.first, p.second);
    }
    if (dialect.isSqlServer())
        return runSql(
            connection, dialect,
            [&](const Dialect& d) { return d.procedureCall(procedure, names); }, bound);
    // Qt's MySQL driver returns no result set for a prepared CALL, so the
    // values are written into the text by the driver's own escaping.
    QSqlDatabase db = connection.database();
    QStringList literals;
    for (const auto& p : params) {
        QSqlField field(p.first, p.second.metaType());
        field.setValue(p.second);
        literals << db.driver()->formatValue(field);
    }
    return runSql(db, dialect, [&](const Dialect& d) {
        return d.isSqlServer() ? d.procedureCall(procedure, names)
                               : "call " + procedure + '(' + literals.join(", ") + ')';
    });
}

} // namespace zm
