#include "PasswordProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace zm::PasswordProtection {
namespace {

void initSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// Makes the missing folders of a path, each owner-only from the start.
void makeOwnerOnlyFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    makeOwnerOnlyFolders(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        throw std::runtime_error(
            QString::fromUtf8("สร้างโฟลเดอร์ของไฟล์กุญแจ %1 ไม่ได้").arg(folder).toStdString());
}

// A key file that anyone but its owner can read or change is no secret.
void refuseIfOthersCanReach(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw std::runtime_error(QString::fromUtf8("อ่านไฟล์กุญแจ %1 ไม่ได้").arg(path).toStdString());
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        throw std::runtime_error(
            QString::fromUtf8("ไฟล์กุญแจ %1 เปิดให้ผู้อื่นอ่านหรือแก้ได้ ให้จำกัดสิทธิ์ให้เจ้าของเท่านั้น "
                              "ด้วยคำสั่ง chmod 600 %1")
                .arg(path)
                .toStdString());
}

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

// Writes a new key into a file created owner-only (0600): its bytes are never
// readable by anyone else, whatever the umask.
QByteArray createKey(const QString& path) {
    makeOwnerOnlyFolders(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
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
