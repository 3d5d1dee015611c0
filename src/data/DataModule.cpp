/*
 * Keeps the plant, ERP and report connections and does the work that hangs on them: settings
 * files, statements, serial and document numbers, the access log and stored procedures. Settings
 * go from an ini file into a closed connection; the plant and ERP connections then open at the
 * first statement, while the report connection is opened explicitly and its last failure is kept
 * in reportFailure_. Methods that report to the user themselves catch the exception, reset the
 * busy pointer and show the text. Overloads given a QSqlDatabase run on the caller's handle and
 * leave that handle's failures to the caller as exceptions.
 */
#include "data/DataModule.h"

#include "data/Posting.h"

#include "data/ChatOutbox.h"
#include "data/ConnectFailure.h"
#include "data/DbError.h"
#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QSqlDriver>
#include <QSqlField>

#include <stdexcept>

namespace zm {

// Not assigned by the constructor: whoever creates the module sets it. The destructor sets it back
// to null.
DataModule* dataModule = nullptr;

namespace {

// The one section writeConnectionFile puts its keys under, whichever of the three files it writes.
const QString kSection = QStringLiteral("SECURITY");

} // namespace

// Only sets defaults and opens nothing; they hold until a settings file is applied. Port 0 on the
// report connection leaves the choice of port to the MySQL driver.
DataModule::DataModule()
    : plantConnection("plant", Provider::SQLServer, 5300, "ZMPlant"),
      erpConnection("erp", Provider::SQLServer, 5300, "RI63"),
      reportConnection("report", Provider::MySQL, 0, "zm_report") {
    // Must come before the first open: the flag is read when the session starts, and unlike the
    // other settings its setter does not close an open connection. Clones made for postings copy
    // it.
    erpConnection.setQuotedIdentifierOff(true);
}

DataModule::~DataModule() {
    // The postings' connections kept between saves go with the connections
    // they were made like.
    Posting::closeKeptConnections();
    // With a second instance alive, the one that goes must not clear a pointer to the other.
    if (dataModule == this)
        dataModule = nullptr;
}

// Puts a settings file's values on c without opening it. Returns empty text on success, otherwise
// the problem, and does not throw for a bad file or value. The values are set in order, so a
// failure half-way leaves the earlier ones in place and the later ones as they were.
QString DataModule::applyConnectionFile(Connection& c, const QString& file,
                                        Provider defaultProvider) {
    c.close();
    ConnectionSettings settings;
    try {
        settings = ConnectionSettings::load(file, true);
    } catch (const std::exception& e) {
        // Without its server the connection cannot open on a stale or local one.
        c.setServer(QString());
        return errorText(e);
    }
    try {
        c.setProvider(parseProvider(settings.provider, defaultProvider));
        c.setServer(settings.server);
        c.setDatabaseName(settings.database);
        c.setUserName(settings.user);
        // Unprotected here because the connection holds the plain password; when that throws, the
        // port and security below are not reached.
        c.setPassword(PasswordProtection::unprotect(settings.password));
        c.setPort(settings.portNumber());
        c.setSqlServerSecurity(SqlServerOdbc::parseSecurity(
            settings.encrypt, settings.trustServerCertificate, settings.path));
    } catch (const std::exception& e) {
        return errorText(e);
    }
    return {};
}

QString DataModule::applyPlantSettings() {
    return applyConnectionFile(plantConnection, "Zelmoran.ini", Provider::SQLServer);
}

QString DataModule::applyErpSettings() {
    return applyConnectionFile(erpConnection, "Vaskel.ini", Provider::SQLServer);
}

// Shows the problem at once; applyPlantSettings does the same work but hands the text back, for
// callers that collect several.
void DataModule::readPlantSettings() {
    if (const QString problem = applyPlantSettings(); !problem.isEmpty())
        showError("PlantConn :" + problem);
}

void DataModule::readErpSettings() {
    if (const QString problem = applyErpSettings(); !problem.isEmpty())
        showError("Vasken :" + problem);
}

namespace {

// A problem with the database it concerns in front, unless the text names
// it already (a connection failure does).
QString problemLine(const Connection& c, const QString& problem) {
    // For a caption X and a problem p the line reads "ฐานข้อมูล X: p"; a text that already
    // contains X is passed on unchanged, so the name is not said twice.
    const QString database = databaseCaption(c.name());
    if (problem.contains(database))
        return problem;
    return QStringLiteral("ฐานข้อมูล %1: %2").arg(database, problem);
}

} // namespace

// Both files are applied even when the first fails, so the user learns of both problems in one go.
// The list is empty when all is well, and the plant comes before the ERP.
QStringList DataModule::applyLoginSettings() {
    QStringList problems;
    if (const QString p = applyPlantSettings(); !p.isEmpty())
        problems << problemLine(plantConnection, p);
    if (const QString p = applyErpSettings(); !p.isEmpty())
        problems << problemLine(erpConnection, p);
    return problems;
}

// Reading the settings again closes the plant and ERP connections, and they are not opened here:
// for those two only problems with the settings are found. The report database is really tried.
QStringList DataModule::connectionProblems() {
    QStringList problems = applyLoginSettings();
    if (!reportConnection.isOpen()) {
        // A remembered failure is repeated instead of trying again, which could cost another wait
        // for the connect timeout. It stays until tryOpenReportDatabase is called again and
        // succeeds.
        const QString failure = reportFailure_.isEmpty() ? tryOpenReportDatabase() : reportFailure_;
        if (!failure.isEmpty())
            problems << problemLine(reportConnection, failure);
    }
    return problems;
}

// Takes the plain password and changes the file only: an existing connection keeps its old values
// until the file is read again.
void DataModule::writeConnectionFile(const QString& file, const QString& server,
                                     const QString& database, const QString& user,
                                     const QString& password, const QString& port,
                                     std::optional<Provider> provider) {
    // Protected before anything is written: a key that cannot be made
    // leaves the file as it was.
    const QString protectedPassword = PasswordProtection::protect(password);
    updateSettingsFile(file, [&](IniFile& ini) {
        ini.setValue(kSection, "DB_SERVER", server);
        ini.setValue(kSection, "DB_NAME", database);
        ini.setValue(kSection, "USERNAME", user);
        ini.setValue(kSection, "PASSWORD", protectedPassword);
        ini.setValue(kSection, "DB_PORT", port);
        // Without a provider the DB_PROVIDER key is not touched, so saving the other values does
        // not reset an earlier choice.
        if (provider)
            ini.setValue(kSection, "DB_PROVIDER", providerName(*provider));
    });
}

void DataModule::writePlantSettings(const QString& server, const QString& database,
                                    const QString& user, const QString& password,
                                    const QString& port, std::optional<Provider> provider) {
    writeConnectionFile("Zelmoran.ini", server, database, user, password, port, provider);
}

void DataModule::writeErpSettings(const QString& server, const QString& database,
                                  const QString& user, const QString& password, const QString& port,
                                  std::optional<Provider> provider) {
    writeConnectionFile("Vaskel.ini", server, database, user, password, port, provider);
}

// No provider is passed because the report connection is MySQL throughout. The new values take
// effect at the next tryOpenReportDatabase.
void DataModule::writeReportSettings(const QString& server, const QString& database,
                                     const QString& user, const QString& password,
                                     const QString& port) {
    writeConnectionFile("ZMReport.ini", server, database, user, password, port, std::nullopt);
}

// Reads ZMReport.ini afresh on each call, so changed settings are picked up without a restart. The
// outcome is both returned and kept in reportFailure_, where connectionProblems finds it; empty
// text means open.
QString DataModule::tryOpenReportDatabase() {
    try {
        reportConnection.close();
        const ConnectionSettings settings = ConnectionSettings::load("ZMReport.ini", false);
        reportConnection.setServer(settings.server);
        reportConnection.setDatabaseName(settings.database);
        reportConnection.setUserName(settings.user);
        reportConnection.setPassword(PasswordProtection::unprotect(settings.password));
        // An empty DB_PORT becomes 0, and Connection::open then sets no port on the handle, so the
        // driver uses its own default.
        if (settings.port.trimmed().isEmpty())
            reportConnection.resetPortToDefault();
        else
            reportConnection.setPort(settings.portNumber());
        // Opened through openExplaining and not on demand, so that a failure says in Thai which
        // server and port were tried.
        openExplaining(reportConnection);
    } catch (const std::exception& e) {
        reportFailure_ = errorText(e);
        return reportFailure_;
    }
    reportFailure_.clear();
    return {};
}

void DataModule::openReportDatabase() {
    if (const QString problem = tryOpenReportDatabase(); !problem.isEmpty())
        showError("Zelmoran :" + problem);
}

// Opening the connection happens inside runSql, so a server that cannot be reached is shown like a
// failed statement and also gives false.
bool DataModule::runShowingError(Connection& c, const QString& sql, const SqlParams& params) {
    BusyPointer::set();
    try {
        runSql(c, sql, params);
        BusyPointer::reset();
        return true;
    } catch (const std::exception& e) {
        // Reset before the error is shown, or the user would face the message with a busy pointer.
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

// First column of the first row. No row, a null and a failure all come back as a null variant;
// only *failed tells the last one apart.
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
        // The answer to the Yes/No box is not used: either button leads to the same empty result.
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
// The counter procedure goes by either name, as installations were set up.
const QStringList kSerialProcedures{QStringLiteral("set_serial"), QStringLiteral("set_serials")};
// Gives for example "call set_serial(3)". Nothing needs escaping: kind is an int and the name is
// one of kSerialProcedures.
QString serialAdvanceStatement(const QString& procedure, int kind) {
    return QString("call %1(%2)").arg(procedure).arg(kind);
}
// Both access-log statements take the time from the database server's clock, not from the
// workstation's.
const QString kPlantAccessLog =
    QStringLiteral("insert into access_log (log_date, log_time, log_user, log_module) "
                   "values (CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :log_user, :log_module)");
const QString kReportAccessLog =
    QStringLiteral("insert into access_log (login_datetime, username, module_name, app_version, "
                   "project_log) values (CURRENT_TIMESTAMP, :username, :module_name, :app_version, "
                   ":project_log)");

} // namespace

// A failure is shown and gives empty text, the same as no serial; the overload taking a handle
// throws instead.
QString DataModule::serialNumber(int kind) {
    return reportText(kSerialNumberStatement, {{":kind", kind}});
}

void DataModule::advanceSerial(int kind) {
    QString procedure;
    try {
        // Looked up in a try of its own, because runOnReport below only catches failures of the
        // call itself.
        procedure = serialProcedure(reportConnection.database());
    } catch (const std::exception& e) {
        showError("Error" + errorText(e));
        return;
    }
    runOnReport(serialAdvanceStatement(procedure, kind));
}

QString DataModule::missingSerialProcedureText() {
    return QStringLiteral("ไม่พบ procedure set_serial หรือ set_serials ในฐานข้อมูลรายงาน");
}

// Finds which of the two names this database has and remembers it per database key, so the
// catalogue is asked once and not at every save.
QString DataModule::serialProcedure(QSqlDatabase report) {
    const QString key = databaseKey(report);
    const auto known = serialProcedures_.constFind(key);
    if (known != serialProcedures_.cend())
        return *known;
    QSqlQuery q = runSql(report,
                         "select routine_name from information_schema.routines "
                         "where routine_schema = database() and routine_type = 'PROCEDURE' "
                         "and routine_name in (:first, :second)",
                         {{":first", kSerialProcedures[0]}, {":second", kSerialProcedures[1]}});
    QStringList found;
    // Lower-cased because the server returns a name as it was created, while kSerialProcedures is
    // in lower case.
    while (q.next())
        found << q.value(0).toString().toLower();
    // The order of kSerialProcedures decides: with both present set_serial is taken, and with only
    // set_serials the second pass finds it.
    for (const QString& name : kSerialProcedures) {
        if (found.contains(name)) {
            serialProcedures_.insert(key, name);
            return name;
        }
    }
    // Not remembered: once the procedure is put in, the next save finds it.
    throw DbError(missingSerialProcedureText());
}

// Runs on the caller's handle, and so inside its transaction if one is open.
QString DataModule::serialNumber(QSqlDatabase report, int kind) {
    QSqlQuery q = runSql(report, kSerialNumberStatement, {{":kind", kind}});
    return q.next() ? q.value(0).toString() : QString();
}

// Example: set_serial is remembered but was renamed to set_serials. The first call fails, the
// entry is dropped, the new lookup gives set_serials and the call is sent once more. A second
// failure goes to the caller.
void DataModule::advanceSerial(QSqlDatabase report, int kind) {
    const QString procedure = serialProcedure(report);
    try {
        runSql(report, serialAdvanceStatement(procedure, kind));
    } catch (const DbError& e) {
        // On a lost connection neither the lookup nor a second call could succeed, and the caller
        // has to learn of the loss itself.
        if (e.connectionLost())
            throw;
        // Perhaps renamed since it was looked up: look again (a CALL that
        // failed leaves the transaction's earlier writes as they were).
        serialProcedures_.remove(databaseKey(report));
        const QString now = serialProcedure(report);
        // The same name again means the failure was not a rename, so the original error is passed
        // on instead of repeating the call.
        if (now == procedure)
            throw;
        runSql(report, serialAdvanceStatement(now, kind));
    }
}

// The plant row goes over its own connection, so a rollback on the report handle does not undo it.
// Its failure is handed back in plantFailure, which must not be null and is empty on success, so
// no message interrupts the caller's work; a failure of the report row throws.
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

// Here a plant failure is shown at once and the report row is still written; only the latter's
// failure throws.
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

// The fallback repeats the constructor's default, because a settings file with an empty DB_NAME
// replaces that default with nothing.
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

// The alias matters: both erpDocumentNumber overloads read the result by the name docno.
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

// For a caller that already holds an ERP handle: the number is drawn in that session and not on
// erpConnection. Empty text means the function gave no row.
QString DataModule::erpDocumentNumber(QSqlDatabase erp, const QString& function) {
    QSqlQuery q = runSql(erp, erpDialect(),
                         [&](const Dialect& d) { return documentNumberStatement(d, function); });
    if (!q.next())
        return {};
    return q.value("docno").toString();
}

// Names in params come without the colon. SQL Server gets them by name with bound values; MySQL
// gets values only, by position, so the order of params must match the procedure's own parameters.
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
        // The field takes the value's own type, by which formatValue decides on quoting: 5 and "x"
        // give "call p(5, 'x')", and a null value becomes NULL.
        QSqlField field(p.first, p.second.metaType());
        field.setValue(p.second);
        literals << db.driver()->formatValue(field);
    }
    // The text is built for the dialect handed in, not the one tested above, so the builder gives
    // the right form for either.
    return runSql(db, dialect, [&](const Dialect& d) {
        return d.isSqlServer() ? d.procedureCall(procedure, names)
                               : "call " + procedure + '(' + literals.join(", ") + ')';
    });
}

} // namespace zm
