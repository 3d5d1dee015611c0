#pragma once
// How the SQL Server connections reach their server through ODBC: on Debian
// FreeTDS, on Windows the best of Microsoft's drivers that is installed. The
// connection strings are built here from the connection's values; user and
// password are not in them (the SQL driver adds those).
//
// Two optional keys of a connection's settings file (section SECURITY) set
// the encryption of Windows' drivers:
//   DB_ENCRYPT                   yes (default), no, or strict (TDS 8, driver 18)
//   DB_TRUST_SERVER_CERTIFICATE  no (default) or yes: yes accepts a server
//                                certificate that no trusted authority signed
//                                (a self-signed one): still encrypted, but the
//                                server is not proven to be the one named.

#include <QString>
#include <QStringList>

namespace zm::SqlServerOdbc {

enum class Encrypt { No, Yes, Strict };

struct Security {
    Encrypt encrypt = Encrypt::Yes;
    bool trustServerCertificate = false;
    bool operator==(const Security&) const = default;
};

// The two keys' values as the file holds them (empty: the default). Throws
// std::runtime_error naming the file and the key for any other value.
Security parseSecurity(const QString& encrypt, const QString& trustServerCertificate,
                       const QString& filePath);
// The two keys of a settings file (a missing file gives the defaults).
Security readSecurity(const QString& filePath);

// Windows' SQL Server drivers, the best first: "SQL Server" comes with
// every Windows.
QStringList windowsDrivers();
// The best of windowsDrivers() among the installed ones; "SQL Server" when
// none is listed.
QString chooseWindowsDriver(const QStringList& installed);
// The ODBC drivers installed on this Windows machine (empty elsewhere).
QStringList installedWindowsDrivers();

// A value as ODBC reads it: braced when it holds characters that would
// otherwise end it or start another key.
QString odbcValue(const QString& value);

struct Target {
    QString driver; // name without braces, or a driver library's path
    QString server;
    int port = 0; // 0: 1433
    QString database;
    Security security;
};

// DRIVER={...};SERVER=host,port;DATABASE=...;Encrypt=...;TrustServerCertificate=...
QString windowsConnectionString(const Target& t);
// DRIVER=...;SERVER=host;PORT=...;DATABASE=...;TDS_Version=7.4;ClientCharset=UTF-8
QString freeTdsConnectionString(const Target& t);

} // namespace zm::SqlServerOdbc
