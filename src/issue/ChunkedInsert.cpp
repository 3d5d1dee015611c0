#include "issue/ChunkedInsert.h"

#include "data/DbError.h"

#include <QSqlError>

#include <algorithm>

namespace zm::issue {
namespace {

// A text value is written as text, also when it is empty: the SQL layer
// would send an empty QString as NULL, which the working tables refuse.
// NULL goes out only for values that carry no text (an unset id or date).
QVariant bound(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return v;
}

} // namespace

ChunkedInsert::ChunkedInsert(QSqlDatabase db, QString table, QStringList columns)
    : db_(std::move(db)), table_(std::move(table)), columns_(std::move(columns)) {
    const int n = std::max<int>(1, int(columns_.size()));
    rowsPerStatement_ = std::clamp(kMaxParameters / n, 1, kMaxRowsPerStatement);
}

QString ChunkedInsert::statementText(int rows) const {
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns_.size());
    const QString one = '(' + marks.join(',') + ')';
    QStringList all;
    all.fill(one, rows);
    return "insert into " + table_ + " (" + columns_.join(", ") + ") values " + all.join(",\n");
}

void ChunkedInsert::add(const QVariantList& values) {
    pending_.append(values);
    if (pending_.size() >= rowsPerStatement_)
        send();
}

void ChunkedInsert::finish() {
    if (!pending_.isEmpty())
        send();
}

void ChunkedInsert::send() {
    const int rows = int(pending_.size());
    QSqlQuery remainder(db_);
    QSqlQuery* q = nullptr;
    if (rows == rowsPerStatement_) {
        if (!full_) {
            full_ = std::make_unique<QSqlQuery>(db_);
            if (!full_->prepare(statementText(rows))) {
                const QString text = errorText(full_->lastError());
                full_.reset();
                throw DbError(text);
            }
        }
        q = full_.get();
    } else {
        if (!remainder.prepare(statementText(rows)))
            throw DbError(errorText(remainder.lastError()));
        q = &remainder;
    }
    int pos = 0;
    for (const QVariantList& row : std::as_const(pending_))
        for (int c = 0; c < columns_.size(); ++c)
            q->bindValue(pos++, bound(row.value(c)));
    if (!q->exec())
        throw DbError(errorText(q->lastError()));
    lastInsertId_ = q->lastInsertId();
    pending_.clear();
    ++statements_;
    rowsSent_ += rows;
    if (progress)
        progress(rowsSent_);
}

} // namespace zm::issue
