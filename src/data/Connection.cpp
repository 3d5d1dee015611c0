#include "data/Connection.h"

#include "data/DbError.h"
#include "data/SqlServerOdbc.h"
#include "data/Posting.h"
#include "data/PreparedStatements.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zm {
namespace {

#ifndef Q_OS_WIN
// FreeTDS is normally registered with unixODBC under this name; where it is
// not, the driver library is named by path.
QString freeTdsDriver() {
    static const QString driver = [] {
        const char* candidates[] = {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                                    "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                                    "/usr/lib/odbc/libtdsodbc.so"};
        QFile ini("/etc/odbcinst.ini");
        if (ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[FreeTDS]"))
            return QStringLiteral("{FreeTDS}");
        for (const char* c : candidates)
            if (QFileInfo::exists(c)) return QString::fromLatin1(c);
        return QStringLiteral("{FreeTDS}");
    }();
    return driver;
}
#else
// Read once: drivers are installed by an administrator, not while ZM runs.
QString windowsDriver() {
    static const QString driver =
        SqlServerOdbc::chooseWindowsDriver(SqlServerOdbc::installedWindowsDrivers());
    return driver;
}
#endif

} // namespace

Connection::Connection(QString name, Provider defaultProvider, int defaultPort,
                       QString defaultDatabase)
    : name_(std::move(name)), provider_(defaultProvider), port_(defaultPort),
      database_(std::move(defaultDatabase)) {}

Connection::~Connection() { dropHandle(); }

std::unique_ptr<Connection> Connection::clone() const {
    auto c = std::make_unique<Connection>(name_, provider_, port_, database_);
    c->server_ = server_;
    c->user_ = user_;
    c->password_ = password_;
    c->quotedIdentifierOff_ = quotedIdentifierOff_;
    c->security_ = security_;
    return c;
}

void Connection::dropHandle() {
    if (handleName_.isEmpty()) return;
    PreparedStatements::forget(handleName_);
    {
        QSqlDatabase db = QSqlDatabase::database(handleName_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(handleName_);
    handleName_.clear();
}

void Connection::setProvider(Provider p) {
    if (p == provider_) return;
    close();
    provider_ = p;
}
void Connection::setServer(const QString& s) { close(); server_ = s; }
void Connection::setPort(int p) { close(); port_ = p; }
void Connection::setDatabaseName(const QString& d) { close(); database_ = d; }
void Connection::setUserName(const QString& u) { close(); user_ = u; }
void Connection::setPassword(const QString& p) { close(); password_ = p; }
void Connection::resetPortToDefault() { close(); port_ = 0; }
void Connection::setSqlServerSecurity(const SqlServerOdbc::Security& s) {
    if (s == security_) return;
    close();
    security_ = s;
}

QString Connection::driverName() const {
    return provider_ == Provider::SQLServer ? QStringLiteral("QODBC") : QStringLiteral("QMYSQL");
}

bool Connection::isOpen() const {
    if (handleName_.isEmpty()) return false;
    return QSqlDatabase::database(handleName_, false).isOpen();
}

void Connection::close() {
    if (handleName_.isEmpty()) return;
    // Its statements go first: they belong to the session that ends.
    PreparedStatements::forget(handleName_);
    QSqlDatabase::database(handleName_, false).close();
}

QString Connection::odbcConnectionString() const {
#ifdef Q_OS_WIN
    return SqlServerOdbc::windowsConnectionString(
        {windowsDriver(), server_, port_, database_, security_});
#else
    return SqlServerOdbc::freeTdsConnectionString(
        {freeTdsDriver(), server_, port_, database_, security_});
#endif
}

void Connection::open() {
    if (isOpen()) return;
    // An empty host would let the driver fall back to a local socket or
    // server: never connect anywhere the settings did not name.
    if (server_.trimmed().isEmpty())
        throw DbError(QString::fromUtf8("ไม่ได้กำหนดเซิร์ฟเวอร์ของฐานข้อมูล (DB_SERVER ว่าง)"));
    // A fresh handle whenever the driver may have changed or the last
    // attempt failed: Qt binds a handle to one driver for its lifetime.
    dropHandle();
    // Unique over the process: two data modules (tests, tools) must not share a handle.
    static int serial = 0;
    handleName_ = QString("%1#%2").arg(name_).arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), handleName_);
    if (!db.isValid()) {
        const QString text = QString("The %1 database driver is not available").arg(driverName());
        dropHandle();
        throw DbError(text);
    }
    if (provider_ == Provider::SQLServer) {
        db.setDatabaseName(odbcConnectionString());
        db.setConnectOptions(QString("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                 .arg(kConnectTimeoutSeconds));
    } else {
        db.setHostName(server_);
        if (port_ > 0) db.setPort(port_);
        db.setDatabaseName(database_);
        db.setConnectOptions(
            QString("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=120;"
                    "MYSQL_OPT_WRITE_TIMEOUT=120")
                .arg(kConnectTimeoutSeconds));
    }
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (provider_ == Provider::SQLServer) {
        // Qt appends them to the connection string as they are: a ';' in a
        // password must not end it or add a key of its own.
        db.setUserName(SqlServerOdbc::odbcValue(user_));
        db.setPassword(SqlServerOdbc::odbcValue(password_));
    } else {
        db.setUserName(user_);
        db.setPassword(password_);
    }
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        throw DbError(text.isEmpty() ? QStringLiteral("Cannot connect to the database") : text);
    }
    // Qt's MySQL driver talks utf8mb4 itself with every server from 5.5.3 on
    // (MySQL 8 and MariaDB among them): asking again would only cost a round
    // trip on every connection a save opens.
    startSession(db);
    if (keepsStatements_)
        PreparedStatements::keepOn(handleName_);
}

QString Connection::sqlServerSessionStatement(bool quotedIdentifierOff, int lockWaitSeconds) {
    QStringList sets = {
        // Dates go as typed values or ISO texts with the T, which every
        // setting reads alike; a date text that slips through is still read
        // year-month-day, not by the login language's order (day-month-year
        // under British or Thai).
        QStringLiteral("SET DATEFORMAT ymd"),
        // What the statements assume of comparisons with NULL, of a text
        // joined with NULL (NULL, as MySQL's concat gives), and that a value
        // too long for its column or a division by zero fails the statement
        // instead of storing a cut or NULL value: the ODBC defaults, set
        // again in case the server's "user options" or the login changed them.
        QStringLiteral("SET ANSI_NULLS, ANSI_WARNINGS, CONCAT_NULL_YIELDS_NULL ON"),
        // A failed statement is undone alone and the transaction stays
        // open, so that the save's own rollback ends it. XACT_ABORT ON
        // would end the transaction at the failure, and the driver's manual
        // commit would start a new one at the next statement: a statement
        // whose failure is caught and gone past inside a posting (the JSON
        // rows question) would leave the rest of the save to commit alone.
        QStringLiteral("SET XACT_ABORT OFF"),
        // A row lock is waited for as long as a named lock is, then the
        // statement fails (the save rolls back and says so) instead of
        // waiting without end, SQL Server's default.
        QStringLiteral("SET LOCK_TIMEOUT %1").arg(qint64(lockWaitSeconds) * 1000),
    };
    if (quotedIdentifierOff)
        sets << QStringLiteral("SET QUOTED_IDENTIFIER OFF");
    return sets.join(QStringLiteral("; "));
}

void Connection::startSession(QSqlDatabase db) {
    const bool sqlServer = provider_ == Provider::SQLServer;
    if (!sqlServer && !StatementRecorder::records(db))
        return;
    const QString session =
        sqlServerSessionStatement(quotedIdentifierOff_, Posting::lockWaitSeconds());
    if (!sqlServer) {
        // On a stand-in of a SQL Server database the session SQL Server
        // would be given is recorded all the same, so that it is checked.
        StatementRecorder::record(db.connectionName(), session, {});
        return;
    }
    // One batch: one round trip on every connection a save opens.
    try {
        runSql(db, session);
    } catch (const DbError&) {
        dropHandle();
        throw;
    }
}

QSqlDatabase Connection::database() {
    open();
    return QSqlDatabase::database(handleName_, false);
}

} // namespace zm
