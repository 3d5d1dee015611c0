#pragma once
// Where the settings files are and the installation values of ZM.ini.

#include <QString>

namespace zm {

// The folder of the settings files: beside the executable, or the folder
// named by ZM_CONFIG_DIR.
QString settingsDir();
// settingsDir() + "/" + fileName.
QString settingsPath(const QString& fileName);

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
