/*
 * Keeps a process-wide register of query results whose rows may still be unread and records a
 * violation when another statement starts on the same connection. Callers report a statement
 * through statementStarting() before it runs and pass the executed query through follow(), which
 * wraps a watched select in a result that enters itself in the register until it is destroyed.
 * Violations pile up in the shared state, and in the log, until they are cleared.
 */
#include "data/ResultWatch.h"

#include "data/ForwardingResult.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

namespace zm {
namespace {

class FollowedResult;

// One mutex guards every field. It is not recursive, so a function must release it before calling
// another that locks it.
struct Watch {
    QMutex mutex;
    bool active = false;
    QSet<QString> databases;
    // The followed results alive, by connection handle.
    QHash<QString, QSet<FollowedResult*>> live;
    QStringList violations;
};

Watch& watch() {
    static Watch w;
    return w;
}

QString shortText(const QString& sql) {
    const QString one = sql.simplified();
    // A text of 250 characters becomes its first 199 plus an ellipsis, 200 in all.
    return one.size() <= 200 ? one : one.left(199) + QChar(0x2026);
}

void addViolation(const QString& text) {
    Watch& w = watch();
    {
        QMutexLocker lock(&w.mutex);
        w.violations << text;
    }
    qWarning("%s", qPrintable(text));
}

// A result that reads through to the driver's own and knows whether rows of
// it are still unread.
class FollowedResult final : public ForwardingResult {
public:
    FollowedResult(QSqlQuery inner, QString connection, QString text)
        : ForwardingResult(std::make_shared<QSqlQuery>(std::move(inner))),
          connection_(std::move(connection)), text_(std::move(text)) {
        Watch& w = watch();
        QMutexLocker lock(&w.mutex);
        w.live[connection_].insert(this);
    }
    ~FollowedResult() override {
        Watch& w = watch();
        QMutexLocker lock(&w.mutex);
        // The register holds bare pointers, so the entry must go before the object does; the lock
        // makes a check in progress finish first.
        w.live[connection_].remove(this);
    }

    // Rows of it not read yet: the connection is still busy with it.
    bool unread() const { return isActive() && isSelect() && at() != QSql::AfterLastRow; }
    const QString& text() const { return text_; }

protected:
    bool reset(const QString& sql) override {
        ResultWatch::statementStarting(QSqlDatabase::database(connection_, false), sql);
        // The query stays followed under its new text, so later reports must name that one.
        text_ = sql;
        return ForwardingResult::reset(sql);
    }

private:
    QString connection_;
    QString text_;
};

} // namespace

void ResultWatch::start(const QStringList& databaseNames) {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    // Replaces the earlier set of names; violations and results still registered carry over from a
    // previous run.
    w.databases = QSet<QString>(databaseNames.cbegin(), databaseNames.cend());
    w.active = true;
}

void ResultWatch::stop() {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    w.active = false;
}

bool ResultWatch::watches(const QSqlDatabase& db) {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    return w.active && db.isValid() && w.databases.contains(db.databaseName());
}

void ResultWatch::statementStarting(const QSqlDatabase& db, const QString& text) {
    if (!watches(db))
        return;
    // Texts are collected under the lock and reported after it, because addViolation() takes the
    // same mutex and would deadlock.
    QStringList unread;
    {
        Watch& w = watch();
        QMutexLocker lock(&w.mutex);
        // A select whose single row was fetched still counts as unread until a further fetch
        // passes the end or the query is finished.
        for (const FollowedResult* r : std::as_const(w.live[db.connectionName()]))
            if (r->unread())
                unread << r->text();
    }
    for (const QString& pending : std::as_const(unread))
        addViolation(QString("A statement started on %1 while rows of another statement on the "
                             "same connection were unread (SQL Server refuses it without MARS).\n"
                             "  unread: %2\n  started: %3")
                         .arg(db.connectionName(), shortText(pending), shortText(text)));
}

QSqlQuery ResultWatch::follow(const QSqlDatabase& db, QSqlQuery query, const QString& text) {
    {
        Watch& w = watch();
        QMutexLocker lock(&w.mutex);
        if (!w.active)
            return query;
    }
    checkForwardOnly(query, text);
    // Statements without rows cannot keep the connection busy, so they go back unwrapped.
    if (!watches(db) || !query.isSelect())
        return query;
    return QSqlQuery(new FollowedResult(std::move(query), db.connectionName(), text));
}

void ResultWatch::checkForwardOnly(const QSqlQuery& query, const QString& text) {
    {
        Watch& w = watch();
        QMutexLocker lock(&w.mutex);
        if (!w.active)
            return;
    }
    if (!query.isForwardOnly())
        addViolation("A scrollable query (a server-side cursor through ODBC): " + shortText(text));
}

QStringList ResultWatch::violations() {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    return w.violations;
}

void ResultWatch::clearViolations() {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    w.violations.clear();
}

} // namespace zm
