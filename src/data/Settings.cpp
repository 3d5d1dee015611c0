#include "data/Settings.h"

#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace zm {

QString settingsDir() {
    const QByteArray env = qgetenv("ZM_CONFIG_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QCoreApplication::applicationDirPath();
}

QString settingsPath(const QString& fileName) { return settingsDir() + '/' + fileName; }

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
