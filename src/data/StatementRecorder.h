#pragma once
// The SQL Server text of the statements sent to the databases that are SQL
// Server in an installation (plant and ERP), collected while the program
// runs them on MariaDB stand-ins. The tests start it, run the screens, and
// hand what it holds to a T-SQL parser; the program itself never starts it.
// Statements are kept once each, in the order first sent, each with the
// forms of the values bound to it: a value's type, and for a text that reads
// as a date (also inside rows sent as JSON) the text itself, which is what
// SQL Server reads by the session's date order. No other value is kept.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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
    // A statement sent on the connection named connection with these values
    // bound (":name" -> value, or positions "0", "1", ...).
    static void record(const QString& connection, const QString& sqlServerText,
                       const QVariantMap& values);
    // The distinct statements recorded so far, and forgetting them.
    static QStringList statements();
    // The first statements sent on one connection (its handle's name), in
    // the order sent, repeats included: what a connection does first.
    static QStringList firstStatements(const QString& connection);
    static void clear();

    // Whether a text reads as a date or a date and time ("2026-12-05",
    // "05/12/2569 08:00", "2026-12-05T00:00:00"): such a text is kept.
    static bool looksLikeDate(const QString& text);

    // Writes the distinct statements to path as a JSON array of objects,
    // {"sql": text, "values": [{"name", "type", "text"?}, …]}; false when
    // the file cannot be written.
    static bool writeTo(const QString& path);
};

} // namespace zm
