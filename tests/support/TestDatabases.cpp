/*
 * Gives one test process three MySQL databases of its own and points the program under test at
 * them. The single TestDatabases object reads port, user and password from the server's folder,
 * has tools/zmdb build the databases and writes the settings files that name them. Fixture
 * statements then go through one lasting connection per database, while tablesHeldOpen() asks from
 * a second session. Trouble during set-up ends the process through qFatal; a failing fixture
 * statement only fails the running test. The application name must be set before first use,
 * because the database names are built from it.
 */
#include "TestDatabases.h"

#include "support/DemoData.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zmtest {
namespace {

QString readTrimmed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The word serves as database name suffix, as the kind argument of tools/zmdb and as the tail of
// the connection names, so a change here reaches all three.
const char* kindOf(Db which) {
    switch (which) {
    case Db::Plant: return "plant";
    case Db::Erp: return "erp";
    case Db::Report: return "report";
    }
    return "";
}

} // namespace

namespace {
bool used = false;
}

// Lets main() learn whether there is anything to drop without calling instance(), which would
// create the databases just to ask.
bool databasesUsed() { return used; }

TestDatabases& TestDatabases::instance() {
    // The comma expression sets used before the constructor runs. The object is never deleted, so
    // references to it hold until the process ends.
    static TestDatabases* self = (used = true, new TestDatabases());
    return *self;
}

TestDatabases::TestDatabases() {
    const QByteArray env = qgetenv("ZM_TEST_DB_DIR");
    // The environment variable wins over the folder compiled in through the macro of the same
    // name.
    dbDir_ = env.isEmpty() ? QString(ZM_TEST_DB_DIR) : QString::fromLocal8Bit(env);
    // A missing or unreadable file gives empty text and so port 0, which the check below stops on.
    port_ = readTrimmed(dbDir_ + "/port").toInt();
    user_ = readTrimmed(dbDir_ + "/user");
    password_ = readTrimmed(dbDir_ + "/password");
    if (port_ == 0 || user_.isEmpty())
        qFatal("The private MariaDB is not running in %s (run the tests through ctest)",
               qPrintable(dbDir_));
    // Must precede recreate() and writeSettingsFiles(), since both call name(), which reads
    // prefix_.
    prefix_ = namePrefix();
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("ZM_CONFIG_DIR", config_->path().toLocal8Bit());
    // The key file of the protected password form stays inside the test's folder.
    qputenv("ZM_KEY_FILE", (config_->path() + "/zm.key").toLocal8Bit());
    recreate();
    writeSettingsFiles();
}

QString TestDatabases::name(Db which) const { return prefix_ + "_" + kindOf(which); }

QString TestDatabases::namePrefix() {
    // Short, unique and valid as a database name.
    QString program = QCoreApplication::applicationName();
    program.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    // Process 4321 of a program called posting-test gets t4321_posting_test, and
    // t4321_posting_test_plant for its plant database. Keeping the last 30 characters holds the
    // result under MySQL's limit of 64.
    return QString("t%1_%2").arg(QCoreApplication::applicationPid()).arg(program.right(30));
}

// Agrees with name() only as long as the application name does not change in between.
QString TestDatabases::nameBeforeUse(Db which) { return namePrefix() + "_" + kindOf(which); }

void TestDatabases::runZmdb(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sourceRoot() + "/tools/zmdb", args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        qFatal("tools/zmdb %s failed: %s", qPrintable(args.join(' ')),
               p.readAll().constData());
}

void TestDatabases::recreate(std::initializer_list<Db> which) {
    for (Db d : which) {
        const QString connName = QString("zmtest_") + kindOf(d);
        if (QSqlDatabase::contains(connName)) {
            // The session would lose its default database with the drop. The connection stays
            // registered, and the next connection() call finds it closed and opens it on the new
            // database.
            QSqlDatabase::database(connName, false).close();
        }
        runZmdb({"create", dbDir_, name(d), kindOf(d)});
    }
}

void TestDatabases::loadDemoData(Db which) {
    runZmdb({"demo-data", dbDir_, name(which), kindOf(which)});
}

void TestDatabases::writeSettingsFiles() {
    const struct {
        const char* file;
        Db db;
    } files[] = {{"Zelmoran.ini", Db::Plant}, {"Vaskel.ini", Db::Erp}, {"ZMReport.ini", Db::Report}};
    for (const auto& f : files) {
        QFile out(config_->path() + "/" + f.file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", f.file);
        out.write(QString("[SECURITY]\nDB_PROVIDER=MySQL\nDB_SERVER=127.0.0.1\nDB_NAME=%1\n"
                          "USERNAME=%2\nPASSWORD=%3\nDB_PORT=%4\n")
                      .arg(name(f.db), user_, password_)
                      .arg(port_)
                      .toUtf8());
    }
}

QSqlDatabase TestDatabases::connection(Db which) {
    const QString connName = QString("zmtest_") + kindOf(which);
    QSqlDatabase db = QSqlDatabase::contains(connName)
                          ? QSqlDatabase::database(connName, false)
                          : QSqlDatabase::addDatabase("QMYSQL", connName);
    if (!db.isOpen()) {
        // The numeric address makes the MySQL client use TCP and the port; the name localhost
        // would select the Unix socket.
        db.setHostName("127.0.0.1");
        db.setPort(port_);
        db.setUserName(user_);
        db.setPassword(password_);
        db.setDatabaseName(name(which));
        db.setConnectOptions("MYSQL_OPT_CONNECT_TIMEOUT=5");
        if (!db.open()) qFatal("test connection failed: %s", qPrintable(db.lastError().text()));
        QSqlQuery(db).exec("SET NAMES utf8mb4");
        // A transaction the program left open makes a fixture statement fail
        // after a few seconds rather than wait for CTest's time-out.
        QSqlQuery(db).exec("set session lock_wait_timeout = 5");
    }
    return db;
}

QStringList TestDatabases::tablesHeldOpen(Db which, const QStringList& tables) {
    const QString connName = QString("zmtest_probe_") + kindOf(which);
    QSqlDatabase probe = QSqlDatabase::contains(connName)
                             ? QSqlDatabase::database(connName, false)
                             : QSqlDatabase::cloneDatabase(connection(which), connName);
    if (!probe.isOpen()) {
        if (!probe.open())
            qFatal("probe connection failed: %s", qPrintable(probe.lastError().text()));
        QSqlQuery(probe).exec("SET NAMES utf8mb4");
        QSqlQuery(probe).exec("set session lock_wait_timeout = 1, innodb_lock_wait_timeout = 1");
    }
    QStringList held;
    for (const QString& table : tables) {
        // A write lock on the table waits for every transaction that touched
        // it; a table a test has renamed away is not held by anyone.
        QSqlQuery q(probe);
        // A table name cannot be bound, so it goes into the text as given. Error 1205 is a lock
        // wait that timed out, meaning another session holds the table; 1146 means there is no
        // such table. Each held table costs its own second of waiting.
        if (q.exec("lock tables " + table + " write"))
            q.exec("unlock tables");
        else if (q.lastError().nativeErrorCode() == QLatin1String("1205"))
            held << table;
        else if (q.lastError().nativeErrorCode() != QLatin1String("1146"))
            ADD_FAILURE() << "lock probe: " << q.lastError().text().toStdString();
    }
    return held;
}

// Binds the values by position. After a failure the returned query is inactive, which scalar() and
// rows() test before reading from it.
static QSqlQuery runQuery(QSqlDatabase db, const QString& sql, const QVariantList& values) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        ADD_FAILURE() << "prepare failed: " << q.lastError().text().toStdString() << "\n"
                      << sql.toStdString();
        return q;
    }
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << "statement failed: " << q.lastError().text().toStdString() << "\n"
                      << sql.toStdString();
    return q;
}

void TestDatabases::exec(Db which, const QString& sql, const QVariantList& values) {
    runQuery(connection(which), sql, values);
}

QVariant TestDatabases::scalar(Db which, const QString& sql, const QVariantList& values) {
    QSqlQuery q = runQuery(connection(which), sql, values);
    // A failed statement gives an invalid QVariant just as an empty result does, but the failure
    // is already recorded on the test.
    if (q.isActive() && q.next()) return q.value(0);
    return {};
}

QList<QVariantList> TestDatabases::rows(Db which, const QString& sql, const QVariantList& values) {
    QList<QVariantList> out;
    QSqlQuery q = runQuery(connection(which), sql, values);
    while (q.isActive() && q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
        out << row;
    }
    return out;
}

void TestDatabases::dropAll() {
    for (Db d : {Db::Plant, Db::Erp, Db::Report}) {
        // The report session does all the dropping and its own database goes last, so its default
        // database exists until the final statement.
        QSqlQuery(connection(Db::Report)).exec("DROP DATABASE IF EXISTS `" + name(d) + "`");
    }
}

} // namespace zmtest
