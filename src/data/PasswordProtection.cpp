#include "PasswordProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zm::PasswordProtection {
namespace {

void initSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

[[noreturn]] void refuseOpenKeyFile(const QString& path, const QString& fixCommand) {
    throw std::runtime_error(
        QString::fromUtf8("ไฟล์กุญแจ %1 เปิดให้ผู้อื่นอ่านหรือแก้ได้ ให้จำกัดสิทธิ์ให้เจ้าของเท่านั้น "
                          "ด้วยคำสั่ง %2")
            .arg(path, fixCommand)
            .toStdString());
}

[[noreturn]] void refuseFolder(const QString& folder) {
    throw std::runtime_error(
        QString::fromUtf8("สร้างโฟลเดอร์ของไฟล์กุญแจ %1 ไม่ได้").arg(folder).toStdString());
}

#ifdef Q_OS_WIN

// On Windows the owner-only rule is the file's access list: the key file and
// its folders are made with a protected list (nothing inherited from the
// profile) that lets only the user in, and a key file whose list lets anyone
// else read or change it, or whose owner is someone else, is refused.

std::wstring wide(const QString& s) {
    return s.toStdWString();
}

// The user this process runs as.
class CurrentUser {
public:
    CurrentUser() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            throw std::runtime_error("cannot read this process's user");
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        buffer_.resize(size);
        const bool ok = GetTokenInformation(token, TokenUser, buffer_.data(), size, &size);
        CloseHandle(token);
        if (!ok)
            throw std::runtime_error("cannot read this process's user");
        LPWSTR text = nullptr;
        if (!ConvertSidToStringSidW(sid(), &text))
            throw std::runtime_error("cannot read this process's user");
        text_ = QString::fromWCharArray(text);
        LocalFree(text);
    }
    PSID sid() const { return reinterpret_cast<const TOKEN_USER*>(buffer_.data())->User.Sid; }
    const QString& text() const { return text_; }

private:
    std::vector<BYTE> buffer_;
    QString text_;
};

// A security descriptor owned by the user whose only entry gives the user
// full access (inherited by what a folder holds).
class OwnerOnly {
public:
    OwnerOnly(const CurrentUser& user, bool folder) {
        const QString sddl = QStringLiteral("O:%1D:P(A;%2;FA;;;%1)")
                                 .arg(user.text(), folder ? QStringLiteral("OICI") : QString());
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl).c_str(),
                                                                  SDDL_REVISION_1, &sd_, nullptr))
            throw std::runtime_error("cannot make the key file's access list");
        attributes_.nLength = sizeof(attributes_);
        attributes_.lpSecurityDescriptor = sd_;
        attributes_.bInheritHandle = FALSE;
    }
    ~OwnerOnly() { LocalFree(sd_); }
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR sd_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

void makeOwnerOnlyFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    makeOwnerOnlyFolders(QFileInfo(folder).absolutePath());
    OwnerOnly security(CurrentUser(), true);
    if (!CreateDirectoryW(wide(QDir::toNativeSeparators(folder)).c_str(), security.attributes()) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
        refuseFolder(folder);
}

// Rights that let someone read the key or make it readable.
constexpr ACCESS_MASK kReach = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ |
                               GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER;

void refuseIfOthersCanReach(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The user first: a failure there must not leave the descriptor behind.
    const CurrentUser user;
    if (GetNamedSecurityInfoW(wide(native).c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        throw std::runtime_error(QString::fromUtf8("อ่านไฟล์กุญแจ %1 ไม่ได้").arg(path).toStdString());
    const bool foreignOwner = owner == nullptr || !EqualSid(owner, user.sid());
    // No list at all lets everyone in.
    bool open = foreignOwner || dacl == nullptr;
    QStringList others;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            // Conditional and object entries are not read here: whatever
            // they allow, the file is not owner-only for certain.
            open = true;
            continue;
        }
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        // LocalSystem is Windows itself, which reads every file as root does
        // on Debian, not another user.
        if (EqualSid(sid, user.sid()) || IsWellKnownSid(sid, WinLocalSystemSid) ||
            !(allowed->Mask & kReach))
            continue;
        open = true;
        LPWSTR text = nullptr;
        if (!(header->AceFlags & INHERITED_ACE) && ConvertSidToStringSidW(sid, &text)) {
            others << QStringLiteral("/remove:g *%1").arg(QString::fromWCharArray(text));
            LocalFree(text);
        }
    }
    LocalFree(sd);
    if (!open)
        return;
    QString fix = QStringLiteral("icacls \"%1\"").arg(native);
    if (foreignOwner)
        fix += QStringLiteral(" /setowner *%1").arg(user.text());
    fix += QStringLiteral(" /inheritance:r /grant:r *%1:F").arg(user.text());
    if (!others.isEmpty())
        fix += ' ' + others.join(' ');
    refuseOpenKeyFile(path, fix);
}

// Writes the key into a new file that is owner-only from its creation.
void writeNewKeyFile(const QString& path, const QByteArray& key) {
    OwnerOnly security(CurrentUser(), false);
    // Not inherited by child processes (the handle's attributes say so).
    HANDLE h = CreateFileW(wide(QDir::toNativeSeparators(path)).c_str(), GENERIC_WRITE, 0,
                           security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create the key file");
    DWORD written = 0;
    const bool ok = WriteFile(h, key.constData(), DWORD(key.size()), &written, nullptr) &&
                    written == DWORD(key.size());
    const bool closed = CloseHandle(h);
    if (!ok || !closed) {
        QFile::remove(path);
        throw std::runtime_error("cannot write the key file");
    }
}

#else

// Makes the missing folders of a path, each owner-only from the start.
void makeOwnerOnlyFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    makeOwnerOnlyFolders(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        refuseFolder(folder);
}

// A key file that anyone but its owner can read or change is no secret.
void refuseIfOthersCanReach(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw std::runtime_error(QString::fromUtf8("อ่านไฟล์กุญแจ %1 ไม่ได้").arg(path).toStdString());
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        refuseOpenKeyFile(path, QStringLiteral("chmod 600 ") + path);
}

// Writes the key into a file created owner-only (0600): its bytes are never
// readable by anyone else, whatever the umask.
void writeNewKeyFile(const QString& path, const QByteArray& key) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::runtime_error("cannot create the key file");
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        QFile::remove(path);
        throw std::runtime_error("cannot write the key file");
    }
}

#endif

QByteArray readKey(const QString& path) {
    refuseIfOthersCanReach(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the key file");
    QByteArray key = f.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw std::runtime_error("the key file is damaged");
    return key;
}

QByteArray createKey(const QString& path) {
    makeOwnerOnlyFolders(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    writeNewKeyFile(path, key);
    return key;
}

QByteArray loadOrCreateKey() {
    initSodium();
    const QString path = keyFilePath();
    return QFileInfo::exists(path) ? readKey(path) : createKey(path);
}

} // namespace

QString keyFilePath() {
    const QByteArray env = qgetenv("ZM_KEY_FILE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/ZM/connection.key";
}

bool isProtected(const QString& stored) {
    return stored.startsWith(QLatin1String(kMarker));
}

QString protect(const QString& plain) {
    const QByteArray key = loadOrCreateKey();
    const QByteArray message = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return QLatin1String(kMarker) + QString::fromLatin1(out.toBase64());
}

QString unprotect(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    const QByteArray key = loadOrCreateKey();
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(strlen(kMarker))).toLatin1());
    if (sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw std::runtime_error("the protected password is damaged");
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const int cipherLen = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        throw std::runtime_error("the protected password cannot be opened with this user's key");
    return QString::fromUtf8(plain);
}

} // namespace zm::PasswordProtection
