// zm-tour OUTDIR: every screen of the program on the databases of the
// settings files in ZM_CONFIG_DIR, photographed into OUTDIR (see Tour.h).
// Runs on Qt's offscreen platform, so it needs no display (on Windows on the
// desktop, see main). The labels print into OUTDIR/labels.pdf whatever ZM.ini
// names.

#include "data/IniFile.h"
#include "tour/Tour.h"
#include "ui/Application.h"
#include "ui/QtTranslation.h"
#include "ui/report/Report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "zm-tour: %s\n", text.toLocal8Bit().constData());
    return 1;
}

#ifndef Q_OS_WIN
// A screen large enough for the maximised screens.
bool useOffscreenScreen(const QTemporaryDir& scratch) {
    const QString config = scratch.filePath(QStringLiteral("offscreen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(R"({"screens": [{"name": "tour", "x": 0, "y": 0, "width": 1440, "height": 900,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return true;
}
#endif

// The settings of ZM_CONFIG_DIR, copied, with the label printer a PDF file.
bool tourSettings(const QString& from, const QString& to, const QString& labelsPdf) {
    const QDir source(from);
    const QStringList files = source.entryList({QStringLiteral("*.ini")}, QDir::Files);
    if (files.isEmpty())
        return false;
    for (const QString& f : files)
        if (!QFile::copy(source.filePath(f), to + '/' + f))
            return false;
    zm::IniFile ini(to + QStringLiteral("/ZM.ini"));
    ini.load();
    ini.setValue(QStringLiteral("INSTALLATION"), QStringLiteral("LabelPrinterName"), labelsPdf);
    ini.save();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zm-tour OUTDIR  (settings files from ZM_CONFIG_DIR)\n");
        return 2;
    }
    const QString outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString configDir = qEnvironmentVariable("ZM_CONFIG_DIR");
    if (configDir.isEmpty())
        return fail(QStringLiteral("ZM_CONFIG_DIR must name the folder of the settings files"));
    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot make ") + outDir);

    QTemporaryDir scratch;
#ifdef Q_OS_WIN
    // Windows' own platform, as the program draws there (its fonts, its
    // style): the desktop must be at least 1440x900 for the maximised screens.
    if (!scratch.isValid())
#else
    if (!scratch.isValid() || !useOffscreenScreen(scratch))
#endif
        return fail(QStringLiteral("no temporary folder"));
    const QString settings = scratch.filePath(QStringLiteral("config"));
    QDir().mkpath(settings);
    if (!tourSettings(configDir, settings, outDir + QStringLiteral("/labels.pdf")))
        return fail(QStringLiteral("no settings files in ") + configDir);
    qputenv("ZM_CONFIG_DIR", QFile::encodeName(settings));

    zm::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZM"));
    zm::report::installThaiFontFallbacks();
    // Qt's own buttons and dialogs in Thai, as the program shows them.
    zm::installQtThaiTexts();

    QElapsedTimer clock;
    clock.start();
    zm::Tour::Options options;
    options.outputDir = outDir;
    zm::Tour tour(options);
    const bool ok = tour.run();
    for (const QString& p : tour.problems())
        std::fprintf(stderr, "zm-tour: %s\n", p.toUtf8().constData());
    std::printf("zm-tour: %lld files in %s in %.1f s\n", (long long)tour.files().size(),
                outDir.toUtf8().constData(), clock.elapsed() / 1000.0);
    return ok ? 0 : 1;
}
