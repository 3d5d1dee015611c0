#include "data/PreparedStatements.h"

#include "data/DbError.h"
#include "data/ForwardingResult.h"
#include "data/Sql.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>

namespace zm::PreparedStatements {
namespace {

struct Kept {
    std::shared_ptr<QSqlQuery> query;
    quint64 lastUse = 0;
};

struct Store {
    QMutex mutex;
    // By handle name: the statements of the connections that keep them, by text.
    QHash<QString, QHash<QString, Kept>> connections;
    quint64 uses = 0;
};

Store& store() {
    static Store s;
    return s;
}

// Held by the cache alone: no caller is using it.
bool isFree(const Kept& k) {
    return k.query.use_count() == 1;
}

// Makes room for one more statement, dropping free ones used longest ago.
void makeRoom(QHash<QString, Kept>& statements) {
    while (statements.size() >= kMaxPerConnection) {
        auto oldest = statements.end();
        for (auto it = statements.begin(); it != statements.end(); ++it)
            if (isFree(*it) && (oldest == statements.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == statements.end())
            return;
        statements.erase(oldest);
    }
}

// A kept statement handed to its caller: reads through it and finishes it
// when the caller lets it go. A caller that runs another text on it takes it
// out of the store: it is no longer the statement it was kept as.
class LentResult final : public ForwardingResult {
public:
    LentResult(std::shared_ptr<QSqlQuery> query, QString connection)
        : ForwardingResult(std::move(query)), connection_(std::move(connection)) {}
    ~LentResult() override { inner().finish(); }

protected:
    bool reset(const QString& sql) override {
        drop(QSqlDatabase::database(connection_, false), innerPointer());
        return ForwardingResult::reset(sql);
    }

private:
    QString connection_;
};

} // namespace

void keepOn(const QString& handleName) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.connections[handleName];
}

void forget(const QString& handleName) {
    QHash<QString, Kept> statements;
    {
        Store& s = store();
        QMutexLocker lock(&s.mutex);
        statements = s.connections.take(handleName);
    }
    // Freed here, outside the lock, while the connection is still open.
    statements.clear();
}

bool keeps(const QSqlDatabase& db) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return s.connections.contains(db.connectionName());
}

std::shared_ptr<QSqlQuery> prepare(const QSqlDatabase& db, const QString& sql) {
    Store& s = store();
    const QString handle = db.connectionName();
    {
        QMutexLocker lock(&s.mutex);
        auto c = s.connections.find(handle);
        if (c != s.connections.end()) {
            auto k = c->find(sql);
            if (k != c->end() && isFree(*k)) {
                k->lastUse = ++s.uses;
                return k->query;
            }
        }
    }
    auto query = std::make_shared<QSqlQuery>(forwardQuery(db));
    if (!query->prepare(sql))
        throw statementError(db, query->lastError());
    QMutexLocker lock(&s.mutex);
    auto c = s.connections.find(handle);
    // A text whose kept statement is in use is prepared beside it, not kept.
    if (c != s.connections.end() && !c->contains(sql)) {
        makeRoom(*c);
        c->insert(sql, {query, ++s.uses});
    }
    return query;
}

void drop(const QSqlDatabase& db, const std::shared_ptr<QSqlQuery>& query) {
    std::shared_ptr<QSqlQuery> dropped;
    {
        Store& s = store();
        QMutexLocker lock(&s.mutex);
        auto c = s.connections.find(db.connectionName());
        if (c == s.connections.end())
            return;
        for (auto it = c->begin(); it != c->end(); ++it) {
            if (it->query == query) {
                dropped = std::move(it->query);
                c->erase(it);
                break;
            }
        }
    }
}

QSqlQuery handOut(const QSqlDatabase& db, std::shared_ptr<QSqlQuery> query) {
    // Nobody else holds it: not kept, the caller gets it as it is.
    if (query.use_count() == 1)
        return std::move(*query);
    return QSqlQuery(new LentResult(std::move(query), db.connectionName()));
}

int keptCount(const QString& handleName) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    const auto c = s.connections.constFind(handleName);
    return c == s.connections.cend() ? 0 : int(c->size());
}

} // namespace zm::PreparedStatements
