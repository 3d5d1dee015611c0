/*
 * Presents an executed query as a QSqlResult of its own. Reads and moves go to the shared inner
 * query, which must not be null. The base class keeps its own position and flags, so syncState or
 * moved copies them over after each step that changes them.
 */
#include "data/ForwardingResult.h"

#include <QSqlError>
#include <QSqlRecord>

namespace zm {

ForwardingResult::ForwardingResult(std::shared_ptr<QSqlQuery> inner)
    : QSqlResult(inner->driver()), inner_(std::move(inner)) {
    setQuery(inner_->lastQuery());
    setForwardOnly(inner_->isForwardOnly());
    setNumericalPrecisionPolicy(inner_->numericalPrecisionPolicy());
    syncState();
}

void ForwardingResult::syncState() {
    setSelect(inner_->isSelect());
    setActive(inner_->isActive());
    setAt(inner_->at());
}

QVariant ForwardingResult::data(int i) {
    return inner_->value(i);
}
bool ForwardingResult::isNull(int i) {
    return inner_->isNull(i);
}

bool ForwardingResult::reset(const QString& sql) {
    // Runs on the shared query itself, so its other holders see the new result too.
    const bool ok = inner_->exec(sql);
    setLastError(inner_->lastError());
    syncState();
    return ok;
}

bool ForwardingResult::prepare(const QString&) {
    setLastError(QSqlError(QStringLiteral("A query read through another cannot be prepared again"),
                           QString(), QSqlError::StatementError));
    return false;
}

bool ForwardingResult::savePrepare(const QString& sql) {
    return prepare(sql);
}

bool ForwardingResult::fetch(int i) {
    return moved(inner_->seek(i));
}
bool ForwardingResult::fetchFirst() {
    // From before the first row next() reaches the same row, and a forward-only query allows it.
    return moved(inner_->at() == QSql::BeforeFirstRow ? inner_->next() : inner_->first());
}
bool ForwardingResult::fetchLast() {
    return moved(inner_->last());
}
bool ForwardingResult::fetchNext() {
    return moved(inner_->next());
}
bool ForwardingResult::fetchPrevious() {
    return moved(inner_->previous());
}
int ForwardingResult::size() {
    return inner_->size();
}
int ForwardingResult::numRowsAffected() {
    return inner_->numRowsAffected();
}
QSqlRecord ForwardingResult::record() const {
    return inner_->record();
}
QVariant ForwardingResult::lastInsertId() const {
    return inner_->lastInsertId();
}

bool ForwardingResult::nextResult() {
    const bool ok = inner_->nextResult();
    // The next result may be of another kind, so select, active and position are taken afresh.
    syncState();
    return ok;
}

void ForwardingResult::detachFromResultSet() {
    // finish() ends the reading but keeps the statement prepared for whoever else holds the query.
    inner_->finish();
}

QVariant ForwardingResult::handle() const {
    return inner_->result() ? inner_->result()->handle() : QVariant();
}

bool ForwardingResult::moved(bool ok) {
    // A failed move puts this side after the last row, whichever direction it went.
    setAt(ok ? inner_->at() : QSql::AfterLastRow);
    if (!ok)
        setLastError(inner_->lastError());
    return ok;
}

} // namespace zm
