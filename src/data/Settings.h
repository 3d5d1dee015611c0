#pragma once
// Where the settings files are and the installation values of ZM.ini.

#include <QString>
#include <QStringList>

namespace zm {

// The folder of the settings files: beside the executable, or the folder
// named by ZM_CONFIG_DIR.
QString settingsDir();
// settingsDir() + "/" + fileName.
QString settingsPath(const QString& fileName);

// The values of a connection's settings file (section SECURITY), as text.
struct ConnectionSettings {
    QString path;
    QString provider; // DB_PROVIDER, empty when the file has none
    QString server;   // DB_SERVER
    QString database; // DB_NAME
    QString user;     // USERNAME
    QString password; // PASSWORD, as stored (plain or protected)
    QString port;     // DB_PORT

    // Reads settingsPath(fileName) and checks what a connection cannot do
    // without: throws std::runtime_error, naming the file and the keys, when
    // the file is missing or unreadable, or DB_SERVER, DB_NAME or USERNAME is
    // missing, DB_SERVER is empty, or (portRequired) DB_PORT is missing or
    // empty. PASSWORD may be missing (an empty password).
    static ConnectionSettings load(const QString& fileName, bool portRequired);

    // DB_PORT as a number. Throws std::runtime_error when it is not a whole
    // number ("'x' is not a valid integer value") or lies outside 1-65535.
    int portNumber() const;
};

// Installation values: ZM.ini, section INSTALLATION, read afresh on every
// call so an edited file takes effect without a restart. A missing key gives
// the default shown.
struct Installation {
    QString updatePageUrl;      // UpdatePageUrl
    QString lineNotifyBaseUrl;  // LineNotifyBaseUrl, "https://notify-api.line.me"
    QString lineProtocol;       // LineProtocol, "messaging" (push API) or "notify"
    QString lineTargetId;       // LineTargetId: the group or user the push goes to
    QString lineMessagingBaseUrl; // LineMessagingBaseUrl, "https://api.line.me"
    QString sandSupplierCode;   // SandSupplierCode
    QString sandSupplierName;   // SandSupplierName
    QString stoneSupplierCode;  // StoneSupplierCode
    QString stoneSupplierName;  // StoneSupplierName
    QString labelPrinterName;   // LabelPrinterName, "TSC TTP-244 Pro"
    QString companyName;        // CompanyName
    QString companyLogo;        // CompanyLogo: path of a picture file, empty for the built-in one
    QString partnerCustomerCode;// PartnerCustomerCode, "09-พว0001"
    QString partnerSupplierCode;// PartnerSupplierCode, "01-พว0001"
    QString planItemNameFilter; // PlanItemNameFilter, "กิ๊ฟล๊อกลวดหนาม"

    static Installation load();
};

} // namespace zm
