#include "data/Sql.h"

#include <QSqlError>

namespace zm {

QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params) {
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw DbError(errorText(q.lastError()));
        return q;
    }
    if (!q.prepare(sql)) throw DbError(errorText(q.lastError()));
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString name = it.key().startsWith(':') ? it.key() : ':' + it.key();
        q.bindValue(name, it.value());
    }
    if (!q.exec()) throw DbError(errorText(q.lastError()));
    return q;
}

QSqlQuery runSql(Connection& connection, const QString& sql, const SqlParams& params) {
    return runSql(connection.database(), sql, params);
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

ScopedTransaction::ScopedTransaction(Connection& connection) : db_(connection.database()) {
    if (!db_.transaction()) throw DbError(errorText(db_.lastError()));
    active_ = true;
}

ScopedTransaction::~ScopedTransaction() {
    if (active_) db_.rollback();
}

void ScopedTransaction::commit() {
    if (!active_) return;
    if (!db_.commit()) {
        const QString text = errorText(db_.lastError());
        db_.rollback();
        active_ = false;
        throw DbError(text);
    }
    active_ = false;
}

void ScopedTransaction::rollback() {
    if (!active_) return;
    db_.rollback();
    active_ = false;
}

} // namespace zm
