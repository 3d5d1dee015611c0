#pragma once
// The data module: the three connections, their settings files, the shared
// statement runners, serials, the access log and the session fields. One
// instance, dataModule, lives from start-up to exit.

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/PickerChoices.h"
#include "data/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace zm {

class DataModule {
public:
    DataModule();
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    // Plant database (SQL Server, Zelmoran.ini).
    Connection plantConnection;
    // ERP database (SQL Server, Vaskel.ini), QuotedIdentifier off.
    Connection erpConnection;
    // Report database (MySQL, ZMReport.ini).
    Connection reportConnection;

    // Session fields.
    QString userName;
    QString fullName;
    QString appVersion;
    QString pickedSaleOrder;
    QString intakeOrderNumber;

    // Runs once at creation: configures the report connection and opens it;
    // a failure is shown ("Zelmoran :" and the reason).
    void openReportDatabase();
    // The same without a box: the reason in Thai, empty when it opened.
    QString tryOpenReportDatabase();

    // Settings files of the plant and the ERP connection; a file that cannot
    // configure its connection is shown ("PlantConn :", "Vasken :" and why).
    void readPlantSettings();
    void readErpSettings();
    // The same without a box: why the file could not be applied, empty
    // when it was.
    QString applyPlantSettings();
    QString applyErpSettings();

    // Applies the plant and the ERP settings files (as every login attempt
    // does) and tells, one line per database that names it, why a file could
    // not be applied: missing (every path looked at), incomplete or wrong.
    // Empty when both were applied.
    QStringList applyLoginSettings();
    // The same, and the report database's file and connection: when it is
    // closed, the reason its last opening failed (naming its server and
    // port), or of a new try. Empty when all is in order.
    QStringList connectionProblems();
    // Throws std::runtime_error when the file cannot be written. A provider
    // (the connection dialogs choose it) goes in with the other keys, in the
    // one change of the file: never new values under the old provider.
    void writePlantSettings(const QString& server, const QString& database, const QString& user,
                            const QString& password, const QString& port,
                            std::optional<Provider> provider = std::nullopt);
    void writeErpSettings(const QString& server, const QString& database, const QString& user,
                          const QString& password, const QString& port,
                          std::optional<Provider> provider = std::nullopt);
    void writeReportSettings(const QString& server, const QString& database, const QString& user,
                             const QString& password, const QString& port);

    // Statement runners: report their own failure ("Error" + the database's
    // text) and return false; the busy pointer is normal afterwards.
    bool runOnPlant(const QString& sql, const SqlParams& params = {});
    bool runOnReport(const QString& sql, const SqlParams& params = {});

    // Scalar queries on the report database: the first column of the first
    // row, 0 or empty text for no row or null; a failure shows the database's
    // text (Yes/No box) and gives 0 or empty text.
    int reportInteger(const QString& sql, const SqlParams& params = {});
    QString reportText(const QString& sql, const SqlParams& params = {});

    QString serialNumber(int kind);
    void advanceSerial(int kind);
    // The same on a given report-database connection (a save's own), without
    // a box: failures throw DbError.
    QString serialNumber(QSqlDatabase report, int kind);
    void advanceSerial(QSqlDatabase report, int kind);
    // The counter procedure of the report database behind report:
    // "set_serial" or "set_serials", whichever it has, asked once per
    // database and remembered. A save calls it before its first write, so
    // that a database with neither refuses before anything is stored: it
    // then throws DbError(missingSerialProcedureText()).
    QString serialProcedure(QSqlDatabase report);
    static QString missingSerialProcedureText();

    // One access-log row in the plant database (a failure is shown and passed
    // over) and one in the report database (a failure throws DbError).
    void logAccess(const QString& module);
    // The same inside a save: the report row on the save's own connection,
    // and a plant-side failure handed back in plantFailure ("Error" + text)
    // instead of shown, for the caller to show after the save ended.
    void logAccess(const QString& module, QSqlDatabase report, QString* plantFailure);

    // The chat announcements, called after the change they tell of is
    // committed: the channel's credentials are read from the report database
    // at once, the message goes into the chat outbox (data/ChatOutbox.h) and
    // is sent in the background; these return without waiting for it.
    void sendSlackNotification(const QString& message);
    void sendLineNotification(const QString& message);

    // The statement dialect of each connection. The plant dialect names ERP
    // tables by the ERP database's name from Vaskel.ini ("RI63" by default).
    Dialect plantDialect() const;
    Dialect erpDialect() const;
    Dialect reportDialect() const;

    // The next number of an ERP document kind, from the ERP's number
    // function ("Get_GRDocno", "Get_ICDocno", "Get_IKDocno"):
    // "select dbo.Get_GRDocno() as docno". Throws DbError.
    QString erpDocumentNumber(const QString& function);
    // The same on a given ERP connection (a save's own).
    QString erpDocumentNumber(QSqlDatabase erp, const QString& function);

    // Runs a stored procedure with named values on a connection and returns
    // its result set (see Dialect::procedureCall). Throws DbError.
    QSqlQuery callProcedure(Connection& connection, const QString& procedure,
                            const QList<QPair<QString, QVariant>>& params);

private:
    QString reportFailure_; // why the report connection last failed to open
    QString applyConnectionFile(Connection& c, const QString& file, Provider defaultProvider);
    void writeConnectionFile(const QString& file, const QString& server, const QString& database,
                             const QString& user, const QString& password, const QString& port,
                             std::optional<Provider> provider);
    bool runShowingError(Connection& c, const QString& sql, const SqlParams& params);

    // The counter procedure found in each report database (host|port|name).
    QHash<QString, QString> serialProcedures_;
};

// The one data module, created by start-up (or by a test).
extern DataModule* dataModule;

} // namespace zm
