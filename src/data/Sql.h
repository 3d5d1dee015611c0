#pragma once
// Running statements: prepare, bind every value, execute, and throw DbError
// with the database's text on failure. Values always travel as bound
// parameters; a list of keys becomes one parameter per key.
//
// A statement with dialect pieces (Dialect.h) is handed over as a DialectSql,
// a function of the dialect that gives its text: it is sent in the
// connection's dialect, and where a StatementRecorder runs (the tests, on
// MariaDB stand-ins) its SQL Server text is recorded as well. Every statement
// is refused before it is sent when its SQL Server text binds more values
// than SQL Server takes (kMaxParameters): on a real SQL Server connection,
// and under a recorder, so that the tests catch a statement that would fail
// there.

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"

#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>

namespace zm {

class GridModel;

using SqlParams = QVariantMap; // ":name" or "name" -> value

// A statement written once for both dialects: its text in a dialect.
using DialectSql = std::function<QString(const Dialect&)>;

// SQL Server takes at most 2,100 parameters a request, and the driver's own
// call (sp_executesql, sp_execute) uses up to two of them: a statement binds
// at most this many values.
inline constexpr int kMaxParameters = 2098;

// Runs sql on db with the named values bound. Without values the text is
// executed as it stands (needed for CALL on MySQL). The query is forward
// only: read its rows to the end (or finish() it) before the next statement
// on the same connection, which SQL Server refuses while rows are unread.
QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// On a connection: a statement that finds the connection lost (and is not
// inside a transaction on it) opens it again once and is retried.
QSqlQuery runSql(Connection& connection, const QString& sql, const SqlParams& params = {});
// Runs the text of sql in dialect, the dialect of db.
QSqlQuery runSql(QSqlDatabase db, const Dialect& dialect, const DialectSql& sql,
                 const SqlParams& params = {});
QSqlQuery runSql(Connection& connection, const Dialect& dialect, const DialectSql& sql,
                 const SqlParams& params = {});

// What every statement passes just before it is sent to db (runSql and the
// row inserter call it): text is what is sent, sqlServerText its text in SQL
// Server's dialect, made only when needed (null: the same text; empty: a
// statement sent only to MySQL). Records the SQL Server text where a
// StatementRecorder records db (with the forms of values, the values bound
// to it); tells a ResultWatch a statement starts on db; throws DbError when
// that text binds more than kMaxParameters values and db is SQL Server or
// recorded.
void screenStatement(const QSqlDatabase& db, const QString& text,
                     const std::function<QString()>& sqlServerText = nullptr,
                     const SqlParams& values = {});

// Counts the statements that start on one connection (screenStatement())
// while it lives, in this thread: whether a piece of work sent one statement
// or several.
class StatementCount {
public:
    explicit StatementCount(const QSqlDatabase& db);
    ~StatementCount();
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;

    int started() const { return started_; }

private:
    friend void screenStatement(const QSqlDatabase&, const QString&,
                                const std::function<QString()>&, const SqlParams&);
    QString connection_;
    int started_ = 0;
};

// A query on db to be prepared or executed: forward only (through ODBC a
// scrollable query is a server-side cursor, a round trip per row fetched)
// and reading numbers at full precision. Every query is made here.
QSqlQuery forwardQuery(const QSqlDatabase& db);

// True when db runs on SQL Server (through ODBC).
bool isSqlServer(const QSqlDatabase& db);

// The server and database db reaches: the key under which what is learnt of
// them once (a version, a procedure's name) is kept.
QString databaseKey(const QSqlDatabase& db);

// The number of values a statement binds: its "?" and ":name" placeholders
// outside quoted text, names and comments (a name used twice counts twice,
// as the drivers bind it).
int placeholderCount(const QString& sql);

// ":k0,:k1,…" for n keys named after prefix, for an "in (…)" list.
QString keyPlaceholders(const QString& prefix, int n);
// Adds the keys to params under the names keyPlaceholders() made.
void addKeyParams(SqlParams& params, const QString& prefix, const QStringList& keys);
// "col in (:k0,…)" with the keys added to params; a condition that matches
// nothing ("1=0") when keys is empty. The caller keeps the list within what
// one statement binds; keyParts() and runSqlOverKeys() split longer ones.
QString keyListCondition(const QString& column, const QString& prefix, const QStringList& keys,
                         SqlParams& params);
// keys in parts of at most kMaxParameters - otherParameters keys (at least
// one part, empty for no keys).
QList<QStringList> keyParts(const QStringList& keys, int otherParameters);

// The rows of a result read into memory: the field names and types of the
// query and each row's values.
struct SqlRows {
    QStringList fields;
    QList<QMetaType> types;
    QVector<QVariantList> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The index of a field, ignoring case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    // A cell by field name; null for an unknown field.
    QVariant value(int row, const QString& field) const;
    // Hands fields and rows to a grid model (replacing what it held).
    void loadInto(GridModel& model) const;
};

// Appends every row of an executed query (the fields are taken from it when
// rows has none yet).
void readRows(QSqlQuery& query, SqlRows& rows);

// A key as the databases compare keys: without regard to case or trailing
// blanks.
QString comparableKey(const QString& key);
// Drops the rows whose field holds one of keys, compared as comparableKey.
void removeRowsWithKeys(SqlRows& rows, const QString& field, const QStringList& keys);

// One field of an order: rows compared by the first key, then the next.
struct SortKey {
    QString field;
    bool descending = false;
};
// Sorts rows stably by keys: dates and numbers by value, texts ignoring case.
void sortRows(SqlRows& rows, const QList<SortKey>& keys);

// A statement over a list of keys: its text in a dialect for a condition on
// one part of the keys ("column in (:k0,…)").
using KeyedSql = std::function<QString(const Dialect& dialect, const QString& condition)>;

// Runs sql once for each part of keys that fits in one statement beside its
// other values (params) and returns the rows of every part; where the server
// reads JSON tables all the keys are one part, one JSON value (JsonKeys.h). With more than
// one part the rows are sorted by order, the order the statement itself
// gives (ORDER BY cannot reach over statements); one part keeps the
// database's order. No keys run the statement once with a condition that
// matches nothing.
SqlRows runSqlOverKeys(QSqlDatabase db, const Dialect& dialect, const KeyedSql& sql,
                       const QString& column, const QStringList& keys, const SqlParams& params = {},
                       const QList<SortKey>& order = {});
SqlRows runSqlOverKeys(Connection& connection, const Dialect& dialect, const KeyedSql& sql,
                       const QString& column, const QStringList& keys, const SqlParams& params = {},
                       const QList<SortKey>& order = {});

// A transaction on one connection that rolls back unless committed.
class ScopedTransaction {
public:
    explicit ScopedTransaction(Connection& connection);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    Connection* connection_;
    QSqlDatabase db_;
    bool active_ = false;
};

} // namespace zm
