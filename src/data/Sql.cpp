#include "data/Sql.h"

#include <QSqlError>

namespace zm {

QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params) {
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw statementError(db, q.lastError());
        return q;
    }
    if (!q.prepare(sql)) throw statementError(db, q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString name = it.key().startsWith(':') ? it.key() : ':' + it.key();
        q.bindValue(name, it.value());
    }
    if (!q.exec()) throw statementError(db, q.lastError());
    return q;
}

QSqlQuery runSql(Connection& connection, const QString& sql, const SqlParams& params) {
    try {
        return runSql(connection.database(), sql, params);
    } catch (const DbError& e) {
        if (!e.connectionLost() || connection.inTransaction())
            throw;
    }
    // The server dropped the connection (restart, network, killed session):
    // it is opened again once and the statement retried.
    connection.close();
    try {
        return runSql(connection.database(), sql, params);
    } catch (const DbError& e) {
        if (e.connectionLost())
            throw;
        throw DbError(connectionLostText(connection.name()) + "\n" + e.text(), true);
    }
}

QString keyPlaceholders(const QString& prefix, int n) {
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) names << QString(":%1%2").arg(prefix).arg(i);
    return names.join(',');
}

void addKeyParams(SqlParams& params, const QString& prefix, const QStringList& keys) {
    for (int i = 0; i < keys.size(); ++i) params.insert(QString(":%1%2").arg(prefix).arg(i), keys[i]);
}

QString keyListCondition(const QString& column, const QString& prefix, const QStringList& keys,
                         SqlParams& params) {
    if (keys.isEmpty()) return QStringLiteral("1=0");
    addKeyParams(params, prefix, keys);
    return column + " in (" + keyPlaceholders(prefix, int(keys.size())) + ')';
}

ScopedTransaction::ScopedTransaction(Connection& connection)
    : connection_(&connection), db_(connection.database()) {
    if (!db_.transaction()) throw statementError(db_, db_.lastError());
    active_ = true;
    connection_->setInTransaction(true);
}

ScopedTransaction::~ScopedTransaction() {
    if (active_) db_.rollback();
    connection_->setInTransaction(false);
}

void ScopedTransaction::commit() {
    if (!active_) return;
    if (!db_.commit()) {
        const DbError error = statementError(db_, db_.lastError());
        db_.rollback();
        active_ = false;
        connection_->setInTransaction(false);
        throw error;
    }
    active_ = false;
    connection_->setInTransaction(false);
}

void ScopedTransaction::rollback() {
    if (!active_) return;
    db_.rollback();
    active_ = false;
    connection_->setInTransaction(false);
}

} // namespace zm
