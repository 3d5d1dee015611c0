#pragma once
// Where the settings files are and the installation values of ZM.ini.

#include <QString>
#include <QStringList>

#include <functional>

namespace zm {

class IniFile;

// Where the settings files are looked for. With ZM_CONFIG_DIR set only that
// folder is used (tests, the demo). Otherwise each file is taken from the
// first folder that holds it: the executable's own (a copied program folder
// wins), then the user's (%APPDATA%\ZM, ~/.config/ZM), then the machine's
// (%ProgramData%\ZM, /etc/zm), where an administrator sets them once for
// every user.
struct SettingsFolders {
    QStringList lookIn; // in order
    // Where a file goes that has no folder yet, or whose folder this user may
    // not write (made owner-only when it is created).
    QString userFolder;
    // Whether this user may write a file into a folder; a write that fails
    // there anyway goes to the user's folder as well.
    std::function<bool(const QString& folder)> mayWrite;

    // The folders of this program and user.
    static SettingsFolders current();

    // The folders on a system, from the program's folder, the user's home
    // and the environment (ZM_CONFIG_DIR; APPDATA and ProgramData on
    // Windows, XDG_CONFIG_HOME elsewhere). current() is this for the running
    // program; tests give other systems and environments.
    enum class System { Unix, Windows };
    static SettingsFolders forSystem(System system, const QString& programFolder,
                                     const QString& homeFolder,
                                     const std::function<QString(const char*)>& env);
};

// One settings file's place: where it was found (empty when in no folder)
// and every path looked at, in order.
struct SettingsLocation {
    QString found;
    QStringList tried;
};
SettingsLocation locateSettingsFile(const QString& fileName,
                                    const SettingsFolders& folders = SettingsFolders::current());

// The path a settings file is read from: where it was found, or, when it is
// in no folder, the first place it was looked for.
QString settingsPath(const QString& fileName);

// "ไม่พบไฟล์การตั้งค่า " and every path looked at.
QString missingSettingsText(const SettingsLocation& location);

// Changes a settings file: loads it from where it was found (or starts
// empty), applies change and writes it to the folder it came from when this
// user may write there, else to the user's folder. Returns the path written.
// Throws std::runtime_error naming the file when it cannot be written, also
// when the copy in the user's folder would not be the one read (a file
// beside the executable that this user may not change).
QString updateSettingsFile(const QString& fileName, const std::function<void(IniFile&)>& change,
                           const SettingsFolders& folders = SettingsFolders::current());

// The values of a connection's settings file (section SECURITY), as text.
struct ConnectionSettings {
    QString path;
    QString provider; // DB_PROVIDER, empty when the file has none
    QString server;   // DB_SERVER
    QString database; // DB_NAME
    QString user;     // USERNAME
    QString password; // PASSWORD, as stored (plain or protected)
    QString port;     // DB_PORT

    // DB_ENCRYPT and DB_TRUST_SERVER_CERTIFICATE as written, for
    // SqlServerOdbc::parseSecurity.
    QString encrypt;
    QString trustServerCertificate;

    // Reads the file where locateSettingsFile() finds it and checks what a
    // connection cannot do without: throws std::runtime_error, naming the
    // file and the keys, when the file is missing (every path looked at) or
    // unreadable, or DB_SERVER, DB_NAME or USERNAME is missing, DB_SERVER is
    // empty, or (portRequired) DB_PORT is missing or empty. PASSWORD may be
    // missing (an empty password).
    static ConnectionSettings load(const QString& fileName, bool portRequired);
    // What the file holds, without any check: empty values where it (or a
    // key) is missing or cannot be read. Never throws.
    static ConnectionSettings loadAny(const QString& fileName);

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
