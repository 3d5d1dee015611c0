#pragma once
// The data module: the three connections, their settings files, the shared
// statement runners, serials, the access log and the session fields. One
// instance, DBModule, lives from start-up to exit.

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/SelectionGlobals.h"
#include "data/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

namespace zm {

// A transaction object with a default connection (ZMTransaction).
class TransactionObject {
public:
    explicit TransactionObject(Connection& connection) : connection_(connection) {}
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return active_; }

private:
    Connection& connection_;
    bool active_ = false;
};

class TDBModule {
public:
    TDBModule();
    ~TDBModule();
    TDBModule(const TDBModule&) = delete;
    TDBModule& operator=(const TDBModule&) = delete;

    // Plant database (SQL Server, Zelmoran.ini).
    Connection PlantConn;
    // ERP database (SQL Server, Vaskel.ini), QuotedIdentifier off.
    Connection VaskelConn;
    // Report database (MySQL, ZMReport.ini).
    Connection ZelmoranConn;
    TransactionObject ZMTransaction;

    // Session fields.
    QString username;
    QString fullname;
    QString app_version;
    QString Selected_SO;
    QString TPONo;

    // Runs once at creation: configures the report connection and opens it.
    void DataModuleCreate();

    // Settings files of the plant and the ERP connection.
    void Read_INIFile();
    void Read_VaskelINIFile();
    // Throws std::runtime_error when the file cannot be written.
    void Write_INIFile(const QString& server, const QString& database, const QString& user,
                       const QString& password, const QString& port);
    void Write_VaskelINIFile(const QString& server, const QString& database, const QString& user,
                             const QString& password, const QString& port);
    // Writes the provider key too (the connection dialog chooses it).
    void Write_INIFileProvider(Provider provider);
    void Write_VaskelINIFileProvider(Provider provider);

    // Statement runners: report their own failure ("Error" + the database's
    // text) and return false; the busy pointer is normal afterwards.
    bool Exceute_SQL(const QString& sql, const SqlParams& params = {});
    bool Exceute_ZMReport_SQL(const QString& sql, const SqlParams& params = {});

    // Scalar queries on the report database: the first column of the first
    // row, 0 or empty text for no row or null; a failure shows the database's
    // text (Yes/No box) and gives 0 or empty text.
    int Get_ZMReport_SQLInteger(const QString& sql, const SqlParams& params = {});
    QString Get_ZMReport_SQLString(const QString& sql, const SqlParams& params = {});

    static QString FormatSQLDate(const QDate& date);
    static QString FormatSQLDate(const QDateTime& dateTime);

    QString Get_Serial(int kind);
    void Set_Serial(int kind);

    // One access-log row in the plant database (a failure is shown and passed
    // over) and one in the report database (a failure throws DbError).
    void Access_log(const QString& module);

    // The chat notifications (data/ChatNotify.h), credentials from the report
    // database. They throw DbError or ChatError; neither text names a token
    // or a webhook address.
    void SlackSendNotify(const QString& message);
    void LineSendNotify(const QString& message);

    // The shared statement objects: a query on their connection (opened on
    // demand; throws DbError when it cannot open).
    QSqlQuery QryExec();
    QSqlQuery QrySQLExecute();
    QSqlQuery QryNetExecute();
    QSqlQuery QryZMReportExec();

    // The statement dialect of each connection. The plant dialect names ERP
    // tables by the ERP database's name from Vaskel.ini ("RI63" by default).
    Dialect plantDialect() const;
    Dialect erpDialect() const;
    Dialect reportDialect() const;

    // The next number of an ERP document kind, from the ERP's number
    // function ("Get_GRDocno", "Get_ICDocno", "Get_IKDocno"):
    // "select dbo.Get_GRDocno() as docno". Throws DbError.
    QString erpDocumentNumber(const QString& function);

    // Runs a stored procedure with named values on a connection and returns
    // its result set (see Dialect::procedureCall). Throws DbError.
    QSqlQuery callProcedure(Connection& connection, const QString& procedure,
                            const QList<QPair<QString, QVariant>>& params);

private:
    void readConnectionFile(Connection& c, const QString& file, const QString& errorPrefix,
                            Provider defaultProvider);
    void writeConnectionFile(const QString& file, const QString& server, const QString& database,
                             const QString& user, const QString& password, const QString& port);
    bool runShowingError(Connection& c, const QString& sql, const SqlParams& params);
};

// The one data module, created by start-up (or by a test).
extern TDBModule* DBModule;

} // namespace zm
