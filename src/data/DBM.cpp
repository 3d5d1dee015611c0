/*
 * Gives the program its shared database access: three connections set up from ini files, and the
 * methods that run SQL on them. The read methods copy a file's values into a connection, which
 * then opens at its first use, while DataModuleCreate opens the report connection straight away.
 * Statements go through runShowingError or firstValue, which turn a failure into a message box and
 * a neutral result, or directly through runSql, which leaves the exception to the caller. Dialects
 * are built from the current settings at each call, so the files must be read before statements
 * that depend on them.
 */
#include "data/DBM.h"

#include "core/DateTexts.h"
#include "data/ChatNotify.h"
#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

#include <stdexcept>

namespace zm {

// Set back to null by the destructor of the instance it points to, so it does not dangle after
// shutdown.
TDBModule* DBModule = nullptr;

namespace {

const QString kSection = QStringLiteral("SECURITY");

// The port text as a number, with the conversion error users know from the
// settings files when it is empty or not a number.
int portFromText(const QString& text) {
    bool ok = false;
    // Blanks around the number are accepted, so " 5300 " gives 5300, while an empty text or "53a"
    // throws with the untrimmed text quoted in the message.
    const int port = text.trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(QString("'%1' is not a valid integer value").arg(text).toStdString());
    return port;
}

} // namespace

// The flag is set after the driver has accepted the start, so a failed start leaves
// InTransaction() false and a later Rollback() does nothing.
void TransactionObject::StartTransaction() {
    QSqlDatabase db = connection_.database();
    if (!db.transaction()) throw DbError(errorText(db.lastError()));
    active_ = true;
}

void TransactionObject::Commit() {
    QSqlDatabase db = connection_.database();
    // Cleared before the commit is tried: a failed commit is rolled back right here, so a
    // Rollback() in the caller's error handling finds nothing left to do.
    active_ = false;
    if (!db.commit()) {
        // The error text is taken before rollback(), which can replace the driver's last error.
        const QString text = errorText(db.lastError());
        db.rollback();
        throw DbError(text);
    }
}

void TransactionObject::Rollback() {
    if (!active_) return;
    active_ = false;
    // database() would open a closed connection again, and a new session has no transaction to
    // undo.
    if (connection_.isOpen()) connection_.database().rollback();
}

// ZMTransaction keeps a reference to ZelmoranConn, so that connection must stay declared before it
// in the class. Port 0 stands for the provider's default port.
TDBModule::TDBModule()
    : PlantConn("PlantConn", Provider::SQLServer, 5300, "ZMPlant"),
      VaskelConn("VaskelConn", Provider::SQLServer, 5300, "RI63"),
      ZelmoranConn("ZelmoranConn", Provider::MySQL, 0, "zm_report"), ZMTransaction(ZelmoranConn) {
    VaskelConn.setQuotedIdentifierOff(true);
}

TDBModule::~TDBModule() {
    if (DBModule == this) DBModule = nullptr;
}

// The file is loaded before the connection is touched, so the old settings stay when load()
// throws. After that the values are set one by one, and a throw keeps those already set: with
// DB_PORT "abc" the port stays old and the rest is new. Errors end in a message box and do not
// reach the caller.
void TDBModule::readConnectionFile(Connection& c, const QString& file, const QString& errorPrefix,
                                   Provider defaultProvider) {
    try {
        IniFile ini(settingsPath(file));
        ini.load();
        c.close();
        c.setProvider(parseProvider(ini.value(kSection, "DB_PROVIDER"), defaultProvider));
        c.setServer(ini.value(kSection, "DB_SERVER"));
        c.setDatabaseName(ini.value(kSection, "DB_NAME"));
        c.setUserName(ini.value(kSection, "USERNAME"));
        c.setPassword(PasswordProtection::unprotect(ini.value(kSection, "PASSWORD")));
        // An empty port is an error here, unlike in DataModuleCreate, where it selects the
        // default.
        c.setPort(portFromText(ini.value(kSection, "DB_PORT")));
    } catch (const std::exception& e) {
        showError(errorPrefix + errorText(e));
    }
}

void TDBModule::Read_INIFile() {
    readConnectionFile(PlantConn, "Zelmoran.ini", "PlantConn :", Provider::SQLServer);
}

void TDBModule::Read_VaskelINIFile() {
    readConnectionFile(VaskelConn, "Vaskel.ini", "Vasken :", Provider::SQLServer);
}

// Loads the file first so that keys not set here, such as DB_PROVIDER, are kept when it is saved.
// The live connection does not change; it takes the new values when the matching read method runs.
void TDBModule::writeConnectionFile(const QString& file, const QString& server,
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

void TDBModule::Write_INIFile(const QString& server, const QString& database, const QString& user,
                              const QString& password, const QString& port) {
    writeConnectionFile("Zelmoran.ini", server, database, user, password, port);
}

void TDBModule::Write_VaskelINIFile(const QString& server, const QString& database,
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

void TDBModule::Write_INIFileProvider(Provider provider) { writeProvider("Zelmoran.ini", provider); }

void TDBModule::Write_VaskelINIFileProvider(Provider provider) {
    writeProvider("Vaskel.ini", provider);
}

// No provider is read for this connection, so it keeps the MySQL given in the constructor.
void TDBModule::DataModuleCreate() {
    try {
        IniFile ini(settingsPath("ZMReport.ini"));
        ini.load();
        ZelmoranConn.close();
        ZelmoranConn.setServer(ini.value(kSection, "DB_SERVER"));
        ZelmoranConn.setDatabaseName(ini.value(kSection, "DB_NAME"));
        ZelmoranConn.setUserName(ini.value(kSection, "USERNAME"));
        ZelmoranConn.setPassword(PasswordProtection::unprotect(ini.value(kSection, "PASSWORD")));
        const QString port = ini.value(kSection, "DB_PORT");
        if (port.trimmed().isEmpty())
            ZelmoranConn.resetPortToDefault();
        else
            ZelmoranConn.setPort(portFromText(port));
        // Opening here shows wrong settings at start-up instead of at the first statement. After a
        // failure the next database() call tries again.
        ZelmoranConn.open();
    } catch (const std::exception& e) {
        showError("Zelmoran :" + errorText(e));
    }
}

bool TDBModule::runShowingError(Connection& c, const QString& sql, const SqlParams& params) {
    BusyPointer::set();
    try {
        runSql(c, sql, params);
        BusyPointer::reset();
        return true;
    } catch (const std::exception& e) {
        // The pointer goes back to normal before the message box appears, so the box is not shown
        // under a busy pointer.
        BusyPointer::reset();
        showError("Error" + errorText(e));
        return false;
    }
}

bool TDBModule::Exceute_SQL(const QString& sql, const SqlParams& params) {
    return runShowingError(PlantConn, sql, params);
}

bool TDBModule::Exceute_ZMReport_SQL(const QString& sql, const SqlParams& params) {
    return runShowingError(ZelmoranConn, sql, params);
}

// Separates two empty outcomes: no row gives an invalid QVariant with *failed false, a failure
// gives one with *failed true after its message was shown.
static QVariant firstValue(Connection& c, const QString& sql, const SqlParams& params, bool* failed) {
    *failed = false;
    BusyPointer::set();
    try {
        QSqlQuery q = runSql(c, sql, params);
        QVariant v;
        if (q.next()) v = q.value(0);
        BusyPointer::reset();
        return v;
    } catch (const std::exception& e) {
        BusyPointer::reset();
        *failed = true;
        // The answer is not used; both buttons lead to the same empty result.
        Dialogs::current().message(MsgKind::Error, errorText(e), Yes | No);
        return {};
    }
}

int TDBModule::Get_ZMReport_SQLInteger(const QString& sql, const SqlParams& params) {
    bool failed = false;
    const QVariant v = firstValue(ZelmoranConn, sql, params, &failed);
    if (failed || v.isNull()) return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    // Text that is not a whole number goes through double and loses its fraction: "12.75" gives
    // 12, and text that is no number gives 0.
    return ok ? n : int(v.toString().toDouble());
}

QString TDBModule::Get_ZMReport_SQLString(const QString& sql, const SqlParams& params) {
    bool failed = false;
    const QVariant v = firstValue(ZelmoranConn, sql, params, &failed);
    if (failed || v.isNull()) return {};
    return v.toString();
}

QString TDBModule::FormatSQLDate(const QDate& date) { return formatSqlDate(date); }

QString TDBModule::FormatSQLDate(const QDateTime& dateTime) { return formatSqlDate(dateTime.date()); }

QString TDBModule::Get_Serial(int kind) {
    BusyPointer::set();
    // The kind is an int, so it can stand in the text without quoting: 4 gives "select
    // get_serial(4)". A failure has already been shown and comes back as empty text.
    const QString serial = Get_ZMReport_SQLString(QString("select get_serial(%1)").arg(kind));
    BusyPointer::reset();
    return serial;
}

void TDBModule::Set_Serial(int kind) {
    BusyPointer::set();
    Exceute_ZMReport_SQL(QString("call set_serial(%1)").arg(kind));
    BusyPointer::reset();
}

void TDBModule::Access_log(const QString& module) {
    Exceute_SQL("insert into access_log (log_date, log_time, log_user, log_module) "
                "values (CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :log_user, :log_module)",
                {{":log_user", username}, {":log_module", module}});
    // Called without the error-showing runner, so that a failure here reaches the caller as an
    // exception.
    runSql(ZelmoranConn,
           "insert into access_log (login_datetime, username, module_name, app_version, "
           "project_log) values (CURRENT_TIMESTAMP, :username, :module_name, :app_version, "
           ":project_log)",
           {{":username", username},
            {":module_name", module},
            {":app_version", app_version},
            {":project_log", QStringLiteral("ZelMoran WinApp")}});
}

void TDBModule::SlackSendNotify(const QString& message) {
    // The zm:: prefix is needed: without it the name would find this method itself, not the free
    // function.
    zm::SlackSendNotify(ZelmoranConn, message);
}

void TDBModule::LineSendNotify(const QString& message) { zm::LineSendNotify(ZelmoranConn, message); }

static QSqlQuery queryOn(Connection& c) {
    QSqlQuery q(c.database());
    // High precision makes the driver deliver decimals as text, so they are not rounded through
    // double. It has to be set before the statement runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

QSqlQuery TDBModule::QryExec() { return queryOn(PlantConn); }
QSqlQuery TDBModule::QrySQLExecute() { return queryOn(VaskelConn); }
QSqlQuery TDBModule::QryNetExecute() { return queryOn(ZelmoranConn); }
QSqlQuery TDBModule::QryZMReportExec() { return queryOn(ZelmoranConn); }

Dialect TDBModule::plantDialect() const {
    // The ini file can leave the ERP name empty, replacing the constructor's default, so the same
    // default is supplied again for naming ERP tables from the plant side.
    const QString erp = VaskelConn.databaseName().isEmpty() ? QStringLiteral("RI63")
                                                            : VaskelConn.databaseName();
    return Dialect(PlantConn.provider(), erp);
}

Dialect TDBModule::erpDialect() const {
    return Dialect(VaskelConn.provider(), VaskelConn.databaseName());
}

Dialect TDBModule::reportDialect() const { return Dialect(Provider::MySQL, VaskelConn.databaseName()); }

QString TDBModule::erpDocumentNumber(const QString& function) {
    // The function name becomes part of the statement text and is not a bound value, so it must
    // come from code. The alias fixes the column name read below.
    QSqlQuery q = runSql(VaskelConn, "select " + erpDialect().function(function) + " as docno");
    if (!q.next()) return {};
    return q.value("docno").toString();
}

QSqlQuery TDBModule::callProcedure(Connection& connection, const QString& procedure,
                                   const QList<QPair<QString, QVariant>>& params) {
    Dialect dialect(connection.provider(), VaskelConn.databaseName());
    QStringList names;
    SqlParams bound;
    for (const auto& p : params) {
        names << p.first;
        // The placeholder is the parameter name with a colon in front: "kind" is bound as ":kind".
        bound.insert(':' + p.first, p.second);
    }
    if (dialect.isSqlServer()) return runSql(connection, dialect.procedureCall(procedure, names), bound);
    // Qt's MySQL driver returns no result set for a prepared CALL, so the
    // values are written into the text by the driver's own escaping.
    QSqlDatabase db = connection.database();
    // The names are dropped in this form, so the list must follow the order in which the procedure
    // declares its parameters: values 3 and "A" give "call p(3, 'A')".
    QStringList literals;
    for (const auto& p : params) {
        // The field takes its type from the value, and that type decides whether formatValue()
        // writes quotes.
        QSqlField field(p.first, p.second.metaType());
        field.setValue(p.second);
        literals << db.driver()->formatValue(field);
    }
    return runSql(db, "call " + procedure + '(' + literals.join(", ") + ')');
}

} // namespace zm
