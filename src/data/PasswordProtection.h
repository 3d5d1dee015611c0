#pragma once
// The protected form of connection passwords in the settings files: the
// password sealed with a per-user secret key (libsodium secretbox), written as
// a marker prefix and Base64 text. The key lives in a file that only its
// owner can read ($XDG_CONFIG_HOME/ZM/connection.key, or ZM_KEY_FILE), made on
// first use owner-only (0600, missing folders 0700); a key file that others
// can read is refused with the command that fixes it. A value without the marker is a plain
// password as written by hand or by older installations.

#include <QString>

namespace zm {

namespace PasswordProtection {

// The marker that starts a protected value.
inline constexpr const char* kMarker = "ZMENC1:";

bool isProtected(const QString& stored);

// The protected form of a plain password. Throws std::runtime_error when the
// key file cannot be made or read.
QString protect(const QString& plain);

// The plain password of a stored value: unprotected when it carries the
// marker, taken as it is otherwise. Throws std::runtime_error when a protected
// value cannot be opened with this user's key.
QString unprotect(const QString& stored);

// Where this user's key file is.
QString keyFilePath();

} // namespace PasswordProtection

} // namespace zm
