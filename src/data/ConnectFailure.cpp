#include "data/ConnectFailure.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

namespace zm {
namespace {

bool saysAny(const QString& text, std::initializer_list<const char*> phrases) {
    for (const char* p : phrases)
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// The host part of a server setting: SQL Server's "host\INSTANCE" and
// "host,port" forms name the host first.
QString hostOf(const QString& server) {
    return server.section('\\', 0, 0).section(',', 0, 0).trimmed();
}

} // namespace

ConnectFailure classifyConnectFailure(const QString& server, int port, const QString& driverText) {
    const QString host = hostOf(server);
    if (host.isEmpty())
        return ConnectFailure::NoServer;
    // The server answered: MySQL 1049, 1045; SQL Server 4060 (SQLSTATE
    // 42000), 18456 (28000).
    // SQL Server's 4060 ends with "The login failed." too: the database first.
    if (saysAny(driverText, {"Unknown database", "Cannot open database"}))
        return ConnectFailure::DatabaseMissing;
    if (saysAny(driverText, {"Access denied for user", "Login failed"}))
        return ConnectFailure::LoginRefused;
    // MySQL 2005 (and the Microsoft drivers' "No such host is known").
    if (saysAny(driverText,
                {"Unknown server host", "Unknown MySQL server host", "No such host is known"}))
        return ConnectFailure::HostNotFound;
    // MySQL 2003: the name resolved (else 2005) and nothing answered on the
    // port; no need to wait for a second try.
    if (saysAny(driverText, {"Can't connect to server on", "Can't connect to MySQL server on"}))
        return ConnectFailure::PortClosed;
    // What the other texts do not tell, the network does.
    if (QHostAddress(host).isNull()) {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            return ConnectFailure::HostNotFound;
    }
    QTcpSocket probe;
    probe.connectToHost(host, quint16(port));
    if (!probe.waitForConnected(Connection::kConnectTimeoutSeconds * 1000))
        return ConnectFailure::PortClosed;
    probe.abort();
    return ConnectFailure::Other;
}

int portInUse(const Connection& c) {
    if (c.port() > 0)
        return c.port();
    return c.provider() == Provider::SQLServer ? 1433 : 3306;
}

QString connectFailureText(const Connection& c, ConnectFailure failure, const QString& driverText) {
    QString what;
    switch (failure) {
    case ConnectFailure::NoServer:
        what = QStringLiteral("ยังไม่ได้กำหนดชื่อเซิร์ฟเวอร์");
        break;
    case ConnectFailure::HostNotFound:
        what = QStringLiteral("ไม่พบเซิร์ฟเวอร์ชื่อนี้ในเครือข่าย (ชื่อเซิร์ฟเวอร์ผิดหรือเครือข่ายไม่พร้อม)");
        break;
    case ConnectFailure::PortClosed:
        what = QStringLiteral("เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)");
        break;
    case ConnectFailure::LoginRefused:
        what = QStringLiteral("เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %1 หรือรหัสผ่าน").arg(c.userName());
        break;
    case ConnectFailure::DatabaseMissing:
        what = QStringLiteral("ไม่พบฐานข้อมูล %1 บนเซิร์ฟเวอร์นี้").arg(c.databaseName());
        break;
    case ConnectFailure::Other:
        what = QStringLiteral("เกิดข้อผิดพลาดขณะเชื่อมต่อ");
        break;
    }
    // Without a server there is nothing to name but the database, and the
    // driver has not been asked.
    if (failure == ConnectFailure::NoServer)
        return QStringLiteral("เชื่อมต่อฐานข้อมูล %1 ไม่ได้: ยังไม่ได้กำหนดเซิร์ฟเวอร์ (DB_SERVER ว่าง)")
            .arg(databaseCaption(c.name()));
    QString text = QStringLiteral("เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ %2 พอร์ต %3 ไม่ได้: %4")
                       .arg(databaseCaption(c.name()), c.server().trimmed())
                       .arg(portInUse(c))
                       .arg(what);
    // The driver's words, for whoever looks after the server. They never
    // hold the password (the drivers do not quote it).
    const QString driver = driverText.trimmed();
    if (!driver.isEmpty())
        text += '\n' + driver;
    return text;
}

QString connectFailureText(const Connection& c, const QString& driverText) {
    return connectFailureText(c, classifyConnectFailure(c.server(), portInUse(c), driverText),
                              driverText);
}

void openExplaining(Connection& c) {
    try {
        c.open();
    } catch (const std::exception& e) {
        throw DbError(connectFailureText(c, errorText(e)));
    }
}

} // namespace zm
