#pragma once
// Many rows of an insert as one bound value: the rows are written as a JSON
// array of arrays and the server reads them back as a table (JSON_TABLE on
// MySQL 8 and MariaDB 10.6, OPENJSON on SQL Server 2016 at compatibility
// level 130). A statement then binds one value however many rows it carries,
// so a save of thousands of lines needs one statement per table instead of
// one per 2,098 values: over a slow link every statement saved is a round
// trip or three saved.
//
// The JSON is a value like any other: nothing of the data stands in the
// statement's text, only column names and the types the values asked for.

#include "data/Dialect.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace zm::posting {

// One insert of many rows: its text in both dialects (one "?" each) and the
// JSON text bound to it.
struct JsonRowsInsert {
    QString mysqlText;
    QString sqlServerText;
    QString json;

    const QString& text(const Dialect& dialect) const {
        return dialect.isSqlServer() ? sqlServerText : mysqlText;
    }
};

// The insert of rows into table. columns are the insert's columns in order;
// expressions holds for each column either a fixed expression written in
// every row (CURRENT_TIMESTAMP, a constant) or an empty text for a value
// bound per row; each row has a value per bound column. Each bound column is
// read as the type its values have (text, whole number, number, date, date
// and time, time; text where they differ), and a null value as NULL. Rows
// are inserted in the order given. Empty when a value is of a type JSON
// cannot carry (bytes and the like) or no column is bound: such rows go as
// VALUES lists.
std::optional<JsonRowsInsert> jsonRowsInsert(const QString& table, const QStringList& columns,
                                             const QStringList& expressions,
                                             const QList<QVariantList>& rows);

// Whether every value of the rows is of a type JSON rows carry (what
// jsonRowsInsert() needs besides a bound column).
bool jsonCarries(const QList<QVariantList>& rows);

// An estimate of the bytes a row takes in the JSON text, for keeping one
// statement's text within what a server takes in one packet.
qsizetype jsonRowSize(const QVariantList& row);

// Whether a server reads JSON rows, from what it says of itself: MySQL's
// version text ("8.0.36", "10.11.6-MariaDB-…") or SQL Server's compatibility
// level of the database.
bool mysqlReadsJsonRows(const QString& versionText);
bool sqlServerReadsJsonRows(int compatibilityLevel);

// Whether db's server reads JSON rows, asked once per server and database
// and remembered for the process. A server that cannot be asked counts as
// not reading them.
bool serverReadsJsonRows(QSqlDatabase db);

} // namespace zm::posting
