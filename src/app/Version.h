#pragma once
// The version string of the program: "ZM Build " and the four numbers of the
// executable's version (major, minor, release, build) joined by ".".

#include <QString>

namespace zm {

QString versionText(int major, int minor, int release, int build);
// The version this executable was built as (zm_version.h).
QString programVersionText();

} // namespace zm
