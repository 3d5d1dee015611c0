#pragma once
// Why a connection could not be opened, told in Thai for the user: which
// database, which server and port, and what happened (server not found,
// port closed, login refused, database missing), with the driver's own text
// after it for the administrator.

#include <QString>

namespace zm {

class Connection;

enum class ConnectFailure {
    NoServer,        // no server named
    HostNotFound,    // the name does not resolve
    PortClosed,      // the connection is refused or not answered
    LoginRefused,    // the server refused the user or the password
    DatabaseMissing, // the server has no such database
    Other,
};

// Judged from the driver's text where it says, otherwise by looking the host
// name up and trying a TCP connection to the port.
ConnectFailure classifyConnectFailure(const QString& server, int port, const QString& driverText);

// The port a connection goes to: its own, or its provider's default.
int portInUse(const Connection& c);

// "เชื่อมต่อฐานข้อมูล ERP ที่เซิร์ฟเวอร์ erp.local พอร์ต 1433 ไม่ได้: <what
// happened>", a line break and the driver's text.
QString connectFailureText(const Connection& c, const QString& driverText);
// The same for a failure already judged.
QString connectFailureText(const Connection& c, ConnectFailure failure, const QString& driverText);

// Opens c; when that fails, throws DbError with connectFailureText.
void openExplaining(Connection& c);

} // namespace zm
