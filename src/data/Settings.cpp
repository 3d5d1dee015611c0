#include "data/Settings.h"

#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace zm {

QString settingsDir() {
    const QByteArray env = qgetenv("ZM_CONFIG_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QCoreApplication::applicationDirPath();
}

QString settingsPath(const QString& fileName) { return settingsDir() + '/' + fileName; }

ConnectionSettings ConnectionSettings::load(const QString& fileName, bool portRequired) {
    IniFile ini(settingsPath(fileName));
    ini.loadExisting();
    const QString s = QStringLiteral("SECURITY");
    ConnectionSettings v;
    v.path = ini.path();
    v.provider = ini.value(s, "DB_PROVIDER");
    v.server = ini.value(s, "DB_SERVER");
    v.database = ini.value(s, "DB_NAME");
    v.user = ini.value(s, "USERNAME");
    v.password = ini.value(s, "PASSWORD");
    v.port = ini.value(s, "DB_PORT");

    QStringList missing;
    if (v.server.isEmpty())
        missing << "DB_SERVER";
    if (!ini.contains(s, "DB_NAME"))
        missing << "DB_NAME";
    if (!ini.contains(s, "USERNAME"))
        missing << "USERNAME";
    if (portRequired && v.port.isEmpty())
        missing << "DB_PORT";
    if (!missing.isEmpty())
        throw std::runtime_error(QString::fromUtf8("ไฟล์การตั้งค่า %1 ไม่มีค่า %2 ในหมวด [SECURITY]")
                                     .arg(v.path, missing.join(", "))
                                     .toStdString());
    return v;
}

int ConnectionSettings::portNumber() const {
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QString("'%1' is not a valid integer value").arg(port).toStdString());
    if (number < 1 || number > 65535)
        throw std::runtime_error(
            QString::fromUtf8("DB_PORT ในไฟล์การตั้งค่า %1 ต้องอยู่ระหว่าง 1 ถึง 65535 (ได้ %2)")
                .arg(path, port)
                .toStdString());
    return number;
}

Installation Installation::load() {
    IniFile ini(settingsPath("ZM.ini"));
    ini.load();
    const QString s = QStringLiteral("INSTALLATION");
    auto get = [&](const char* key, const QString& fallback) {
        return ini.contains(s, key) ? ini.value(s, key) : fallback;
    };
    Installation v;
    v.updatePageUrl = get("UpdatePageUrl", QString());
    v.lineNotifyBaseUrl = get("LineNotifyBaseUrl", "https://notify-api.line.me");
    v.lineProtocol = get("LineProtocol", "messaging").trimmed().toLower();
    v.lineTargetId = get("LineTargetId", QString()).trimmed();
    v.lineMessagingBaseUrl = get("LineMessagingBaseUrl", "https://api.line.me");
    v.sandSupplierCode = get("SandSupplierCode", QString());
    v.sandSupplierName = get("SandSupplierName", QString());
    v.stoneSupplierCode = get("StoneSupplierCode", QString());
    v.stoneSupplierName = get("StoneSupplierName", QString());
    v.labelPrinterName = get("LabelPrinterName", "TSC TTP-244 Pro");
    v.companyName = get("CompanyName", QString());
    v.companyLogo = get("CompanyLogo", QString());
    v.partnerCustomerCode = get("PartnerCustomerCode", QString::fromUtf8("09-พว0001"));
    v.partnerSupplierCode = get("PartnerSupplierCode", QString::fromUtf8("01-พว0001"));
    v.planItemNameFilter = get("PlanItemNameFilter", QString::fromUtf8("กิ๊ฟล๊อกลวดหนาม"));
    return v;
}

} // namespace zm
