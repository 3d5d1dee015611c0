#pragma once
// The pieces every save that posts into the ERP is made of, written once so
// the receipt, issue, order and plan screens post the same way:
//
//  * RowInserter sends repeated rows as one statement: the rows as one JSON
//    value where the server reads JSON rows (JsonRows.h), else multi-row
//    inserts in chunks, so a save of thousands of lines needs one statement
//    per table or per chunk, not per row;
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
#include "data/Sql.h"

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
    // One JSON statement's rows and text: within MySQL's smallest default
    // packet (16 MB on MariaDB, 64 MB on MySQL 8) by an estimate that is an
    // upper bound of the text (jsonRowSize), so that the widest table of a
    // save of 20,000 dockets takes a few statements, not dozens.
    static constexpr int kMaxJsonRows = 200000;
    static constexpr qsizetype kMaxJsonBytes = 12 * 1024 * 1024;

    // At most rowsPerStatement rows a statement (kAllThatFit: as many as the
    // limits allow). With kAllThatFit, on a server that reads JSON rows, the
    // rows travel as one JSON value: up to kMaxJsonRows rows or about
    // kMaxJsonBytes of text a statement, one bound value each; a chunk of one
    // row, or with a value JSON cannot carry, goes as a VALUES list.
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
    // sent at once. A value no column can hold as it is (unfitValue) throws
    // DbError naming the column and the table, before anything of the row
    // is sent: a server would store it changed (NULL, 0000-00-00, a clipped
    // number) or refuse it with a text that names neither.
    void addRow(const QVariantList& values);
    // Sends the pending rows; callers flush after their last row.
    void flush();
    // Whether these rows, added to an inserter with nothing pending and
    // flushed, go in one statement (or none).
    bool sendsOneStatement(const QList<QVariantList>& rows) const;

    // One row a statement for every inserter made while it is on (the
    // statement prepared once and run per row): the baseline the benchmarks
    // time the multi-row inserts against. Off unless a benchmark turns it on.
    static void setOneRowPerStatement(bool on);
    static bool oneRowPerStatement() { return oneRowPerStatement_; }
    // Whether inserters made from now on may send rows as JSON (on unless a
    // test or benchmark turns it off to see the VALUES lists).
    static void setJsonRowsAllowed(bool allowed);
    static bool jsonRowsAllowed() { return jsonRowsAllowed_; }
    // True when this inserter sends its rows as JSON.
    bool sendsJsonRows() const { return json_; }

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
    // Sends rows as VALUES lists of at most valuesChunk_ rows a statement.
    void sendValues(const QList<QVariantList>& rows);
    void sendValuesStatement(const QList<QVariantList>& rows);
    // Sends rows as one JSON statement; false when a value cannot travel so.
    bool sendJson(const QList<QVariantList>& rows);
    void sent(int rows, const QVariant& lastInsertId);

    QSqlDatabase db_;
    QString table_;
    QList<InsertColumn> columns_;
    QList<int> bound_; // indexes of the bound columns
    int chunk_;        // rows a statement
    int valuesChunk_;  // rows a VALUES list
    bool json_ = false;
    QList<QVariantList> pending_;
    qsizetype pendingBytes_ = 0;           // the pending rows' JSON text, estimated
    std::shared_ptr<QSqlQuery> full_;      // a full chunk's statement, prepared once
    std::shared_ptr<QSqlQuery> jsonQuery_; // the last JSON statement, kept for the next
    QVariant lastInsertId_;
    QString lastSql_;
    QString* sink_ = nullptr;
    static inline bool oneRowPerStatement_ = false;
    static inline bool jsonRowsAllowed_ = true;
    int statements_ = 0;
    int rowsSent_ = 0;
};

// Why a value cannot be stored as it is, in Thai (empty when it can): NaN or
// infinity, a whole number beyond the signed 64-bit range, an invalid date,
// date and time or time, a year outside 1000-9999 (what MySQL's DATE and
// DATETIME hold; MariaDB stores 0000-00-00 for the others). A null value fits.
QString unfitValue(const QVariant& value);

// Which rows carry a posting mark: rows of table whose keyColumn is a
// docket's key, marked by a non-null markColumn.
struct MarkTarget {
    QString table;
    QString keyColumn;
    QString markColumn;
};

// Where a key list cannot travel as one JSON value (JsonKeys.h) it is split
// into statements of at most this many keys, one parameter each.
inline constexpr int kKeysPerStatement = kMaxParameters;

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

// Several remaining quantities of one table and column, each row matched by
// the same key columns (keyValues in their order): read with one locking
// statement and, when every one holds what is taken from it, written with
// one statement, so that a save reducing many order lines spends two
// statements on them, not two a line. A row named twice is reduced by both,
// in order. The results are in the order of uses; nothing is written when
// any is refused. Rounding and refusals as reduceRemaining.
struct RemainingUse {
    QVariantList keyValues;
    Money consumed;
};
QList<RemainingResult> reduceRemainingAll(QSqlDatabase db, const Dialect& dialect,
                                          const QString& table, const QString& column,
                                          const QStringList& keyColumns,
                                          const QList<RemainingUse>& uses, bool wholeNumbers);

// The pieces of a locking read: "T with (updlock, rowlock, holdlock)" on SQL
// Server, and " for update" at the end of the statement on MySQL. Run such a
// statement as a DialectSql (Sql.h), so that it is checked in both.
QString lockedTable(const Dialect& dialect, const QString& tableAndAlias);
QString lockingSuffix(const Dialect& dialect);

} // namespace zm::posting
