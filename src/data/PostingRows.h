#pragma once
// The pieces every save that posts into the ERP is made of, written once so
// the receipt, issue, order and plan screens post the same way:
//
//  * RowInserter sends repeated rows as multi-row inserts in chunks, so a
//    save of thousands of lines needs one statement per chunk, not per row;
//  * findMarkedKeys / setMarks re-read docket marks with a locking read
//    inside the save's transaction and set them, so a docket that another
//    workstation posted meanwhile is refused instead of posted twice;
//  * reduceRemaining takes a received quantity off a remaining quantity as
//    the database holds it, under a lock, and never below zero.
//
// Every value is a bound parameter; only column names (program constants)
// and fixed expressions such as CURRENT_TIMESTAMP stand in the text.
// Everything throws DbError with the database's own text.

#include "core/Money.h"
#include "data/Dialect.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace zm::posting {

// One column of an insert: bound per row, or the same fixed expression in
// every row (CURRENT_TIMESTAMP).
struct InsertColumn {
    QString name;
    QString expression; // empty: a bound value per row

    InsertColumn(const char* n) : name(QString::fromUtf8(n)) {}
    InsertColumn(QString n, QString expr = {}) : name(std::move(n)), expression(std::move(expr)) {}
};

class RowInserter {
public:
    // SQL Server takes at most 1,000 rows in one VALUES list, and at most
    // kMaxParameters bound values a statement (Sql.h): a statement carries as
    // many rows as both allow, fewer for wide rows.
    static constexpr int kMaxRows = 1000;
    // rowsPerStatement: as many as fit.
    static constexpr int kAllThatFit = 0;

    // At most rowsPerStatement rows a statement (kAllThatFit: as many as the
    // limits allow).
    RowInserter(QSqlDatabase db, QString table, QList<InsertColumn> columns,
                int rowsPerStatement = kAllThatFit);
    // Every column bound.
    RowInserter(QSqlDatabase db, QString table, const QStringList& columns,
                int rowsPerStatement = kAllThatFit);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // The rows one statement carries for a number of bound columns.
    static int rowsFitting(int boundColumns, int rowsPerStatement = kAllThatFit);

    // One row: a value per bound column, in column order. A full chunk is
    // sent at once.
    void addRow(const QVariantList& values);
    // Sends the pending rows; callers flush after their last row.
    void flush();

    // One row a statement for every inserter made while it is on (the
    // statement prepared once and run per row): the baseline the benchmarks
    // time the multi-row inserts against. Off unless a benchmark turns it on.
    static void setOneRowPerStatement(bool on);
    static bool oneRowPerStatement();

    int boundColumnCount() const { return int(bound_.size()); }
    int rowsPerStatement() const { return chunk_; }
    int statementsSent() const { return statements_; }
    int rowsSent() const { return rowsSent_; }
    // The id the database gave the last row sent (MySQL's last insert id);
    // invalid when the driver cannot tell.
    QVariant lastInsertId() const { return lastInsertId_; }
    // Called after each statement with the number of rows sent so far.
    std::function<void(int)> progress;
    // The text of the statement sent last (or about to be sent when it
    // failed), with its placeholders: shown after some step error texts.
    const QString& lastStatement() const { return lastSql_; }
    // Also copies each statement's text into *sink before sending it, for a
    // caller that reports a failure after the inserter is gone.
    void setStatementSink(QString* sink) { sink_ = sink; }

private:
    QString statementText(int rows) const;

    QSqlDatabase db_;
    QString table_;
    QList<InsertColumn> columns_;
    QList<int> bound_; // indexes of the bound columns
    int chunk_;
    QList<QVariantList> pending_;
    std::unique_ptr<QSqlQuery> full_; // a full chunk's statement, prepared once
    QVariant lastInsertId_;
    QString lastSql_;
    QString* sink_ = nullptr;
    int statements_ = 0;
    int rowsSent_ = 0;
};

// Which rows carry a posting mark: rows of table whose keyColumn is a
// docket's key, marked by a non-null markColumn.
struct MarkTarget {
    QString table;
    QString keyColumn;
    QString markColumn;
};

// Key lists are split into statements of at most this many keys.
inline constexpr int kKeysPerStatement = 1000;

// Reads the rows of the keys with a locking read (they stay locked until the
// transaction ends, so another workstation's save waits for ours) and returns
// the keys that already carry a mark, in the order of keys. Keys are
// compared as the database compares them: ignoring case and trailing blanks.
QStringList findMarkedKeys(QSqlDatabase db, const Dialect& dialect, const MarkTarget& target,
                           const QStringList& keys);

// Sets the mark to 1 on every row of the keys.
void setMarks(QSqlDatabase db, const MarkTarget& target, const QStringList& keys);

// A remaining quantity: the row of table matched by every key column.
struct RemainingTarget {
    QString table;
    QString column;
    QList<QPair<QString, QVariant>> keys; // column, value
};

struct RemainingResult {
    bool found = false;   // a row matched
    bool refused = false; // the quantity did not fit; nothing written
    Money before;         // as the database held it (rounded when whole)
    Money after;          // written when not refused
};

// Reads the remaining quantity under a lock and, when it holds at least
// consumed, writes it less consumed. With wholeNumbers the value read is
// rounded to a whole number first (halves to even) and the new value is
// written as a plain whole number, as the receipts keep remaining
// quantities. Without a matching row nothing is written; a consumed
// quantity above zero is then refused.
RemainingResult reduceRemaining(QSqlDatabase db, const Dialect& dialect,
                                const RemainingTarget& target, Money consumed, bool wholeNumbers);

// The pieces of a locking read: "T with (updlock, rowlock, holdlock)" on SQL
// Server, and " for update" at the end of the statement on MySQL. Run such a
// statement as a DialectSql (Sql.h), so that it is checked in both.
QString lockedTable(const Dialect& dialect, const QString& tableAndAlias);
QString lockingSuffix(const Dialect& dialect);

} // namespace zm::posting
