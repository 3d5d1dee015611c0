#include "app/Version.h"

#include "zm_version.h"

namespace zm {

QString versionText(int major, int minor, int release, int build) {
    return QStringLiteral("ZM Build %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString programVersionText() {
    return versionText(ZM_VERSION_MAJOR, ZM_VERSION_MINOR, ZM_VERSION_PATCH, ZM_VERSION_TWEAK);
}

} // namespace zm
