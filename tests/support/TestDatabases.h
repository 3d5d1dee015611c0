#pragma once
// Fresh databases for one test program on the private MariaDB that the CTest
// fixture started (tools/zmdb). The plant, ERP and report databases get names
// of their own for this process, so test programs can run side by side.
// The settings files pointing the program at them are written into a
// temporary ZM_CONFIG_DIR.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "zm_version.h"

#include <memory>

namespace zmtest {

enum class Db { Plant, Erp, Report };

class TestDatabases {
public:
    // The databases of this test program, created on first use.
    static TestDatabases& instance();

    // Drops and creates the given databases again from the schema files.
    void recreate(std::initializer_list<Db> which = {Db::Plant, Db::Erp, Db::Report});
    // Loads the demo data of db/<kind>/demo into a database.
    void loadDemoData(Db which);

    QString name(Db which) const;
    // The same name without creating the databases (what name() will give).
    static QString nameBeforeUse(Db which);
    int port() const { return port_; }
    QString user() const { return user_; }
    QString password() const { return password_; }
    QString configDir() const { return config_->path(); }

    // (Re)writes Zelmoran.ini, Vaskel.ini and ZMReport.ini with plain
    // passwords (the reader accepts them) and DB_PROVIDER=MySQL.
    void writeSettingsFiles();

    // A connection of the test's own, apart from the program's, for setting
    // up fixtures and reading what the program wrote.
    QSqlDatabase connection(Db which);
    // Runs one statement on a database; fails the test on an error.
    void exec(Db which, const QString& sql, const QVariantList& values = {});
    // First column of the first row of a query (invalid QVariant when no row).
    QVariant scalar(Db which, const QString& sql, const QVariantList& values = {});
    // All rows of a query, each as its column values.
    QList<QVariantList> rows(Db which, const QString& sql, const QVariantList& values = {});

    // The tables among these that a transaction of another connection still
    // holds (it wrote or read them and neither committed nor rolled back).
    // Asked from a connection of its own that waits one second at most, so a
    // save that leaves its transaction open fails a test in seconds instead
    // of stalling the next statement that needs the table.
    QStringList tablesHeldOpen(Db which, const QStringList& tables);

    void dropAll();

private:
    TestDatabases();
    static QString namePrefix();
    void runZmdb(const QStringList& args);

    QString dbDir_;
    QString prefix_;
    int port_ = 0;
    QString user_;
    QString password_;
    std::unique_ptr<QTemporaryDir> config_;
};

// Short forms.
inline TestDatabases& dbs() {
    return TestDatabases::instance();
}

} // namespace zmtest
