#pragma once
// Running statements: prepare, bind every value, execute, and throw DbError
// with the database's text on failure. Values always travel as bound
// parameters; a list of keys becomes one parameter per key.

#include "data/Connection.h"
#include "data/DbError.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zm {

using SqlParams = QVariantMap; // ":name" or "name" -> value

// Runs sql on db with the named values bound. Without values the text is
// executed as it stands (needed for CALL on MySQL).
QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// On a connection: a statement that finds the connection lost (and is not
// inside a transaction on it) opens it again once and is retried.
QSqlQuery runSql(Connection& connection, const QString& sql, const SqlParams& params = {});

// ":k0,:k1,…" for n keys named after prefix, for an "in (…)" list.
QString keyPlaceholders(const QString& prefix, int n);
// Adds the keys to params under the names keyPlaceholders() made.
void addKeyParams(SqlParams& params, const QString& prefix, const QStringList& keys);
// "col in (:k0,…)" with the keys added to params; a condition that matches
// nothing ("1=0") when keys is empty.
QString keyListCondition(const QString& column, const QString& prefix, const QStringList& keys,
                         SqlParams& params);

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
