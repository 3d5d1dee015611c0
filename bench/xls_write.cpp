// Writing a large Excel 97-2003 export: 70,000 rows x 14 columns of text,
// numbers and dates, with our BIFF8 writer and, in the same run, with the npm
// package xlsx (SheetJS) writing BIFF8 from Node. Prints both times, their
// ratio and the peak memory of both processes.
//
//   bench_xls_write [rows]      (ZM_BENCH_KEEP=1 keeps the two files)
// The npm package is looked for in ZM_NODE_MODULES or in node/node_modules
// of the build directory (tools/zm installs it there).

#include "ui/xls/XlsWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long vmHwmKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The same values as row() in xls_write_node.js.
void bigRow(int r, QVariantList& v) {
    static const QStringList products = {QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)"),
                                         QStringLiteral("กิ๊ฟล๊อกลวดหนาม"),
                                         QStringLiteral("คอนกรีตผสมเสร็จ 240 ksc"),
                                         QStringLiteral("หิน 3/4"),
                                         QStringLiteral("ทราย"),
                                         QStringLiteral("Sikament F2"),
                                         QStringLiteral("Plastocrete 907")};
    v.clear();
    v << QStringLiteral("DK64-%1").arg(r, 6, 10, QLatin1Char('0'))
      << QDate(2020, 1, 1).addDays(r % 1500) << products[r % products.size()]
      << QStringLiteral("ลูกค้า %1 จำกัด").arg(r % 997) << (r % 41) * 0.25
      << (r % 7 == 3 ? QVariant() : QVariant(-((r * 37) % 100000) / 100.0)) << r
      << (r % 13) * 1000.125 << QString::number(r % 5) + QStringLiteral(" ksc")
      << QDateTime(QDate(2021, 1, 1).addDays(r % 365), QTime(r % 24, r % 60, 0))
      << double(r) * 1e6 + 0.5 << QStringLiteral("ล็อต %1").arg(r % 300) << -(r % 19)
      << QStringLiteral("หมายเหตุ %1").arg(r);
}

double mb(long kb) {
    return kb / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 70000;
    QTemporaryDir tmp;
    // ZM_BENCH_KEEP=1 keeps both files for a look at them.
    const bool keep = qEnvironmentVariableIsSet("ZM_BENCH_KEEP");
    tmp.setAutoRemove(!keep);
    const QString ours = tmp.filePath("zm.xls"), theirs = tmp.filePath("sheetjs.xls");

    const long baseKb = vmHwmKb();
    QElapsedTimer timer;
    timer.start();
    {
        zm::xls::XlsWriter w;
        QString error;
        if (!w.open(ours, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(ours), qPrintable(error));
            return 1;
        }
        QList<zm::xls::XlsColumn> columns;
        for (int c = 0; c < 14; ++c)
            columns.append({QStringLiteral("คอลัมน์ %1").arg(c + 1),
                            (c == 4 || c == 5 || c == 7) ? QStringLiteral("#,##0.00") : QString()});
        w.setColumns(columns);
        QVariantList values;
        values.reserve(14);
        for (int r = 0; r < rows; ++r) {
            bigRow(r, values);
            w.addRow(values);
        }
        if (!w.close(&error)) {
            std::fprintf(stderr, "writing failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    const double ourSeconds = timer.nsecsElapsed() / 1e9;
    const long ourKb = vmHwmKb();

    std::printf("rows %d x 14 columns\n", rows);
    std::printf("zm::xls::XlsWriter   %7.3f s (rows made and written)   peak %7.1f MB"
                " (process before writing %.1f MB)   file %.1f MB\n",
                ourSeconds, mb(ourKb), mb(baseKb), QFileInfo(ours).size() / 1048576.0);

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QString modules = qEnvironmentVariable("ZM_NODE_MODULES");
    if (modules.isEmpty())
        modules =
            QDir(QCoreApplication::applicationDirPath() + "/../node/node_modules").absolutePath();
    QString script = qEnvironmentVariable("ZM_BENCH_NODE_SCRIPT");
    if (script.isEmpty())
        script = QStringLiteral(ZM_SOURCE_DIR "/bench/xls_write_node.js");
    if (node.isEmpty() || !QFile::exists(modules + "/xlsx/package.json") ||
        !QFile::exists(script)) {
        std::printf("npm xlsx: not run (node %s, %s, %s)\n", node.isEmpty() ? "missing" : "found",
                    qPrintable(modules), qPrintable(script));
        return 2;
    }
    QProcess p;
    timer.restart();
    p.start(node, {script, modules, theirs, QString::number(rows)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::printf("npm xlsx failed: %s\n", p.readAllStandardError().constData());
        return 3;
    }
    const double nodeWall = timer.nsecsElapsed() / 1e9;
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
    const double dataSeconds = r.value("dataSeconds").toDouble();
    const double writeSeconds = r.value("writeSeconds").toDouble();
    const long nodeKb = long(r.value("peakKb").toDouble());
    std::printf("npm xlsx 0.18 (Node) %7.3f s (rows made and written; %.3f s making the rows,"
                " %.3f s sheet and file; process %.3f s)   peak %7.1f MB   file %.1f MB\n",
                dataSeconds + writeSeconds, dataSeconds, writeSeconds, nodeWall, mb(nodeKb),
                QFileInfo(theirs).size() / 1048576.0);
    std::printf("ratio: npm xlsx / ours = %.1fx in time (%.1fx counting only its sheet and file"
                " step), %.1fx in peak memory\n",
                (dataSeconds + writeSeconds) / ourSeconds, writeSeconds / ourSeconds,
                double(nodeKb) / double(ourKb));
    if (keep)
        std::printf("files kept: %s, %s\n", qPrintable(ours), qPrintable(theirs));
    return 0;
}
