#pragma once
// The stored form of user passwords: libsodium's Argon2id hash text
// ("$argon2id$v=19$m=...,t=...,p=...$salt$digest"), salted afresh on every
// call. Accounts created before hashing was introduced may still hold the
// plain password; those are recognised by not carrying the "$argon2" prefix
// and are compared by the database (see LoginDialog).

#include <QString>

namespace zm::PasswordHash {

// A freshly salted hash of plain. Throws std::runtime_error when libsodium
// cannot work (it could not start, or memory ran out).
QString hash(const QString& plain);

// True when stored is in the hash form (rather than a legacy plain value).
bool isHash(const QString& stored);

// True when typed is the password whose hash is stored. False for a value
// that is not a hash, so the hash text itself never verifies as a password.
bool verify(const QString& stored, const QString& typed);

} // namespace zm::PasswordHash
