#pragma once
// What SQL Server refuses and MariaDB lets through, caught where the tests
// run on MariaDB stand-ins. Without MARS a SQL Server connection holds one
// active result: a statement sent while another statement's rows on the same
// connection are still unread fails there ("Connection is busy with results
// for another command"), while MariaDB's client has read every result into
// memory already. And a query that is not forward-only becomes a server-side
// cursor through ODBC, fetched a row per round trip.
//
// The tests start the watch on the databases that are SQL Server in an
// installation (plant and ERP). Each query run there is then followed until
// it is read to its end, finished or gone; a statement started on its
// connection before that is a violation, and so is any scrollable query.
// The program itself never starts it.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace zm {

class ResultWatch {
public:
    static void start(const QStringList& databaseNames);
    static void stop();
    // True while watching, for a connection on one of the databases.
    static bool watches(const QSqlDatabase& db);

    // Before text is sent on db: a result still unread on db's connection is
    // a violation.
    static void statementStarting(const QSqlDatabase& db, const QString& text);
    // The executed query as its caller gets it: on a watched connection one
    // whose result is followed (the same rows and values), else query itself.
    // A scrollable query is a violation.
    static QSqlQuery follow(const QSqlDatabase& db, QSqlQuery query, const QString& text);
    // A query the program built itself, just before it runs: a violation
    // when scrollable (on any database while watching).
    static void checkForwardOnly(const QSqlQuery& query, const QString& text);

    // The violations seen so far (each says what ran and what was unread),
    // and forgetting them.
    static QStringList violations();
    static void clearViolations();
};

} // namespace zm
