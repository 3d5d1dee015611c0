#pragma once
// A failed database step. Its text is the database's own message (or the
// data-access layer's), which screens show after their own Thai prefix.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace zm {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, bool connectionLost = false)
        : std::runtime_error(text.toStdString()), text_(text), connectionLost_(connectionLost) {}
    const QString& text() const { return text_; }
    // The statement failed because the connection itself was gone (server
    // restarted, network dropped, the session killed); text() then says so
    // in Thai and names the database.
    bool connectionLost() const { return connectionLost_; }

private:
    QString text_;
    bool connectionLost_ = false;
};

// True when a driver error means that the connection is gone: MySQL/MariaDB
// 2006, 2013, 2055, 1927, 4031; ODBC SQLSTATE 08S01, 08003, 08007.
bool isConnectionLost(const QSqlError& error);

// The database of a connection or handle name ("plant", "erp#7") as users
// know it: "โรงงาน (plant)", "ERP", "รายงาน (report)".
QString databaseCaption(const QString& connectionName);

// "การเชื่อมต่อกับฐานข้อมูล ERP ขาดหาย ..." for a connection or handle name
// ("plant", "erp", "report", "erp#7").
QString connectionLostText(const QString& connectionName);

// The error of a failed statement on db: the database's text, or the Thai
// lost-connection text naming db's database.
DbError statementError(const QSqlDatabase& db, const QSqlError& error);

// The text of a driver error as users should see it: the server's message
// where there is one, the driver's otherwise.
QString errorText(const QSqlError& error);

// The text of any failure, for boxes that show "prefix + the error's text".
QString errorText(const std::exception& e);

} // namespace zm
