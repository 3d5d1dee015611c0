// The Debian package: built with CPack from this build, unpacked into a
// temporary root, where the program answers --version without a display;
// the package holds the program, zm-protect, the desktop entry and the icon,
// and depends on the packages the program needs at run time.

#include "app/Version.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The exit code stays -1 unless the program ended by itself, so a program that could not start,
// crashed or ran out of time fails a comparison with 0.
struct Ran {
    int exitCode = -1;
    QString output;
};

Ran run(const QString& program, const QStringList& args, const QString& workDir = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Ran r;
    // Three minutes leave room for cpack. After a timeout the process is killed and waited for, so
    // it has ended before its output is read and the QProcess goes away.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

TEST(Package, InstallsAndAnswersVersionWithoutADisplay) {
    for (const char* tool : {"cpack", "dpkg-deb"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing";
    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
    ASSERT_TRUE(QFileInfo::exists(buildDir + "/CPackConfig.cmake")) << buildDir.toStdString();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // cpack reads CPackConfig.cmake from the directory it runs in, hence buildDir as working
    // directory; -B puts the package into the temporary directory instead.
    const Ran packed = run("cpack", {"-G", "DEB", "-B", work.path()}, buildDir);
    ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
    // Exactly one match is required, which also makes debs.first() below valid.
    const QStringList debs = QDir(work.path()).entryList({"zm_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << packed.output.toStdString();
    const QString deb = work.filePath(debs.first());

    // Its dependencies: the Qt libraries and SQL drivers, the SQL Server
    // ODBC driver, libsodium, libqrencode and the Thai fonts.
    const Ran info = run("dpkg-deb", {"-I", deb});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    // dpkg-deb -I indents the control fields, so each line is trimmed before the test; mid(8) cuts
    // off the eight characters of "Depends:".
    QString depends;
    for (const QString& line : info.output.split('\n'))
        if (line.trimmed().startsWith("Depends:"))
            depends = line.trimmed().mid(8);
    QStringList listed;
    // Only the name before the first blank is kept: "libfoo (>= 1.2)" gives "libfoo".
    for (const QString& d : depends.split(',', Qt::SkipEmptyParts))
        listed << d.trimmed().section(' ', 0, 0);
    for (const char* needed :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6", "libqt6printsupport6",
          "libqt6sql6", "qt6-qpa-plugins", "libqt6sql6-mysql", "libqt6sql6-odbc", "tdsodbc",
          "unixodbc", "libsodium23", "libqrencode4", "fonts-thai-tlwg-ttf"})
        EXPECT_TRUE(listed.contains(needed)) << needed << " not in: " << depends.toStdString();

    // -x only unpacks the files; it runs no install scripts and needs no root rights.
    const QString root = work.filePath("root");
    const Ran unpacked = run("dpkg-deb", {"-x", deb, root});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    for (const char* file :
         {"usr/bin/ZM", "usr/bin/zm-protect", "usr/lib/zm/ZM", "usr/lib/zm/zm-protect",
          "usr/share/applications/zm.desktop", "usr/share/icons/hicolor/256x256/apps/zm.png"})
        EXPECT_TRUE(QFileInfo::exists(root + "/" + file)) << file;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, otherwise an offscreen setting inherited from the test run could
    // hide that the program needs a display.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    const Ran version = run(root + "/usr/bin/ZM", {"--version"}, {}, env);
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    // The output holds stderr as well, so a stray warning next to the version text makes this
    // fail.
    EXPECT_EQ(version.output.trimmed(), zm::programVersionText());
}

} // namespace
