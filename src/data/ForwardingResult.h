#pragma once
// A result that reads through to another query's: the rows, values and
// counts are the inner query's own. What is wrapped this way is an executed
// query whose caller must get a QSqlQuery of its own while something else
// holds on to the original: the result watch of the tests follows how far
// it is read, and a prepared statement kept on its connection stays with the
// connection when the caller is done (PreparedStatements.h). Only the
// reading side is needed: the statement has run when the wrapper is made.

#include <QSqlQuery>
#include <QSqlResult>

#include <memory>

namespace zm {

class ForwardingResult : public QSqlResult {
public:
    explicit ForwardingResult(std::shared_ptr<QSqlQuery> inner);

protected:
    QSqlQuery& inner() const { return *inner_; }
    const std::shared_ptr<QSqlQuery>& innerPointer() const { return inner_; }
    // Takes over whether the inner result is active, a select, and where it stands.
    void syncState();

    QVariant data(int i) override;
    bool isNull(int i) override;
    bool reset(const QString& sql) override;
    // Not prepared again: Qt would fill the values into the text itself.
    bool prepare(const QString& sql) override;
    bool savePrepare(const QString& sql) override;
    bool fetch(int i) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    bool nextResult() override;
    void detachFromResultSet() override;
    QVariant handle() const override;

private:
    bool moved(bool ok);

    std::shared_ptr<QSqlQuery> inner_;
};

} // namespace zm
