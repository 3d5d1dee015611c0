#include "data/receipt/PostingRows.h"

#include "data/Sql.h"

#include <QSet>
#include <QSqlQuery>

namespace zm::posting {

RowInserter::RowInserter(QSqlDatabase db, QString table, QList<InsertColumn> columns,
                         int rowsPerStatement)
    : db_(std::move(db)), table_(std::move(table)), columns_(std::move(columns)),
      chunk_(qMax(1, rowsPerStatement)) {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].expression.isEmpty())
            bound_ << i;
}

void RowInserter::addRow(const QVariantList& values) {
    Q_ASSERT(values.size() == bound_.size());
    pending_ << values;
    if (pending_.size() >= chunk_)
        flush();
}

void RowInserter::flush() {
    if (pending_.isEmpty())
        return;
    QStringList names;
    for (const InsertColumn& c : columns_)
        names << c.name;
    QString sql = "insert into " + table_ + " (" + names.join(',') + ") values\n";
    SqlParams params;
    for (int r = 0; r < pending_.size(); ++r) {
        QStringList cells;
        int b = 0;
        for (const InsertColumn& c : columns_) {
            if (!c.expression.isEmpty()) {
                cells << c.expression;
                continue;
            }
            const QString name = QString(":r%1c%2").arg(r).arg(b);
            params.insert(name, pending_[r].value(b));
            cells << name;
            ++b;
        }
        sql += (r ? ",\n(" : "(") + cells.join(',') + ')';
    }
    lastSql_ = sql;
    if (sink_)
        *sink_ = sql;
    const int rows = int(pending_.size());
    pending_.clear();
    if (params.isEmpty())
        runSql(db_, sql);
    else
        runSql(db_, sql, params);
    ++statements_;
    rowsSent_ += rows;
}

QString lockedTable(const Dialect& dialect, const QString& tableAndAlias) {
    return dialect.isSqlServer() ? tableAndAlias + " with (updlock, rowlock, holdlock)"
                                 : tableAndAlias;
}

QString lockingSuffix(const Dialect& dialect) {
    return dialect.isSqlServer() ? QString() : QStringLiteral(" for update");
}

namespace {

// How the databases compare keys: without regard to case or trailing blanks.
QString comparable(const QString& key) {
    QString k = key;
    while (k.endsWith(' '))
        k.chop(1);
    return k.toCaseFolded();
}

} // namespace

QStringList findMarkedKeys(QSqlDatabase db, const Dialect& dialect, const MarkTarget& target,
                           const QStringList& keys) {
    QSet<QString> marked;
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const QStringList part = keys.mid(start, kKeysPerStatement);
        SqlParams params;
        const QString cond = keyListCondition(target.keyColumn, "k", part, params);
        // Every row of the keys is read, marked or not, so that all of them
        // stay locked until the save ends.
        QSqlQuery q = runSql(db,
                             "select " + target.keyColumn + ", " + target.markColumn + " from " +
                                 lockedTable(dialect, target.table) + " where " + cond +
                                 lockingSuffix(dialect),
                             params);
        while (q.next())
            if (!q.value(1).isNull())
                marked.insert(comparable(q.value(0).toString()));
    }
    QStringList out;
    for (const QString& k : keys)
        if (marked.contains(comparable(k)) && !out.contains(k))
            out << k;
    return out;
}

void setMarks(QSqlDatabase db, const MarkTarget& target, const QStringList& keys) {
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        SqlParams params;
        const QString cond =
            keyListCondition(target.keyColumn, "k", keys.mid(start, kKeysPerStatement), params);
        runSql(db, "update " + target.table + " set " + target.markColumn + " = 1 where " + cond,
               params);
    }
}

RemainingResult reduceRemaining(QSqlDatabase db, const Dialect& dialect,
                                const RemainingTarget& target, Money consumed, bool wholeNumbers) {
    SqlParams params;
    QStringList conds;
    for (int i = 0; i < target.keys.size(); ++i) {
        const QString name = QString(":key%1").arg(i);
        conds << target.keys[i].first + " = " + name;
        params.insert(name, target.keys[i].second);
    }
    const QString where = conds.isEmpty() ? QStringLiteral("1=1") : conds.join(" and ");

    RemainingResult result;
    QSqlQuery q = runSql(db,
                         "select " + target.column + " from " + lockedTable(dialect, target.table) +
                             " where " + where + lockingSuffix(dialect),
                         params);
    if (!q.next()) {
        result.refused = consumed > Money();
        return result;
    }
    result.found = true;
    result.before = Money::fromVariant(q.value(0));
    if (wholeNumbers)
        result.before = Money::fromInt(result.before.roundToWhole());
    result.after = result.before - consumed;
    if (result.after.isNegative()) {
        result.refused = true;
        return result;
    }
    SqlParams update = params;
    update.insert(":remaining", wholeNumbers ? QVariant(result.after.toPlainString(0))
                                             : result.after.toVariant());
    runSql(db, "update " + target.table + " set " + target.column + " = :remaining where " + where,
           update);
    return result;
}

} // namespace zm::posting
