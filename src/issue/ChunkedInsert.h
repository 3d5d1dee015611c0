#pragma once
// Inserting many rows into one table inside a transaction with few round
// trips: the rows go out as multi-row inserts of up to 50 rows, each shape of
// statement prepared once and executed as often as needed (SQL Server takes
// at most 2,100 parameters per statement, so wide rows get fewer per
// statement). Every value is a bound parameter.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace zm::issue {

class ChunkedInsert {
public:
    static constexpr int kMaxRowsPerStatement = 50;
    static constexpr int kMaxParameters = 2000;

    ChunkedInsert(QSqlDatabase db, QString table, QStringList columns);

    // Adds a row (one value per column, in the columns' order); sends the
    // rows gathered so far when a statement is full. Throws DbError.
    void add(const QVariantList& values);
    // Sends what is left. Throws DbError.
    void finish();

    int rowsPerStatement() const { return rowsPerStatement_; }
    // Statements executed so far.
    int statements() const { return statements_; }
    int rowsSent() const { return rowsSent_; }
    // The id the database gave the last row of the last statement (MySQL's
    // last insert id); invalid when the driver cannot tell.
    QVariant lastInsertId() const { return lastInsertId_; }

    // Called after each statement with the number of rows sent so far.
    std::function<void(int)> progress;

private:
    QString statementText(int rows) const;
    void send();

    QSqlDatabase db_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_ = 1;
    QList<QVariantList> pending_;
    std::unique_ptr<QSqlQuery> full_; // prepared once for a full chunk
    int statements_ = 0;
    int rowsSent_ = 0;
    QVariant lastInsertId_;
};

} // namespace zm::issue
