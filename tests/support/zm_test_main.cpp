// The main() of every test program: a real QApplication (on the offscreen
// platform under CTest), then GoogleTest. The program's databases are dropped
// at the end when it created any.
#include "ScriptedDialogs.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include "data/ResultWatch.h"
#include "data/StatementRecorder.h"
#include "ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zmtest {
bool databasesUsed();
}

namespace {

// Names the test during which the result watch saw a violation; main() fails
// the program on it after the last test.
class ViolationsPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        before_ = zm::ResultWatch::violations().size();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const QStringList all = zm::ResultWatch::violations();
        if (all.size() > before_)
            fprintf(stderr,
                    "[ VIOLATION] %s.%s: %d statements SQL Server would refuse or run as "
                    "a cursor\n",
                    test.test_suite_name(), test.name(), int(all.size() - before_));
    }
    qsizetype before_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program keeps in the user's config folder (grid layouts, the
    // preview's zoom, the chat outbox) goes to a folder of this run, never
    // into the real one, and no earlier run's layout changes a test.
    QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    zm::Application app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    ::testing::InitGoogleTest(&argc, argv);
    // ZM_TSQL_RECORD names a file for the SQL Server text of every statement
    // sent to the plant and ERP databases (tests/tools/check_tsql.py parses it).
    const QString record = qEnvironmentVariable("ZM_TSQL_RECORD");
    if (!record.isEmpty()) {
        QFile::remove(record);
        zm::StatementRecorder::start(
            {zmtest::dbs().name(zmtest::Db::Plant), zmtest::dbs().name(zmtest::Db::Erp)});
    }
    // Every program runs its plant and ERP statements as a SQL Server
    // connection would take them: one result at a time, forward only.
    using zmtest::Db;
    using zmtest::TestDatabases;
    zm::ResultWatch::start(
        {TestDatabases::nameBeforeUse(Db::Plant), TestDatabases::nameBeforeUse(Db::Erp)});
    ::testing::UnitTest::GetInstance()->listeners().Append(new ViolationsPerTest);
    int rc = RUN_ALL_TESTS();
    zm::ResultWatch::stop();
    const QStringList violations = zm::ResultWatch::violations();
    if (!violations.isEmpty()) {
        fprintf(stderr, "%d statements SQL Server would refuse or run as a cursor:\n%s\n",
                int(violations.size()), qPrintable(violations.join('\n')));
        rc = 1;
    }
    if (!record.isEmpty() && !zm::StatementRecorder::writeTo(record)) {
        fprintf(stderr, "cannot write %s\n", qPrintable(record));
        rc = 1;
    }
    if (zmtest::databasesUsed())
        zmtest::dbs().dropAll();
    return rc;
}
