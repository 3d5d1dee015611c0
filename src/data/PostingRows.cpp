#include "data/PostingRows.h"

#include "data/JsonKeys.h"
#include "data/JsonRows.h"
#include "data/PreparedStatements.h"
#include "data/ResultWatch.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <cmath>
#include <limits>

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
    valuesChunk_ = rowsFitting(int(bound_.size()), rowsPerStatement);
    if (oneRowPerStatement())
        valuesChunk_ = 1;
    chunk_ = valuesChunk_;
    json_ = rowsPerStatement == kAllThatFit && !oneRowPerStatement() && jsonRowsAllowed() &&
            serverReadsJsonRows(db_);
    if (json_)
        chunk_ = kMaxJsonRows;
}

int RowInserter::rowsFitting(int boundColumns, int rowsPerStatement) {
    int rows = qMin(kMaxRows, kMaxParameters / qMax(1, boundColumns));
    if (rowsPerStatement != kAllThatFit)
        rows = qMin(rows, rowsPerStatement);
    return qMax(1, rows);
}

void RowInserter::setOneRowPerStatement(bool on) {
    oneRowPerStatement_ = on;
}

void RowInserter::setJsonRowsAllowed(bool allowed) {
    jsonRowsAllowed_ = allowed;
}

RowInserter::RowInserter(QSqlDatabase db, QString table, const QStringList& columns,
                         int rowsPerStatement)
    : RowInserter(std::move(db), std::move(table), boundColumns(columns), rowsPerStatement) {}

RowInserter::~RowInserter() = default;

QString unfitValue(const QVariant& v) {
    if (v.isNull())
        return {};
    auto yearText = [](const QDate& d) -> QString {
        if (d.year() >= 1000 && d.year() <= 9999)
            return {};
        return QStringLiteral("มีปี %1 ซึ่งเก็บไม่ได้ (ต้องอยู่ระหว่าง 1000 ถึง 9999)").arg(d.year());
    };
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QStringLiteral("ไม่ใช่ตัวเลข (NaN)");
        if (std::isinf(d))
            return QStringLiteral("เป็นค่าอนันต์");
        return {};
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return QStringLiteral("เกินช่วงของจำนวนเต็ม 64 บิต (%1)").arg(v.toULongLong());
        return {};
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            return QStringLiteral("เป็นวันที่ที่ไม่ถูกต้อง");
        return yearText(v.toDate());
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return QStringLiteral("เป็นวันเวลาที่ไม่ถูกต้อง");
        return yearText(v.toDateTime().date());
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            return QStringLiteral("เป็นเวลาที่ไม่ถูกต้อง");
        return {};
    default:
        return {};
    }
}

void RowInserter::addRow(const QVariantList& values) {
    Q_ASSERT(values.size() == bound_.size());
    for (qsizetype k = 0; k < values.size(); ++k) {
        const QString why = unfitValue(values[k]);
        if (!why.isEmpty())
            throw DbError(QStringLiteral("ค่าในคอลัมน์ %1 ของตาราง %2 %3 จึงไม่ได้บันทึก")
                              .arg(columns_[bound_[int(k)]].name, table_, why));
    }
    pending_ << values;
    if (json_)
        pendingBytes_ += jsonRowSize(values);
    if (pending_.size() >= chunk_ || pendingBytes_ >= kMaxJsonBytes)
        flush();
}

bool RowInserter::sendsOneStatement(const QList<QVariantList>& rows) const {
    if (rows.size() <= 1)
        return true;
    // addRow() sends a full chunk, or a JSON text grown to its limit, at
    // once: only the last row may fill either.
    if (rows.size() > chunk_)
        return false;
    if (json_ && !bound_.isEmpty() && jsonCarries(rows)) {
        qsizetype bytes = 0;
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            bytes += jsonRowSize(rows[i]);
        return bytes < kMaxJsonBytes;
    }
    return rows.size() <= valuesChunk_;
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
    const QList<QVariantList> rows = std::move(pending_);
    pending_.clear();
    pendingBytes_ = 0;
    if (json_ && rows.size() > 1 && sendJson(rows))
        return;
    sendValues(rows);
}

void RowInserter::sendValues(const QList<QVariantList>& rows) {
    for (qsizetype start = 0; start < rows.size(); start += valuesChunk_)
        sendValuesStatement(rows.mid(start, valuesChunk_));
}

void RowInserter::sendValuesStatement(const QList<QVariantList>& rows) {
    const int count = int(rows.size());
    const QString sql = statementText(count);
    lastSql_ = sql;
    if (sink_)
        *sink_ = sql;
    SqlParams recorded;
    if (StatementRecorder::records(db_)) {
        // By the column of the row (what the check judges a value by), each
        // row's own.
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (qsizetype c = 0; c < rows[r].size(); ++c)
                recorded.insert(QString("values $[%1]#%2").arg(c).arg(r), bound(rows[r][c]));
    }
    screenStatement(db_, sql, nullptr, recorded);
    // The full chunk's statement is prepared once and run as often as needed.
    if (count == valuesChunk_ && !full_)
        full_ = PreparedStatements::prepare(db_, sql);
    const std::shared_ptr<QSqlQuery> q =
        count == valuesChunk_ ? full_ : PreparedStatements::prepare(db_, sql);
    int pos = 0;
    for (const QVariantList& row : rows)
        for (const QVariant& v : row)
            q->bindValue(pos++, bound(v));
    ResultWatch::checkForwardOnly(*q, sql);
    if (!q->exec()) {
        const QString text = errorText(q->lastError());
        PreparedStatements::drop(db_, q);
        if (q == full_)
            full_.reset();
        throw DbError(text);
    }
    sent(count, q->lastInsertId());
}

bool RowInserter::sendJson(const QList<QVariantList>& rows) {
    QStringList names;
    QStringList expressions;
    for (const InsertColumn& c : columns_) {
        names << c.name;
        expressions << c.expression;
    }
    const std::optional<JsonRowsInsert> insert = jsonRowsInsert(table_, names, expressions, rows);
    if (!insert)
        return false;
    const QString& sql = isSqlServer(db_) ? insert->sqlServerText : insert->mysqlText;
    lastSql_ = sql;
    if (sink_)
        *sink_ = sql;
    screenStatement(db_, sql, [&] { return insert->sqlServerText; },
                    {{QStringLiteral("rows"), insert->json}});
    // Rows of the same types make the same statement: prepared once.
    if (!jsonQuery_ || jsonQuery_->lastQuery() != sql) {
        jsonQuery_.reset();
        jsonQuery_ = PreparedStatements::prepare(db_, sql);
    }
    jsonQuery_->bindValue(0, insert->json);
    ResultWatch::checkForwardOnly(*jsonQuery_, sql);
    if (!jsonQuery_->exec()) {
        const QString text = errorText(jsonQuery_->lastError());
        PreparedStatements::drop(db_, jsonQuery_);
        jsonQuery_.reset();
        throw DbError(text);
    }
    sent(int(rows.size()), jsonQuery_->lastInsertId());
    return true;
}

void RowInserter::sent(int rows, const QVariant& lastInsertId) {
    lastInsertId_ = lastInsertId;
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
    for (const KeyCondition& cond :
         keyConditions(db, target.keyColumn, QStringLiteral("k"), keys, kKeysPerStatement)) {
        // Every row of the keys is read, marked or not, so that all of them
        // stay locked until the save ends.
        QSqlQuery q = runSql(
            db, dialect,
            [&](const Dialect& d) {
                return "select " + target.keyColumn + ", " + target.markColumn + " from " +
                       lockedTable(d, target.table) + " where " + cond.text(d) + lockingSuffix(d);
            },
            cond.params);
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
    updateByKeys(db, target.table, target.keyColumn, target.markColumn + " = 1", keys,
                 kKeysPerStatement);
}

RemainingResult reduceRemaining(QSqlDatabase db, const Dialect& dialect,
                                const RemainingTarget& target, Money consumed, bool wholeNumbers) {
    QStringList keyColumns;
    QVariantList keyValues;
    for (const auto& [name, value] : target.keys) {
        keyColumns << name;
        keyValues << value;
    }
    return reduceRemainingAll(db, dialect, target.table, target.column, keyColumns,
                              {{keyValues, consumed}}, wholeNumbers)
        .constFirst();
}

namespace {

// A row's key as the database compares it.
QString comparableRowKey(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << comparableKey(v.toString());
    return parts.join(QChar(0x1f));
}

// "(k1 = :p0_0 and k2 = :p0_1) or (…)" for rows of key values, the values
// added to params; "1=1" without key columns.
QString rowsCondition(const QStringList& keyColumns, const QList<QVariantList>& rows,
                      const QString& prefix, SqlParams& params) {
    if (keyColumns.isEmpty())
        return QStringLiteral("1=1");
    QStringList any;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList all;
        for (int k = 0; k < keyColumns.size(); ++k) {
            const QString name = QString(":%1%2_%3").arg(prefix).arg(r).arg(k);
            all << keyColumns[k] + " = " + name;
            params.insert(name, rows[r][k]);
        }
        any << '(' + all.join(" and ") + ')';
    }
    return any.join(" or ");
}

} // namespace

QList<RemainingResult> reduceRemainingAll(QSqlDatabase db, const Dialect& dialect,
                                          const QString& table, const QString& column,
                                          const QStringList& keyColumns,
                                          const QList<RemainingUse>& uses, bool wholeNumbers) {
    // The rows named, each once, in the order first named.
    QList<QVariantList> rows;
    QHash<QString, int> rowOf;
    for (const RemainingUse& u : uses) {
        const QString key = comparableRowKey(u.keyValues);
        if (!rowOf.contains(key)) {
            rowOf.insert(key, int(rows.size()));
            rows << u.keyValues;
        }
    }
    // Without key columns every use names the table's first row.
    const int perStatement =
        keyColumns.isEmpty() ? 1 : qMax(1, (kMaxParameters - 1) / (2 * int(keyColumns.size()) + 1));

    // What the database holds, read under a lock.
    QHash<QString, Money> held;
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        SqlParams params;
        const QString where = rowsCondition(keyColumns, rows.mid(start, perStatement), "k", params);
        const QString keys = keyColumns.isEmpty() ? QString() : keyColumns.join(", ") + ", ";
        QSqlQuery q = runSql(
            db, dialect,
            [&](const Dialect& d) {
                return "select " + keys + column + " from " + lockedTable(d, table) + " where " +
                       where + lockingSuffix(d);
            },
            params);
        while (q.next()) {
            QVariantList values;
            for (int k = 0; k < keyColumns.size(); ++k)
                values << q.value(k);
            const QString key = keyColumns.isEmpty() ? comparableRowKey(rows.constFirst())
                                                     : comparableRowKey(values);
            if (held.contains(key))
                continue; // the first row of a key, as a single read takes it
            Money before = Money::fromVariant(q.value(int(keyColumns.size())));
            if (wholeNumbers)
                before = Money::fromInt(before.roundToWhole());
            held.insert(key, before);
        }
    }

    // Each use from what the ones before it left.
    QList<RemainingResult> results;
    bool refused = false;
    for (const RemainingUse& u : uses) {
        RemainingResult result;
        const QString key = comparableRowKey(u.keyValues);
        const auto it = held.find(key);
        if (it == held.end()) {
            result.refused = u.consumed > Money();
        } else {
            result.found = true;
            result.before = *it;
            result.after = result.before - u.consumed;
            if (result.after.isNegative())
                result.refused = true;
            else
                *it = wholeNumbers ? Money::fromInt(result.after.roundToWhole()) : result.after;
        }
        refused = refused || result.refused;
        results << result;
    }
    if (refused)
        return results;

    // The rows found, each written once with what is left of it.
    QList<QVariantList> written;
    for (const QVariantList& r : std::as_const(rows))
        if (held.contains(comparableRowKey(r)))
            written << r;
    for (qsizetype start = 0; start < written.size(); start += perStatement) {
        const QList<QVariantList> part = written.mid(start, perStatement);
        SqlParams params;
        QString value;
        if (keyColumns.isEmpty()) {
            value = QStringLiteral(":v0");
        } else {
            QStringList cases;
            for (int r = 0; r < part.size(); ++r) {
                SqlParams one;
                cases << "when " +
                             rowsCondition(keyColumns, {part[r]}, QString("w%1_").arg(r), one) +
                             QString(" then :v%1").arg(r);
                params.insert(one);
            }
            value = "case " + cases.join(' ') + " end";
        }
        for (int r = 0; r < part.size(); ++r) {
            const Money left = held.value(comparableRowKey(part[r]));
            params.insert(QString(":v%1").arg(r),
                          wholeNumbers ? QVariant(left.toPlainString(0)) : left.toVariant());
        }
        const QString where = rowsCondition(keyColumns, part, "k", params);
        runSql(db, "update " + table + " set " + column + " = " + value + " where " + where,
               params);
    }
    return results;
}

} // namespace zm::posting
