#pragma once
// The protected form of connection passwords in the settings files: the
// password sealed with a per-user secret key (libsodium secretbox), written as
// a marker prefix and Base64 text. The key lives in a file that only its
// owner can read (ZM_KEY_FILE, or else on Debian $XDG_CONFIG_HOME/ZM/connection.key,
// made 0600 in missing folders made 0700; on Windows
// %LOCALAPPDATA%\ZM\connection.key, made with an access list that lets only
// the user in). A key file that others can read is refused with the command
// that fixes it (chmod, or icacls on Windows). A value without the marker is a
// plain password as written by hand or by older installations.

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
