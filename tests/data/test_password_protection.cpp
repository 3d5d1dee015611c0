// The protected password form and the owner-only key file, on this
// platform's terms: file modes on Debian, the access list on Windows. Needs
// no database (it runs under wine with the Windows build too).
#include <gtest/gtest.h>

#include "data/PasswordProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#endif

namespace pp = zm::PasswordProtection;

namespace {

#ifdef Q_OS_WIN

// Seals and opens passwords with a key file in a temporary folder, and checks that the key is
// refused as soon as someone besides its owner can reach it. Both platform branches supply the
// same helpers: expectOwnerOnly, openings, setAccessList, closeAgain and fixFor, so the tests
// below are written once and differ only in how an opening is applied. The fixture points
// ZM_KEY_FILE at a path that does not exist yet, and the first protect call creates the key there.
// Tests that need a sealed value therefore call protect before they change the file's access or
// switch to another key.
std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString userSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    // The first call only reports the size needed; the second fills the buffer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    GetTokenInformation(token, TokenUser, buf.data(), size, &size);
    CloseHandle(token);
    LPWSTR text = nullptr;
    // The SID lies inside buf, which must outlive this call. The text is allocated by Windows and
    // goes back through LocalFree.
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &text);
    const QString s = QString::fromWCharArray(text);
    LocalFree(text);
    return s;
}

// The SIDs that the file's access list lets in, LocalSystem (Windows
// itself) left out.
QStringList allowedSids(const QString& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    QStringList sids;
    if (GetNamedSecurityInfoW(native(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return {"(unreadable)"};
    // A file without an access list yields an empty result, which expectOwnerOnly does not accept.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(dacl, i, &ace);
        // Only entries that allow access are collected; the cast below fits just this type.
        if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        LPWSTR text = nullptr;
        // SidStart is the first field of a SID stored in place, so its address serves as the SID
        // pointer.
        ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &text);
        if (QString::fromWCharArray(text) != "S-1-5-18")
            sids << QString::fromWCharArray(text);
        LocalFree(text);
    }
    // The list points into the descriptor, so it is released with it and only after the loop.
    LocalFree(sd);
    return sids;
}

// The whole list is compared, so a second entry fails even when the owner's is there.
void expectOwnerOnly(const QString& path) {
    EXPECT_EQ(allowedSids(path), QStringList{userSid()}) << path.toStdString();
}

void setAccessList(const QString& path, const QString& sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        sddl.toStdWString().c_str(), SDDL_REVISION_1, &sd, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    // PROTECTED keeps entries of the parent folder from being inherited, so the file has exactly
    // the entries given.
    const DWORD rc =
        SetNamedSecurityInfoW(const_cast<wchar_t*>(native(path).c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
    // Freed before the check, because a failing ASSERT returns at once.
    LocalFree(sd);
    ASSERT_EQ(rc, DWORD(ERROR_SUCCESS));
}

// Ways another user could get at the key: an entry for everyone, for the
// local users, one that only lets them change it.
struct Opening {
    const char* name;
    QString sddl;
    // The end of the icacls command that removes the foreign entry; /grant:r replaces only the
    // entry of the user it names.
    QString extraFix;
};
QList<Opening> openings() {
    const QString me = userSid();
    // The user keeps full access in each case, so a refusal can only come from the second entry.
    // WD is everyone (S-1-1-0), BU the local users (S-1-5-32-545).
    return {
        {"everyone reads", QString("D:P(A;;FA;;;%1)(A;;FR;;;WD)").arg(me), " /remove:g *S-1-1-0"},
        {"users read", QString("D:P(A;;FA;;;%1)(A;;FR;;;BU)").arg(me), " /remove:g *S-1-5-32-545"},
        {"everyone writes", QString("D:P(A;;FA;;;%1)(A;;FW;;;WD)").arg(me), " /remove:g *S-1-1-0"},
    };
}

void closeAgain(const QString& path) {
    setAccessList(path, QString("D:P(A;;FA;;;%1)").arg(userSid()));
}

QString fixFor(const QString& path, const Opening& o) {
    return QString("icacls \"%1\" /inheritance:r /grant:r *%2:F%3")
        .arg(QDir::toNativeSeparators(path), userSid(), o.extraFix);
}

#else

int modeOf(const QString& path) {
    struct stat st {};
    // The mask leaves only the permission bits. A failed stat gives -1, which equals no mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void expectOwnerOnly(const QString& path) {
    // A folder needs the execute bit as well, or its owner could not enter it.
    EXPECT_EQ(modeOf(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
}

struct Opening {
    const char* name;
    int mode;
};
QList<Opening> openings() {
    // Each mode is 0600 plus a single bit, for example 0640 = 0600 + 0040, so every bit is shown
    // to matter by itself.
    return {{"group reads", 0640},
            {"others read", 0604},
            {"group writes", 0620},
            {"others write", 0602}};
}

void setAccessList(const QString& path, int mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void closeAgain(const QString& path) {
    setAccessList(path, 0600);
}

// The opening is not needed here, since one chmod closes them all; the parameter keeps the call
// the same on both platforms.
QString fixFor(const QString& path, const Opening&) {
    return "chmod 600 " + path;
}

#endif

// A key file made afresh in folders that do not exist yet.
class PasswordProtection : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept for TearDown, as the variable belongs to the whole process and would otherwise
        // point later tests at a deleted folder.
        saved_ = qgetenv("ZM_KEY_FILE");
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path() + "/fresh/ZM/connection.key";
        qputenv("ZM_KEY_FILE", path_.toLocal8Bit());
        ASSERT_FALSE(QFileInfo::exists(path_));
    }
    void TearDown() override { qputenv("ZM_KEY_FILE", saved_); }

    QByteArray saved_;
    // Removes the folder and the key in it when the test object is destroyed, so each test starts
    // without a key.
    QTemporaryDir dir_;
    QString path_;
};

} // namespace

TEST_F(PasswordProtection, SealsWithTheMarkerAndOpensAgain) {
    // The text mixes Thai letters with ';' and '}', characters that have a meaning in connection
    // strings.
    const QString a = pp::protect("รหัส;ผ่าน}1");
    const QString b = pp::protect("รหัส;ผ่าน}1");
    EXPECT_TRUE(a.startsWith(pp::kMarker));
    EXPECT_TRUE(pp::isProtected(a));
    EXPECT_NE(a, b) << "every sealing has a nonce of its own";
    EXPECT_FALSE(a.contains("รหัส"));
    EXPECT_EQ(pp::unprotect(a), "รหัส;ผ่าน}1");
    EXPECT_EQ(pp::unprotect(b), "รหัส;ผ่าน}1");
    // A value without the marker comes back unchanged, so a password stored in plain form still
    // works.
    EXPECT_EQ(pp::unprotect("plain-password"), "plain-password");
    EXPECT_EQ(pp::unprotect(""), "");
}

TEST_F(PasswordProtection, TheKeyFileAndItsNewFoldersAreTheOwnersOnly) {
    // Called only for its side effect: it creates the folders and the key.
    pp::protect("s3cret");
    EXPECT_EQ(QFileInfo(path_).size(), 32);
    expectOwnerOnly(path_);
    expectOwnerOnly(dir_.path() + "/fresh/ZM");
    expectOwnerOnly(dir_.path() + "/fresh");
}

TEST_F(PasswordProtection, AKeyFileOthersCanReachIsRefusedWithTheCommandThatFixesIt) {
    // Sealed while the file is still the owner's only; inside the loop protect itself is refused.
    const QString sealed = pp::protect("s3cret");
    for (const Opening& o : openings()) {
        SCOPED_TRACE(o.name);
#ifdef Q_OS_WIN
        setAccessList(path_, o.sddl);
        // Wine keeps a file's access list as its Unix mode: an entry for a
        // group other than everyone does not survive there (Windows keeps it).
        if (allowedSids(path_).size() < 2) {
            // With fewer than two entries there is nothing to refuse, so the case is left out and
            // the file restored for the next one.
            std::cout << "[ SKIPPED  ] " << o.name << ": this system did not keep the entry\n";
            closeAgain(path_);
            continue;
        }
#else
        setAccessList(path_, o.mode);
#endif
        const QString refused = "ไฟล์กุญแจ " + path_ +
                                " เปิดให้ผู้อื่นอ่านหรือแก้ได้ ให้จำกัดสิทธิ์ให้เจ้าของเท่านั้น ด้วยคำสั่ง " +
                                fixFor(path_, o);
        // Both directions read the key, so both must refuse it with the same message.
        for (const auto& use : {std::function<void()>([&] { pp::unprotect(sealed); }),
                                std::function<void()>([] { pp::protect("x"); })}) {
            try {
                use();
                ADD_FAILURE() << "the key file was used";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), refused);
            }
        }
        closeAgain(path_);
        EXPECT_EQ(pp::unprotect(sealed), "s3cret") << "owner-only again, it serves again";
    }
}

TEST_F(PasswordProtection, AnotherKeyOrADamagedValueIsRefused) {
    const QString sealed = pp::protect("s3cret");
    QString damaged = sealed;
    // The marker at the front stays, so the value still counts as protected and fails on its
    // shortened content.
    damaged.chop(4);
    EXPECT_THROW(pp::unprotect(QString(pp::kMarker) + "AAAA"), std::runtime_error);
    EXPECT_THROW(pp::unprotect(damaged), std::runtime_error);
    // Another user's key (here: a new key file) cannot open it.
    qputenv("ZM_KEY_FILE", QFile::encodeName(dir_.path() + "/other/connection.key"));
    try {
        // The path now names a file that has not been made, so the key that sealed the value is
        // out of reach.
        pp::unprotect(sealed);
        ADD_FAILURE() << "opened with another key";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the protected password cannot be opened with this user's key");
    }
}
