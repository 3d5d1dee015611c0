#pragma once
// A failed database step. Its text is the database's own message (or the
// data-access layer's), which screens show after their own Thai prefix.

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace zm {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The text of a driver error as users should see it: the server's message
// where there is one, the driver's otherwise.
QString errorText(const QSqlError& error);

// The text of any failure, for boxes that show "prefix + the error's text".
QString errorText(const std::exception& e);

} // namespace zm
