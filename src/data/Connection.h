#pragma once
// One of the program's three database connections. It carries its settings
// (provider, server, port, database, user, password) and opens itself on
// demand: database() opens it with the current values when it is closed and
// throws DbError when that fails. Changing a setting closes it.

#include "data/Dialect.h"
#include "data/SqlServerOdbc.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace zm {

class Connection {
public:
    Connection(QString name, Provider defaultProvider, int defaultPort, QString defaultDatabase);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "plant", "erp" or "report": also the start of the handle name, by
    // which a failure names the database it was lost on.
    const QString& name() const { return name_; }

    // A connection of its own with the same settings (a handle of its own,
    // not opened yet): what a posting runs its statements on.
    std::unique_ptr<Connection> clone() const;

    Provider provider() const { return provider_; }
    QString server() const { return server_; }
    int port() const { return port_; }
    QString databaseName() const { return database_; }
    QString userName() const { return user_; }
    // The plain password, in memory only.
    QString password() const { return password_; }

    void setProvider(Provider p);
    void setServer(const QString& s);
    void setPort(int p);
    void setDatabaseName(const QString& d);
    void setUserName(const QString& u);
    void setPassword(const QString& p);
    // 0 means the provider's own default port.
    void resetPortToDefault();

    // Encryption of the SQL Server connection (Windows' drivers; the
    // settings file's DB_ENCRYPT and DB_TRUST_SERVER_CERTIFICATE).
    SqlServerOdbc::Security sqlServerSecurity() const { return security_; }
    void setSqlServerSecurity(const SqlServerOdbc::Security& s);

    // SQL Server session option QuotedIdentifier off (the ERP connection).
    void setQuotedIdentifierOff(bool off) { quotedIdentifierOff_ = off; }
    bool quotedIdentifierOff() const { return quotedIdentifierOff_; }

    // A transaction runs on the connection (ScopedTransaction): a lost
    // connection is then not reopened under it.
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool on) { inTransaction_ = on; }

    // Keeps its prepared statements while open, for statements sent again and
    // again (a posting's own connections; PreparedStatements.h).
    void setKeepsPreparedStatements(bool on) { keepsStatements_ = on; }

    bool isOpen() const;
    void close();
    // Opens with the current values; throws DbError on failure.
    void open();
    // The open connection (opened on demand).
    QSqlDatabase database();

    // The ODBC connection string for SQL Server (FreeTDS on Debian, the best
    // installed Microsoft driver on Windows), without the user and password
    // (the driver adds those from the connection's values).
    QString odbcConnectionString() const;

    // The session settings every SQL Server connection starts with, right
    // after it opens (and again when it is opened after a loss): one batch.
    static QString sqlServerSessionStatement(bool quotedIdentifierOff, int lockWaitSeconds);

    // Seconds to wait for a server before giving up.
    static constexpr int kConnectTimeoutSeconds = 5;

private:
    QString driverName() const;
    void dropHandle();
    void startSession(QSqlDatabase db);

    QString name_;
    QString handleName_;
    Provider provider_;
    QString server_;
    int port_;
    QString database_;
    QString user_;
    QString password_;
    SqlServerOdbc::Security security_;
    bool quotedIdentifierOff_ = false;
    bool inTransaction_ = false;
    bool keepsStatements_ = false;
};

} // namespace zm
