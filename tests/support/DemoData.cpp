/*
 * Reloads the plant, ERP and report databases with demo data, then moves all three by one number
 * of days, so that their dates stay in step. The zmdb tool does the shifting, in one child process
 * per database. The settings file is a template whose placeholders are filled in here.
 */
#include "support/DemoData.h"

#include "support/TestDatabases.h"

#include <QDate>
#include <QFile>
#include <QProcess>

namespace zmtest {

QString sourceRoot() {
    return qEnvironmentVariable("ZM_SOURCE_ROOT", ZM_SOURCE_ROOT);
}

QString loadDemoForToday() {
    dbs().recreate();
    for (Db d : {Db::Plant, Db::Erp, Db::Report})
        dbs().loadDemoData(d);
    const QDate last = dbs().scalar(Db::Plant, "select max(Batch_Date) from BatchRecords").toDate();
    if (!last.isValid())
        return QStringLiteral("the demo has no batch days");
    // A last batch day three days ago gives 3; one in the future gives a negative shift.
    const qint64 days = last.daysTo(QDate::currentDate());
    for (Db d : {Db::Plant, Db::Erp, Db::Report}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(sourceRoot() + "/tools/zmdb",
                {"shift-dates", QString::fromLocal8Bit(ZM_TEST_DB_DIR), dbs().name(d),
                 QString::number(days)});
        // A time-out, crash or non-zero exit ends the loop, leaving the later databases unshifted.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return QStringLiteral("tools/zmdb shift-dates %1: %2")
                .arg(dbs().name(d), QString::fromUtf8(p.readAll()));
    }
    return {};
}

bool writeDemoSettings(const QString& outputDir) {
    QFile in(sourceRoot() + "/db/demo-ZM.ini");
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString ini = QString::fromUtf8(in.readAll());
    ini.replace("@DEMO_DIR@", outputDir)
        .replace("@SOURCE_ROOT@", sourceRoot())
        .replace("@CHAT_SINK@", "http://127.0.0.1:9");
    QFile f(dbs().configDir() + "/ZM.ini");
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ini.toUtf8()) >= 0;
}

} // namespace zmtest
