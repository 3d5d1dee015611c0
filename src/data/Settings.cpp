#include "data/Settings.h"

#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zm {

namespace {

bool folderMayBeWritten(const QString& folder) {
    const QFileInfo info(folder);
    // A folder not there yet is made, where its parent lets us.
    if (!info.exists())
        return true;
    return info.isDir() && info.isWritable();
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Makes the folder; one made here is its owner's alone (it will hold the
// protected passwords of this user).
bool makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

} // namespace

SettingsFolders SettingsFolders::forSystem(System system, const QString& programFolder,
                                           const QString& homeFolder,
                                           const std::function<QString(const char*)>& env) {
    SettingsFolders f;
    f.mayWrite = folderMayBeWritten;
    // Paths are kept with "/" on every system (Qt's own form).
    auto clean = [system](QString path) {
        if (system == System::Windows)
            path.replace('\\', '/');
        return QDir::cleanPath(path);
    };
    const QString configured = env("ZM_CONFIG_DIR");
    if (!configured.isEmpty()) {
        f.lookIn = {clean(configured)};
        f.userFolder = f.lookIn.first();
        return f;
    }
    QString machineFolder;
    if (system == System::Windows) {
        QString roaming = env("APPDATA");
        if (roaming.isEmpty())
            roaming = homeFolder + QStringLiteral("/AppData/Roaming");
        QString machine = env("ProgramData");
        if (machine.isEmpty())
            machine = QStringLiteral("C:/ProgramData");
        f.userFolder = clean(roaming + QStringLiteral("/ZM"));
        machineFolder = clean(machine + QStringLiteral("/ZM"));
    } else {
        // The XDG rule: an absolute $XDG_CONFIG_HOME, else ~/.config.
        QString config = env("XDG_CONFIG_HOME");
        if (config.isEmpty() || !config.startsWith('/'))
            config = homeFolder + QStringLiteral("/.config");
        f.userFolder = clean(config + QStringLiteral("/ZM"));
        machineFolder = QStringLiteral("/etc/zm");
    }
    const Qt::CaseSensitivity names =
        system == System::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& dir : {clean(programFolder), f.userFolder, machineFolder})
        if (!f.lookIn.contains(dir, names))
            f.lookIn << dir;
    // One folder under two spellings is one folder, spelled as looked in.
    for (const QString& dir : std::as_const(f.lookIn))
        if (dir.compare(f.userFolder, names) == 0)
            f.userFolder = dir;
    return f;
}

SettingsFolders SettingsFolders::current() {
#ifdef Q_OS_WIN
    const System system = System::Windows;
#else
    const System system = System::Unix;
#endif
    return forSystem(system, QCoreApplication::applicationDirPath(), QDir::homePath(),
                     [](const char* name) { return qEnvironmentVariable(name); });
}

SettingsLocation locateSettingsFile(const QString& fileName, const SettingsFolders& folders) {
    SettingsLocation where;
    for (const QString& dir : folders.lookIn) {
        const QString path = dir + '/' + fileName;
        where.tried << path;
        if (where.found.isEmpty() && QFileInfo::exists(path))
            where.found = path;
    }
    return where;
}

QString settingsPath(const QString& fileName) {
    const SettingsLocation where = locateSettingsFile(fileName);
    if (!where.found.isEmpty())
        return where.found;
    return where.tried.value(0, fileName);
}

QString missingSettingsText(const SettingsLocation& location) {
    QStringList paths;
    for (const QString& p : location.tried)
        paths << nativePath(p);
    QString listed = paths.value(0);
    if (paths.size() > 1)
        listed = paths.mid(0, paths.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" หรือ ") + paths.last();
    return QStringLiteral("ไม่พบไฟล์การตั้งค่า ") + listed;
}

QString updateSettingsFile(const QString& fileName, const std::function<void(IniFile&)>& change,
                           const SettingsFolders& folders) {
    const SettingsLocation where = locateSettingsFile(fileName, folders);
    const QString from = where.found;
    const int fromRank =
        from.isEmpty() ? int(folders.lookIn.size()) : int(where.tried.indexOf(from));
    const QString fromFolder = from.isEmpty() ? QString() : folders.lookIn.value(fromRank);
    const int userRank = int(folders.lookIn.indexOf(folders.userFolder));
    // A copy in the user's folder counts only if it is read before the file
    // it copies.
    const bool userCopyIsRead = userRank >= 0 && userRank <= fromRank;

    QStringList targets;
    if (!from.isEmpty() && folders.mayWrite(fromFolder))
        targets << fromFolder;
    if (userCopyIsRead && !targets.contains(folders.userFolder))
        targets << folders.userFolder;

    QString failure;
    for (const QString& folder : targets) {
        const QString path = folder + '/' + fileName;
        try {
            if (!makeFolder(folder))
                throw std::runtime_error(
                    QString("Cannot create folder \"%1\"").arg(nativePath(folder)).toStdString());
            // Another folder's file is the start of this one: its other keys
            // and sections stay. A copy that could not be completed goes again.
            bool copied = false;
            if (!from.isEmpty() && path != from && !QFileInfo::exists(path)) {
                if (!QFile::copy(from, path))
                    throw std::runtime_error(QString("Cannot copy \"%1\" to \"%2\"")
                                                 .arg(nativePath(from), nativePath(path))
                                                 .toStdString());
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                copied = true;
            }
            IniFile ini(path);
            try {
                ini.load();
                change(ini);
                ini.save();
            } catch (...) {
                if (copied)
                    QFile::remove(path);
                throw;
            }
            return path;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!userCopyIsRead && !from.isEmpty()) {
        // The folder it came from could not take it, and a copy in the
        // user's folder would never be read.
        const QString why = QStringLiteral("ผู้ใช้นี้แก้ไฟล์ %1 ไม่ได้ และไฟล์นี้ถูกอ่านก่อนไฟล์ในโฟลเดอร์ %2 "
                                           "ของผู้ใช้ กรุณาให้ผู้ดูแลระบบแก้ไฟล์นี้")
                                .arg(nativePath(from), nativePath(folders.userFolder));
        failure = failure.isEmpty() ? why : why + QStringLiteral(" (") + failure + ')';
    }
    if (failure.isEmpty())
        failure = QStringLiteral("ไม่มีโฟลเดอร์ที่ผู้ใช้นี้เขียนได้");
    throw std::runtime_error(
        QStringLiteral("บันทึกไฟล์การตั้งค่า %1 ไม่ได้: %2").arg(fileName, failure).toStdString());
}

namespace {

// The values of a connection file's section as they stand, none checked.
ConnectionSettings readConnectionValues(const IniFile& ini) {
    const QString s = QStringLiteral("SECURITY");
    ConnectionSettings v;
    v.path = ini.path();
    v.provider = ini.value(s, "DB_PROVIDER");
    v.server = ini.value(s, "DB_SERVER");
    v.database = ini.value(s, "DB_NAME");
    v.user = ini.value(s, "USERNAME");
    v.password = ini.value(s, "PASSWORD");
    v.port = ini.value(s, "DB_PORT");
    v.encrypt = ini.value(s, "DB_ENCRYPT");
    v.trustServerCertificate = ini.value(s, "DB_TRUST_SERVER_CERTIFICATE");
    return v;
}

} // namespace

ConnectionSettings ConnectionSettings::load(const QString& fileName, bool portRequired) {
    const SettingsLocation where = locateSettingsFile(fileName);
    if (where.found.isEmpty())
        throw std::runtime_error(missingSettingsText(where).toStdString());
    IniFile ini(where.found);
    ini.loadExisting();
    const QString s = QStringLiteral("SECURITY");
    ConnectionSettings v = readConnectionValues(ini);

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

ConnectionSettings ConnectionSettings::loadAny(const QString& fileName) {
    IniFile ini(settingsPath(fileName));
    ini.load();
    return readConnectionValues(ini);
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
