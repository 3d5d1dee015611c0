#include "data/DbError.h"

#include <QSqlDatabase>
#include <QStringList>

namespace zm {

bool isConnectionLost(const QSqlError& error) {
    if (error.type() == QSqlError::NoError)
        return false;
    static const QStringList mysqlCodes{"2006", "2013", "2055", "1927", "4031"};
    static const QStringList odbcStates{"08S01", "08003", "08007"};
    const QString code = error.nativeErrorCode().trimmed();
    if (mysqlCodes.contains(code))
        return true;
    for (const QString& state : odbcStates)
        if (code.contains(state))
            return true;
    return false;
}

QString databaseCaption(const QString& connectionName) {
    const QString kind = connectionName.section('#', 0, 0);
    if (kind == QLatin1String("plant"))
        return QStringLiteral("โรงงาน (plant)");
    if (kind == QLatin1String("erp"))
        return QStringLiteral("ERP");
    if (kind == QLatin1String("report"))
        return QStringLiteral("รายงาน (report)");
    return kind;
}

QString connectionLostText(const QString& connectionName) {
    return QStringLiteral("การเชื่อมต่อกับฐานข้อมูล %1 ขาดหาย กรุณาลองใหม่อีกครั้ง")
        .arg(databaseCaption(connectionName));
}

DbError statementError(const QSqlDatabase& db, const QSqlError& error) {
    if (isConnectionLost(error))
        return DbError(connectionLostText(db.connectionName()), true);
    return DbError(errorText(error));
}

QString errorText(const QSqlError& error) {
    const QString db = error.databaseText().trimmed();
    if (!db.isEmpty())
        return db;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text() : driver;
}

QString errorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

} // namespace zm
