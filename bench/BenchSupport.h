#pragma once
// What the benchmark programs share: the private MariaDB of tools/zmdb, a
// failure that ends the run, peak memory, and dialogs that answer at once.

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace zm::bench {

// The source tree this benchmark was built from.
inline QString sourceRoot() {
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absolutePath() + "/..";
}

// Runs before a failing run ends (for example to stop the server it started).
inline std::function<void()>& cleanupOnFailure() {
    static std::function<void()> cleanup;
    return cleanup;
}

[[noreturn]] inline void fail(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(text));
    if (cleanupOnFailure())
        cleanupOnFailure()();
    std::exit(1);
}

// tools/zmdb with its arguments; a failure ends the run.
inline void zmdb(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sourceRoot() + "/tools/zmdb", args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        fail("tools/zmdb " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()));
}

// A file's text without surrounding blanks (the server folder's port, user
// and password files).
inline QString readTrimmed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read " + path);
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The peak resident memory of this process so far, in kilobytes (-1 if unknown).
inline long vmHwmKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}
inline double milliseconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Every box is answered at once (Yes to a question, OK otherwise) and
// printed, so a failure shows; input boxes keep their defaults; the save
// dialog answers with savePath.
class AnsweringDialogs final : public Dialogs {
public:
    QStringList texts;
    QString savePath;
    bool acceptInput = false;

    Button message(MsgKind, const QString& text, Buttons buttons) override {
        texts << text;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return (buttons & Yes) ? Yes : Ok;
    }
    InputAnswer input(const QString&, const QString&, const QString& d) override {
        return {acceptInput, d};
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return savePath;
    }
};

} // namespace zm::bench
