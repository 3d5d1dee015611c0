/*
 * Turns connection settings into the text an ODBC driver connects with. readSecurity() takes two
 * keys from a settings file and parseSecurity() makes a Security of them, throwing for a spelling
 * it does not know. That travels inside a Target to windowsConnectionString();
 * freeTdsConnectionString() builds its string without it. Both strings pass server and database
 * through odbcValue(), and nothing is kept between calls.
 */
#include "data/SqlServerOdbc.h"

#include "data/IniFile.h"

#include <QSettings>

#include <stdexcept>

namespace zm::SqlServerOdbc {
namespace {

const QString kDriver18 = QStringLiteral("ODBC Driver 18 for SQL Server");

// yes/no in the spellings people write; nullopt-like -1 for anything else.
int yesNo(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "yes" || t == "true" || t == "1" || t == "mandatory")
        return 1;
    if (t == "no" || t == "false" || t == "0" || t == "optional")
        return 0;
    return -1;
}

// Never returns, so callers need no fallback value. The four texts go to one arg() call, which
// fills the places in a single pass: a value that itself holds "%1" is shown as typed.
[[noreturn]] void badValue(const QString& key, const QString& allowed, const QString& value,
                           const QString& filePath) {
    throw std::runtime_error(QString::fromUtf8("%1 ในไฟล์การตั้งค่า %2 ต้องเป็น %3 (ได้ %4)")
                                 .arg(key, filePath, allowed, value)
                                 .toStdString());
}

QString serverPart(const Target& t) {
    return t.port > 0 ? QString::number(t.port) : "1433";
}

} // namespace

Security parseSecurity(const QString& encrypt, const QString& trustServerCertificate,
                       const QString& filePath) {
    Security s;
    if (!encrypt.trimmed().isEmpty()) {
        // Tested before yesNo(), which gives -1 for "strict" and would send it to badValue().
        if (encrypt.trimmed().compare("strict", Qt::CaseInsensitive) == 0)
            s.encrypt = Encrypt::Strict;
        else if (const int v = yesNo(encrypt); v >= 0)
            s.encrypt = v ? Encrypt::Yes : Encrypt::No;
        else
            badValue("DB_ENCRYPT", "yes, no หรือ strict", encrypt, filePath);
    }
    if (!trustServerCertificate.trimmed().isEmpty()) {
        const int v = yesNo(trustServerCertificate);
        if (v < 0)
            badValue("DB_TRUST_SERVER_CERTIFICATE", "yes หรือ no", trustServerCertificate, filePath);
        s.trustServerCertificate = v == 1;
    }
    return s;
}

Security readSecurity(const QString& filePath) {
    IniFile ini(filePath);
    ini.load();
    const QString section = QStringLiteral("SECURITY");
    return parseSecurity(ini.value(section, "DB_ENCRYPT"),
                         ini.value(section, "DB_TRUST_SERVER_CERTIFICATE"), filePath);
}

// The order is the rule: chooseWindowsDriver() takes the first match and falls back on the last
// entry.
QStringList windowsDrivers() {
    return {kDriver18, QStringLiteral("ODBC Driver 17 for SQL Server"),
            QStringLiteral("SQL Server")};
}

QString chooseWindowsDriver(const QStringList& installed) {
    // The outer loop runs over the preferences, so the order of installed does not matter: with
    // "SQL Server" and driver 17 listed, 17 wins.
    for (const QString& d : windowsDrivers())
        if (installed.contains(d, Qt::CaseInsensitive))
            return d;
    return windowsDrivers().last();
}

QStringList installedWindowsDrivers() {
#ifdef Q_OS_WIN
    // What the ODBC administrator lists: each installed driver is a value
    // "Installed" under this key.
    QSettings list(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
                   QSettings::NativeFormat);
    QStringList installed;
    for (const QString& name : list.childKeys())
        if (list.value(name).toString().compare("Installed", Qt::CaseInsensitive) == 0)
            installed << name;
    return installed;
#else
    return {};
#endif
}

// Blanks at either end also call for braces. Inside braces a closing brace is doubled, so a;b}c
// becomes {a;b}}c}.
QString odbcValue(const QString& value) {
    const bool plain = !value.contains(';') && !value.contains('{') && !value.contains('}') &&
                       value.trimmed() == value;
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace('}', QStringLiteral("}}"));
    return '{' + escaped + '}';
}

QString windowsConnectionString(const Target& t) {
    // Strict (TDS 8) is driver 18's; the older drivers encrypt as "yes".
    QString encrypt = t.security.encrypt == Encrypt::No ? "no" : "yes";
    if (t.security.encrypt == Encrypt::Strict &&
        t.driver.compare(kDriver18, Qt::CaseInsensitive) == 0)
        encrypt = "strict";
    // The template braces the driver, so t.driver must come without braces. The port joins the
    // server before odbcValue(), so both share any braces: " db1 " with port 0 gives
    // SERVER=db1,1433.
    return QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;Encrypt=%4;TrustServerCertificate=%5")
        .arg(t.driver, odbcValue(t.server.trimmed() + ',' + serverPart(t)), odbcValue(t.database),
             encrypt, t.security.trustServerCertificate ? "yes" : "no");
}

QString freeTdsConnectionString(const Target& t) {
    return QStringLiteral(
               "DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(t.driver, odbcValue(t.server), serverPart(t), odbcValue(t.database));
}

} // namespace zm::SqlServerOdbc
