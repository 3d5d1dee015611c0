#pragma once
// A save that posts into the ERP, all or nothing. It holds one transaction on
// the working database (working tables and docket marks) and one on the ERP.
// Each step runs inside both; when a step fails, both are rolled back and the
// failure carries the step's own error text, so the screen can show it and
// stay open for another try.
//
// commit() commits the working database first and the ERP second: a failure
// between the two can then only leave dockets marked but not posted (an
// administrator can release them), never a docket posted twice. That case is
// reported by PostingError::workingCommitted.

#include "data/Connection.h"
#include "data/DbError.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace zm {

class PostingError : public std::runtime_error {
public:
    PostingError(QString message, bool workingCommitted)
        : std::runtime_error(message.toStdString()), message_(std::move(message)),
          workingCommitted_(workingCommitted) {}
    // The text to show: the step's prefix followed by the failure's own text.
    const QString& message() const { return message_; }
    // True when the working database committed and the ERP did not.
    bool workingCommitted() const { return workingCommitted_; }

private:
    QString message_;
    bool workingCommitted_;
};

class Posting {
public:
    // Starts a transaction on both connections (throws DbError when it cannot).
    Posting(Connection& working, Connection& erp);
    // Rolls back whatever was not committed.
    ~Posting();
    Posting(const Posting&) = delete;
    Posting& operator=(const Posting&) = delete;

    // Runs one step. When body throws, both transactions are rolled back and
    // PostingError(prefix + the failure's text) is thrown.
    void step(const QString& errorPrefix, const std::function<void()>& body);
    // Like step(), with a text made from the failure's text (for texts whose
    // prefix stands after the message).
    void step(const std::function<QString(const QString&)>& errorText,
              const std::function<void()>& body);

    // Commits the working database, then the ERP.
    void commit(const QString& errorPrefix = QString());
    void rollback();

    QSqlDatabase workingDatabase() const { return working_; }
    QSqlDatabase erpDatabase() const { return erp_; }

private:
    QSqlDatabase working_;
    QSqlDatabase erp_;
    bool active_ = false;
};

} // namespace zm
