#pragma once
// The SQL Server text of the statements sent to the databases that are SQL
// Server in an installation (plant and ERP), collected while the program
// runs them on MariaDB stand-ins. The tests start it, run the screens, and
// hand what it holds to a T-SQL parser; the program itself never starts it.
// Statements are kept once each, in the order first sent.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zm {

class StatementRecorder {
public:
    // Records the statements sent to connections on these databases.
    static void start(const QStringList& databaseNames);
    static void stop();
    static bool active();
    // True while recording, for a connection on one of the databases.
    static bool records(const QSqlDatabase& db);

    static void record(const QString& sqlServerText);
    // The distinct statements recorded so far, and forgetting them.
    static QStringList statements();
    static void clear();

    // Writes the distinct statements to path as a JSON array of texts;
    // false when the file cannot be written.
    static bool writeTo(const QString& path);
};

} // namespace zm
