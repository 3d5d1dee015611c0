#include "data/Sql.h"

#include "data/ConnectFailure.h"
#include "data/JsonKeys.h"
#include "data/PreparedStatements.h"
#include "data/ResultWatch.h"
#include "data/StatementRecorder.h"
#include "ui/GridModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace zm {
namespace {

QSqlQuery execute(QSqlDatabase db, const QString& sql, const SqlParams& params) {
    if (params.isEmpty()) {
        QSqlQuery q = forwardQuery(db);
        if (!q.exec(sql))
            throw statementError(db, q.lastError());
        return ResultWatch::follow(db, std::move(q), sql);
    }
    std::shared_ptr<QSqlQuery> prepared = PreparedStatements::prepare(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString name = it.key().startsWith(':') ? it.key() : ':' + it.key();
        prepared->bindValue(name, it.value());
    }
    if (!prepared->exec()) {
        const DbError failure = statementError(db, prepared->lastError());
        PreparedStatements::drop(db, prepared);
        throw failure;
    }
    return ResultWatch::follow(db, PreparedStatements::handOut(db, std::move(prepared)), sql);
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

} // namespace

QSqlQuery forwardQuery(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

bool isSqlServer(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QODBC");
}

QString databaseKey(const QSqlDatabase& db) {
    return db.driverName() + '|' + db.hostName() + '|' + QString::number(db.port()) + '|' +
           db.databaseName();
}

int placeholderCount(const QString& sql) {
    int count = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // Quoted text or a quoted name; a doubled closing mark stays inside.
            const QChar close = c == '[' ? QChar(']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] != close)
                    continue;
                if (i + 1 < n && sql[i + 1] == close) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '?') {
            ++count;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
                   (i == 0 || (sql[i - 1] != ':' && !isNameChar(sql[i - 1])))) {
            ++count;
            while (i + 1 < n && isNameChar(sql[i + 1]))
                ++i;
        }
    }
    return count;
}

namespace {
thread_local QList<StatementCount*> statementCounts;
} // namespace

StatementCount::StatementCount(const QSqlDatabase& db) : connection_(db.connectionName()) {
    statementCounts.append(this);
}

StatementCount::~StatementCount() {
    statementCounts.removeOne(this);
}

void screenStatement(const QSqlDatabase& db, const QString& text,
                     const std::function<QString()>& sqlServerText, const SqlParams& values) {
    for (StatementCount* count : std::as_const(statementCounts))
        if (count->connection_ == db.connectionName())
            ++count->started_;
    ResultWatch::statementStarting(db, text);
    const bool recorded = StatementRecorder::records(db);
    if (!recorded && !isSqlServer(db))
        return;
    const QString sqlServer = sqlServerText && !isSqlServer(db) ? sqlServerText() : text;
    // A statement with no SQL Server form is never sent to one.
    if (sqlServer.isEmpty())
        return;
    if (recorded)
        StatementRecorder::record(db.connectionName(), sqlServer, values);
    const int bound = placeholderCount(sqlServer);
    if (bound > kMaxParameters)
        throw DbError(QString("คำสั่งมีค่ามากเกินไป: %1 ค่า เกิน %2 ค่าที่ SQL Server รับได้ในหนึ่ง"
                              "คำสั่ง จึงไม่ได้ส่งคำสั่งนี้")
                          .arg(bound)
                          .arg(kMaxParameters));
}

QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params) {
    screenStatement(db, sql, nullptr, params);
    return execute(db, sql, params);
}

// A connection opened on demand: a failure to open says in Thai which
// database, server and port could not be reached, with the driver's text.
static QSqlDatabase openedDatabase(Connection& connection) {
    openExplaining(connection);
    return connection.database();
}

// Runs a statement on a connection. When the server dropped the connection
// (restart, network, killed session) outside a transaction, it is opened
// again once and the statement retried.
static QSqlQuery runReconnecting(Connection& connection,
                                 const std::function<QSqlQuery(QSqlDatabase)>& run) {
    try {
        return run(openedDatabase(connection));
    } catch (const DbError& e) {
        if (!e.connectionLost() || connection.inTransaction())
            throw;
    }
    connection.close();
    try {
        return run(openedDatabase(connection));
    } catch (const DbError& e) {
        if (e.connectionLost())
            throw;
        throw DbError(connectionLostText(connection.name()) + "\n" + e.text(), true);
    }
}

QSqlQuery runSql(Connection& connection, const QString& sql, const SqlParams& params) {
    return runReconnecting(connection, [&](QSqlDatabase db) { return runSql(db, sql, params); });
}

QSqlQuery runSql(QSqlDatabase db, const Dialect& dialect, const DialectSql& sql,
                 const SqlParams& params) {
    const QString text = sql(dialect);
    screenStatement(
        db, text, [&] { return sql(dialect.asSqlServer()); }, params);
    return execute(db, text, params);
}

QSqlQuery runSql(Connection& connection, const Dialect& dialect, const DialectSql& sql,
                 const SqlParams& params) {
    return runReconnecting(connection,
                           [&](QSqlDatabase db) { return runSql(db, dialect, sql, params); });
}

QString keyPlaceholders(const QString& prefix, int n) {
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << QString(":%1%2").arg(prefix).arg(i);
    return names.join(',');
}

void addKeyParams(SqlParams& params, const QString& prefix, const QStringList& keys) {
    for (int i = 0; i < keys.size(); ++i)
        params.insert(QString(":%1%2").arg(prefix).arg(i), keys[i]);
}

QString keyListCondition(const QString& column, const QString& prefix, const QStringList& keys,
                         SqlParams& params) {
    if (keys.isEmpty())
        return QStringLiteral("1=0");
    addKeyParams(params, prefix, keys);
    return column + " in (" + keyPlaceholders(prefix, int(keys.size())) + ')';
}

QList<QStringList> keyParts(const QStringList& keys, int otherParameters) {
    const int perPart = qMax(1, kMaxParameters - otherParameters);
    QList<QStringList> parts;
    for (qsizetype start = 0; start < keys.size(); start += perPart)
        parts << keys.mid(start, perPart);
    return parts;
}

int SqlRows::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlRows::value(int row, const QString& field) const {
    const int i = fieldIndex(field);
    return i < 0 ? QVariant() : rows.at(row).value(i);
}

void SqlRows::loadInto(GridModel& model) const {
    model.setFields(fields, types);
    model.setRows(rows);
}

void readRows(QSqlQuery& query, SqlRows& rows) {
    const QSqlRecord rec = query.record();
    if (rows.fields.isEmpty()) {
        for (int i = 0; i < rec.count(); ++i) {
            rows.fields << rec.fieldName(i);
            rows.types << rec.field(i).metaType();
        }
    }
    const int n = int(rec.count());
    while (query.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(query.value(i));
        rows.rows.append(std::move(r));
    }
}

QString comparableKey(const QString& key) {
    QString k = key;
    while (k.endsWith(' '))
        k.chop(1);
    return k.toCaseFolded();
}

void removeRowsWithKeys(SqlRows& rows, const QString& field, const QStringList& keys) {
    const int column = rows.fieldIndex(field);
    if (column < 0 || keys.isEmpty())
        return;
    QSet<QString> drop;
    for (const QString& k : keys)
        drop.insert(comparableKey(k));
    rows.rows.removeIf([&](const QVariantList& row) {
        return drop.contains(comparableKey(row.value(column).toString()));
    });
}

namespace {

int compareValues(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1; // nulls first, as both sort
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace

void sortRows(SqlRows& rows, const QList<SortKey>& keys) {
    QList<QPair<int, bool>> columns;
    for (const SortKey& k : keys) {
        const int i = rows.fieldIndex(k.field);
        if (i >= 0)
            columns << qMakePair(i, k.descending);
    }
    if (columns.isEmpty())
        return;
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [&](const QVariantList& a, const QVariantList& b) {
                         for (const auto& [i, descending] : columns) {
                             const int c = compareValues(a.value(i), b.value(i));
                             if (c != 0)
                                 return descending ? c > 0 : c < 0;
                         }
                         return false;
                     });
}

SqlRows runSqlOverKeys(QSqlDatabase db, const Dialect& dialect, const KeyedSql& sql,
                       const QString& column, const QStringList& keys, const SqlParams& params,
                       const QList<SortKey>& order) {
    // The statement's own values, counted in its text without keys.
    const int others = placeholderCount(sql(dialect, QStringLiteral("1=0")));
    const QList<KeyCondition> parts =
        keyConditions(db, column, QStringLiteral("k"), keys, kMaxParameters - others);
    SqlRows rows;
    for (const KeyCondition& part : parts) {
        SqlParams bound = params;
        bound.insert(part.params);
        QSqlQuery q = runSql(
            db, dialect, [&](const Dialect& d) { return sql(d, part.text(d)); }, bound);
        readRows(q, rows);
    }
    if (parts.size() > 1)
        sortRows(rows, order);
    return rows;
}

SqlRows runSqlOverKeys(Connection& connection, const Dialect& dialect, const KeyedSql& sql,
                       const QString& column, const QStringList& keys, const SqlParams& params,
                       const QList<SortKey>& order) {
    return runSqlOverKeys(openedDatabase(connection), dialect, sql, column, keys, params, order);
}

ScopedTransaction::ScopedTransaction(Connection& connection)
    : connection_(&connection), db_(openedDatabase(connection)) {
    if (!db_.transaction())
        throw statementError(db_, db_.lastError());
    active_ = true;
    connection_->setInTransaction(true);
}

ScopedTransaction::~ScopedTransaction() {
    if (active_)
        db_.rollback();
    connection_->setInTransaction(false);
}

void ScopedTransaction::commit() {
    if (!active_)
        return;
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
    if (!active_)
        return;
    db_.rollback();
    active_ = false;
    connection_->setInTransaction(false);
}

} // namespace zm
