#pragma once
// A list of keys as one bound value: where the server reads JSON tables
// (JsonRows.h: MySQL 8.0.4, MariaDB 10.6, SQL Server at compatibility level
// 130) the keys travel as one JSON array bound to one parameter, and the
// statement reads them back as a table:
//
//   K in (select j.k from json_table(:k, '$[*]' columns (k varchar(255) path '$')) j)
//   K in (select value from openjson(cast(:k as nvarchar(max))))
//
// so a save or a pull of 20,000 dockets sends one statement where it sent
// twenty. An older server gets the keys as before, one parameter each, in
// statements of at most as many as SQL Server binds. Either way the keys are
// values, never part of the text.

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zm {

// One condition on a column over some of the keys: its text in a dialect
// and the values it binds.
struct KeyCondition {
    DialectSql text;
    SqlParams params;
    QString jsonName; // the JSON array's parameter (":k"); empty for a list of parameters
};

// Keys one JSON array carries at most, and the longest key it carries (the
// width of the column the server reads them into); a longer key sends its
// list the old way.
inline constexpr int kMaxJsonKeys = 100000;
inline constexpr int kMaxJsonKeyLength = 255;

// Whether key lists may travel as JSON (on unless a test or benchmark turns
// it off to see the old path on a server that reads JSON).
void setJsonKeysAllowed(bool allowed);
bool jsonKeysAllowed();

// Whether key lists on db travel as JSON: allowed, and db's server reads
// JSON tables.
bool sendsJsonKeys(QSqlDatabase db);

// The keys as a JSON array of texts, in order.
QString jsonKeyArray(const QStringList& keys);

// "column in (select … from json_table(name …))" or its OPENJSON form: the
// keys of the JSON array bound as name (":k").
QString jsonKeyCondition(const Dialect& dialect, const QString& column, const QString& name);

// The conditions on column that together cover keys, each for one
// statement: one JSON array for all of them where db takes it (split only
// beyond kMaxJsonKeys), else "column in (:k0,…)" parts of at most perPart
// keys, named after prefix. No keys: one condition that matches nothing.
QList<KeyCondition> keyConditions(QSqlDatabase db, const QString& column, const QString& prefix,
                                  const QStringList& keys, int perPart);

// Sets column to value (a fixed expression such as 1) on the rows of table
// whose keyColumn is one of keys, in as few statements as keyConditions
// gives. On MySQL the JSON keys are joined to the table (an IN over a table
// function would read the whole table there).
void updateByKeys(QSqlDatabase db, const QString& table, const QString& keyColumn,
                  const QString& assignment, const QStringList& keys, int perPart);

} // namespace zm
