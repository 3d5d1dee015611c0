#include "PasswordProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <stdexcept>

namespace zm::PasswordProtection {
namespace {

void initSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

QByteArray loadOrCreateKey() {
    initSodium();
    const QString path = keyFilePath();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the key file");
        QByteArray key = f.readAll();
        if (key.size() != crypto_secretbox_KEYBYTES)
            throw std::runtime_error("the key file is damaged");
        return key;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("cannot create the key file");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(key);
    f.close();
    return key;
}

} // namespace

QString keyFilePath() {
    const QByteArray env = qgetenv("ZM_KEY_FILE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/ZM/connection.key";
}

bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kMarker)); }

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
    if (!isProtected(stored)) return stored;
    const QByteArray key = loadOrCreateKey();
    const QByteArray sealed =
        QByteArray::fromBase64(stored.mid(int(strlen(kMarker))).toLatin1());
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
