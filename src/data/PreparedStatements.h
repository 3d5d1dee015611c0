#pragma once
// Prepared statements kept on a connection between its uses. A posting's own
// connections stay open from one save to the next (Posting.h) and send the
// same statements on every save: each is prepared once on its connection and
// from then on executed again with the new values. That spares the server
// the parsing and a slow link a round trip a statement: MySQL's driver
// prepares in a request of its own, and SQL Server re-executes a handle it
// already has instead of preparing it again.
//
// Only a connection that asked for it keeps statements (keepOn()); on every
// other one prepare() makes a new query each time. A kept statement serves
// one caller at a time: while a caller still holds it (its rows unread, or a
// row inserter keeping its statement for the next chunk), the same text is
// prepared again beside it. A connection forgets its statements before it
// closes (Connection::close()), a statement whose execution failed is not
// kept, and a connection keeps at most kMaxPerConnection (those used longest
// ago go first).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace zm::PreparedStatements {

inline constexpr int kMaxPerConnection = 48;

// The connection with this handle name keeps its statements from now on.
void keepOn(const QString& handleName);
// Forgets the statements of that connection (before it closes) and stops keeping them.
void forget(const QString& handleName);
// True when db keeps its statements.
bool keeps(const QSqlDatabase& db);

// A forward-only query of db prepared with sql: one kept from before that no
// caller holds, else a new one (kept when db keeps statements). Throws
// DbError with the database's text when sql cannot be prepared.
std::shared_ptr<QSqlQuery> prepare(const QSqlDatabase& db, const QString& sql);
// A query that failed to execute is no longer kept.
void drop(const QSqlDatabase& db, const std::shared_ptr<QSqlQuery>& query);
// The executed query as its caller gets it: the query itself when it is not
// kept; else one that reads through it and, when the caller lets it go,
// finishes it, so that it is free for the next execution (a caller that runs
// another text on it takes it out of the store).
QSqlQuery handOut(const QSqlDatabase& db, std::shared_ptr<QSqlQuery> query);

// How many statements the connection with this handle name keeps.
int keptCount(const QString& handleName);

} // namespace zm::PreparedStatements
