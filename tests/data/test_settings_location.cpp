// Where the settings files are looked for and written: the folder of
// ZM_CONFIG_DIR alone, or per file the first of the executable's, the
// user's and the machine's folder that holds it; written where it was found
// when this user may write there, else in the user's own folder. Every folder
// here is a temporary one.
#include "data/IniFile.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <optional>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts an environment variable (or its absence) in place for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Three folders as an installation has them: beside the executable, the
// user's, the machine's; the machine's (as /etc/zm or %ProgramData%\ZM for a
// clerk) may be made one this user cannot write.
class SettingsLocation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        exe = root.filePath("program");
        user = root.filePath("home/.config/ZM"); // not there yet
        machine = root.filePath("etc/zm");
        ASSERT_TRUE(QDir().mkpath(exe));
        ASSERT_TRUE(QDir().mkpath(machine));
    }

    zm::SettingsFolders folders() const {
        zm::SettingsFolders f;
        f.lookIn = {exe, user, machine};
        f.userFolder = user;
        f.mayWrite = [this](const QString& folder) { return !readOnly.contains(folder); };
        return f;
    }

    static void write(const QString& folder, const QByteArray& bytes) {
        QDir().mkpath(folder);
        QFile f(folder + "/Zelmoran.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Sets DB_SERVER the way the program writes its settings.
    QString update(const QString& server) {
        return zm::updateSettingsFile(
            "Zelmoran.ini",
            [&](zm::IniFile& ini) { ini.setValue("SECURITY", "DB_SERVER", server); }, folders());
    }

    QTemporaryDir root;
    QString exe, user, machine;
    QStringList readOnly;
};

} // namespace

TEST_F(SettingsLocation, EachFileIsTakenFromTheFirstFolderThatHoldsIt) {
    const struct {
        const char* what;
        QStringList holding;
        int found; // index into exe, user, machine; -1 none
    } cases[] = {
        {"in no folder", {}, -1},
        {"the machine's only", {"machine"}, 2},
        {"the user's and the machine's", {"user", "machine"}, 1},
        {"beside the executable and in the user's", {"exe", "user"}, 0},
        {"in all three", {"exe", "user", "machine"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList all = {exe, user, machine};
        for (const QString& dir : all)
            QFile::remove(dir + "/Zelmoran.ini");
        for (const QString& which : c.holding)
            write(which == "exe" ? exe : which == "user" ? user : machine, "[SECURITY]\r\n");
        const zm::SettingsLocation where = zm::locateSettingsFile("Zelmoran.ini", folders());
        EXPECT_EQ(where.tried, QStringList({exe + "/Zelmoran.ini", user + "/Zelmoran.ini",
                                            machine + "/Zelmoran.ini"}));
        EXPECT_EQ(where.found, c.found < 0 ? QString() : all[c.found] + "/Zelmoran.ini");
    }
    // A file in no folder is told with every path looked at.
    for (const QString& dir : {exe, user, machine})
        QFile::remove(dir + "/Zelmoran.ini");
    EXPECT_EQ(zm::missingSettingsText(zm::locateSettingsFile("Zelmoran.ini", folders())),
              "ไม่พบไฟล์การตั้งค่า " + QDir::toNativeSeparators(exe + "/Zelmoran.ini") + ", " +
                  QDir::toNativeSeparators(user + "/Zelmoran.ini") + " หรือ " +
                  QDir::toNativeSeparators(machine + "/Zelmoran.ini"));
}

TEST_F(SettingsLocation, AFileIsWrittenWhereItWasFoundWhenThisUserMayWriteThere) {
    for (const QString& folder : {exe, machine}) {
        SCOPED_TRACE(folder.toStdString());
        for (const QString& dir : {exe, user, machine})
            QFile::remove(dir + "/Zelmoran.ini");
        write(folder, "[SECURITY]\r\nDB_SERVER=old\r\nEXTRA=keep\r\n");
        EXPECT_EQ(update("new"), folder + "/Zelmoran.ini");
        EXPECT_EQ(fileBytes(folder + "/Zelmoran.ini"),
                  "[SECURITY]\r\nDB_SERVER=new\r\nEXTRA=keep\r\n");
        EXPECT_FALSE(QFileInfo::exists(user));
    }
}

TEST_F(SettingsLocation, AMachineFileThisUserMayNotWriteIsCopiedIntoTheUsersOwnFolder) {
    write(machine, "[SECURITY]\r\nDB_SERVER=old\r\nEXTRA=keep\r\n[OTHER]\r\nA=1\r\n");
    const QByteArray machineBefore = fileBytes(machine + "/Zelmoran.ini");
    readOnly << machine;
    EXPECT_EQ(update("new"), user + "/Zelmoran.ini");
    // The user's copy keeps what the machine's file holds besides the change,
    // and is the one read from now on; the machine's file is untouched.
    EXPECT_EQ(fileBytes(user + "/Zelmoran.ini"),
              "[SECURITY]\r\nDB_SERVER=new\r\nEXTRA=keep\r\n[OTHER]\r\nA=1\r\n");
    EXPECT_EQ(fileBytes(machine + "/Zelmoran.ini"), machineBefore);
    EXPECT_EQ(zm::locateSettingsFile("Zelmoran.ini", folders()).found, user + "/Zelmoran.ini");
    // The folder made for it is its owner's alone.
    EXPECT_EQ(QFileInfo(user).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // The next change goes into the user's copy.
    EXPECT_EQ(update("newer"), user + "/Zelmoran.ini");
    EXPECT_TRUE(fileBytes(user + "/Zelmoran.ini").contains("DB_SERVER=newer"));
}

TEST_F(SettingsLocation, AFileInNoFolderIsWrittenIntoTheUsersFolder) {
    EXPECT_EQ(update("first"), user + "/Zelmoran.ini");
    EXPECT_EQ(fileBytes(user + "/Zelmoran.ini"), "[SECURITY]\r\nDB_SERVER=first\r\n");
    EXPECT_FALSE(QFileInfo::exists(exe + "/Zelmoran.ini"));
    EXPECT_FALSE(QFileInfo::exists(machine + "/Zelmoran.ini"));
}

TEST_F(SettingsLocation, AFileBesideTheExecutableThisUserMayNotWriteIsRefusedNotShadowed) {
    // A copy in the user's folder would never be read: the file beside the
    // executable wins. The write is refused, naming the file.
    write(exe, "[SECURITY]\r\nDB_SERVER=old\r\n");
    readOnly << exe;
    try {
        update("new");
        FAIL() << "the write went through";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith("บันทึกไฟล์การตั้งค่า Zelmoran.ini ไม่ได้: ")) << e.what();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(exe + "/Zelmoran.ini"))) << e.what();
    }
    EXPECT_EQ(fileBytes(exe + "/Zelmoran.ini"), "[SECURITY]\r\nDB_SERVER=old\r\n");
    EXPECT_FALSE(QFileInfo::exists(user + "/Zelmoran.ini"));
}

TEST(SettingsFolders, ZmConfigDirIsTheOnlyFolderElseTheProgramsTheUsersAndTheMachines) {
    using System = zm::SettingsFolders::System;
    const struct {
        const char* what;
        System system;
        QString program;
        QString home;
        QHash<QString, QString> env;
        QStringList lookIn;
        QString user;
    } cases[] = {
        {"Debian package",
         System::Unix,
         "/usr/lib/zm",
         "/home/somchai",
         {},
         {"/usr/lib/zm", "/home/somchai/.config/ZM", "/etc/zm"},
         "/home/somchai/.config/ZM"},
        {"Debian, XDG_CONFIG_HOME set",
         System::Unix,
         "/usr/lib/zm",
         "/home/somchai",
         {{"XDG_CONFIG_HOME", "/srv/conf/"}},
         {"/usr/lib/zm", "/srv/conf/ZM", "/etc/zm"},
         "/srv/conf/ZM"},
        {"Debian, a relative XDG_CONFIG_HOME is ignored",
         System::Unix,
         "/opt/zm/lib/zm",
         "/home/somchai",
         {{"XDG_CONFIG_HOME", "conf"}},
         {"/opt/zm/lib/zm", "/home/somchai/.config/ZM", "/etc/zm"},
         "/home/somchai/.config/ZM"},
        {"Windows installation",
         System::Windows,
         "C:/Program Files/ZM",
         "C:/Users/somchai",
         {{"APPDATA", "C:\\Users\\somchai\\AppData\\Roaming"}, {"ProgramData", "C:\\ProgramData"}},
         {"C:/Program Files/ZM", "C:/Users/somchai/AppData/Roaming/ZM", "C:/ProgramData/ZM"},
         "C:/Users/somchai/AppData/Roaming/ZM"},
        {"Windows without the variables",
         System::Windows,
         "D:/ZM",
         "C:/Users/somchai",
         {},
         {"D:/ZM", "C:/Users/somchai/AppData/Roaming/ZM", "C:/ProgramData/ZM"},
         "C:/Users/somchai/AppData/Roaming/ZM"},
        {"Windows, the program copied into the user's folder",
         System::Windows,
         "C:/Users/somchai/AppData/Roaming/zm",
         "C:/Users/somchai",
         {{"APPDATA", "C:\\Users\\somchai\\AppData\\Roaming"}},
         {"C:/Users/somchai/AppData/Roaming/zm", "C:/ProgramData/ZM"},
         "C:/Users/somchai/AppData/Roaming/zm"},
        {"ZM_CONFIG_DIR on Debian",
         System::Unix,
         "/usr/lib/zm",
         "/home/somchai",
         {{"ZM_CONFIG_DIR", "/tmp/demo/"}},
         {"/tmp/demo"},
         "/tmp/demo"},
        {"ZM_CONFIG_DIR on Windows",
         System::Windows,
         "C:/Program Files/ZM",
         "C:/Users/somchai",
         {{"ZM_CONFIG_DIR", "E:\\zm-demo"}, {"APPDATA", "C:\\x"}},
         {"E:/zm-demo"},
         "E:/zm-demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zm::SettingsFolders f = zm::SettingsFolders::forSystem(
            c.system, c.program, c.home, [&](const char* name) { return c.env.value(name); });
        EXPECT_EQ(f.lookIn, c.lookIn);
        EXPECT_EQ(f.userFolder, c.user);
    }

    // The running program's: its own folder, then the user's and the machine's.
    QTemporaryDir home;
    ScopedEnv xdg("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    {
        ScopedEnv config("ZM_CONFIG_DIR", QFile::encodeName(home.path() + "/demo/"));
        const zm::SettingsFolders f = zm::SettingsFolders::current();
        EXPECT_EQ(f.lookIn, QStringList{home.path() + "/demo"});
        EXPECT_EQ(f.userFolder, home.path() + "/demo");
    }
    {
        ScopedEnv config("ZM_CONFIG_DIR", std::nullopt);
        const zm::SettingsFolders f = zm::SettingsFolders::current();
        EXPECT_EQ(f.lookIn, QStringList({QCoreApplication::applicationDirPath(),
                                         home.path() + "/ZM", "/etc/zm"}));
        EXPECT_EQ(f.userFolder, home.path() + "/ZM");
        EXPECT_TRUE(f.mayWrite(home.path()));
    }
}
