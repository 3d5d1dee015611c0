#include "data/PostingRows.h"

#include "data/Sql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace zm::posting {

namespace {

// A text value is written as text, also when it is empty: Qt sends an empty
// QString as NULL, which the working tables refuse. NULL goes out only for
// values that carry no text (an unset id, date or number).
QVariant bound(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return v;
}

QList<InsertColumn> boundColumns(const QStringList& names) {
    QList<InsertColumn> columns;
    for (const QString& n : names)
        columns << InsertColumn(n);
    return columns;
}

} // namespace

RowInserter::RowInserter(QSqlDatabase db, QString table, QList<InsertColumn> columns,
                         int rowsPerStatement)
    : db_(std::move(db)), table_(std::move(table)), columns_(std::move(columns)) {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].expression.isEmpty())
            bound_ << i;
    chunk_ = rowsFitting(int(bound_.size()), rowsPerStatement);
    if (oneRowPerStatement())
        chunk_ = 1;
}

int RowInserter::rowsFitting(int boundColumns, int rowsPerStatement) {
    int rows = qMin(kMaxRows, kMaxParameters / qMax(1, boundColumns));
    if (rowsPerStatement != kAllThatFit)
        rows = qMin(rows, rowsPerStatement);
    return qMax(1, rows);
}

namespace {
bool& oneRowPerStatementFlag() {
    static bool on = false;
    return on;
}
} // namespace

void RowInserter::setOneRowPerStatement(bool on) {
    oneRowPerStatementFlag() = on;
}

bool RowInserter::oneRowPerStatement() {
    return oneRowPerStatementFlag();
}

RowInserter::RowInserter(QSqlDatabase db, QString table, const QStringList& columns,
                         int rowsPerStatement)
    : RowInserter(std::move(db), std::move(table), boundColumns(columns), rowsPerStatement) {}

RowInserter::~RowInserter() = default;

void RowInserter::addRow(const QVariantList& values) {
    Q_ASSERT(values.size() == bound_.size());
    pending_ << values;
    if (pending_.size() >= chunk_)
        flush();
}

QString RowInserter::statementText(int rows) const {
    QStringList names;
    QStringList cells;
    for (const InsertColumn& c : columns_) {
        names << c.name;
        cells << (c.expression.isEmpty() ? QStringLiteral("?") : c.expression);
    }
    const QString one = '(' + cells.join(',') + ')';
    QStringList all;
    all.fill(one, rows);
    return "insert into " + table_ + " (" + names.join(',') + ") values\n" + all.join(",\n");
}

void RowInserter::flush() {
    if (pending_.isEmpty())
        return;
    const int rows = int(pending_.size());
    QSqlQuery remainder(db_);
    QSqlQuery* q = &remainder;
    const QString sql = statementText(rows);
    lastSql_ = sql;
    if (sink_)
        *sink_ = sql;
    try {
        screenStatement(db_, sql);
    } catch (const DbError&) {
        pending_.clear();
        throw;
    }
    if (rows == chunk_) {
        // The full chunk's statement is prepared once and run as often as needed.
        if (!full_) {
            full_ = std::make_unique<QSqlQuery>(db_);
            if (!full_->prepare(sql)) {
                const QString text = errorText(full_->lastError());
                full_.reset();
                pending_.clear();
                throw DbError(text);
            }
        }
        q = full_.get();
    } else if (!remainder.prepare(sql)) {
        pending_.clear();
        throw DbError(errorText(remainder.lastError()));
    }
    int pos = 0;
    for (const QVariantList& row : std::as_const(pending_))
        for (const QVariant& v : row)
            q->bindValue(pos++, bound(v));
    pending_.clear();
    if (!q->exec())
        throw DbError(errorText(q->lastError()));
    lastInsertId_ = q->lastInsertId();
    ++statements_;
    rowsSent_ += rows;
    if (progress)
        progress(rowsSent_);
}

QString lockedTable(const Dialect& dialect, const QString& tableAndAlias) {
    return dialect.isSqlServer() ? tableAndAlias + " with (updlock, rowlock, holdlock)"
                                 : tableAndAlias;
}

QString lockingSuffix(const Dialect& dialect) {
    return dialect.isSqlServer() ? QString() : QStringLiteral(" for update");
}

QStringList findMarkedKeys(QSqlDatabase db, const Dialect& dialect, const MarkTarget& target,
                           const QStringList& keys) {
    QSet<QString> marked;
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const QStringList part = keys.mid(start, kKeysPerStatement);
        SqlParams params;
        const QString cond = keyListCondition(target.keyColumn, "k", part, params);
        // Every row of the keys is read, marked or not, so that all of them
        // stay locked until the save ends.
        QSqlQuery q = runSql(
            db, dialect,
            [&](const Dialect& d) {
                return "select " + target.keyColumn + ", " + target.markColumn + " from " +
                       lockedTable(d, target.table) + " where " + cond + lockingSuffix(d);
            },
            params);
        while (q.next())
            if (!q.value(1).isNull())
                marked.insert(comparableKey(q.value(0).toString()));
    }
    QStringList out;
    for (const QString& k : keys)
        if (marked.contains(comparableKey(k)) && !out.contains(k))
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
    QSqlQuery q = runSql(
        db, dialect,
        [&](const Dialect& d) {
            return "select " + target.column + " from " + lockedTable(d, target.table) + " where " +
                   where + lockingSuffix(d);
        },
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
