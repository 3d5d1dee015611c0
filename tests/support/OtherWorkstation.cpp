/*
 * Starts this test program again as a child process and names the role to play in its environment.
 * In the child, static registration adds a gtest test for the matching role, and the command-line
 * filter selects it. The outcome comes back as the exit code, the failure texts as merged output.
 */
#include "OtherWorkstation.h"

#include "ScriptedDialogs.h"
#include "data/DataModule.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace zmtest {
namespace {

const char* const kRoleVariable = "ZM_OTHER_WORKSTATION";
const char* const kArgumentVariable = "ZM_OTHER_WORKSTATION_ARGUMENT";

class RoleTest : public ::testing::Test {
public:
    explicit RoleTest(std::function<void()> work) : work_(std::move(work)) {}
    void TestBody() override { work_(); }

private:
    std::function<void()> work_;
};

} // namespace

OtherWorkstation::OtherWorkstation(const QString& role, const QString& argument) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoleVariable, role);
    env.insert(kArgumentVariable, argument);
    // The other workstation works on this program's databases through the
    // settings files in ZM_CONFIG_DIR; recording statements would make it set
    // up databases of its own at start (and its statements are this program's).
    env.remove(QStringLiteral("ZM_TSQL_RECORD"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has to match the suite and test name that registerOtherWorkstationRole uses, or
    // the child would not run the role's work.
    process_.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=OtherWorkstation." + role, "--gtest_brief=1"});
    process_.waitForStarted();
}

OtherWorkstation::~OtherWorkstation() {
    // A test that ends early would otherwise leave the child working on the shared databases
    // during later tests.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool OtherWorkstation::finish(int timeoutMs) {
    const bool ended = process_.waitForFinished(timeoutMs);
    // After a time-out this is what was written so far, and the child runs on until the destructor
    // kills it.
    output_ = QString::fromUtf8(process_.readAll());
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString otherWorkstationArgument() {
    return qEnvironmentVariable(kArgumentVariable);
}

void runOtherWorkstationRounds(int rounds, const std::function<void(int round)>& round,
                               const std::function<bool(const QString& text)>& expectedBox,
                               const std::function<void(zm::DataModule&)>& open) {
    ScriptedDialogs dialogs;
    dialogs.allowAny(zm::Yes);
    zm::DataModule module;
    zm::dataModule = &module;
    if (open) {
        open(module);
    } else {
        module.openReportDatabase();
        module.readPlantSettings();
        module.readErpSettings();
    }
    for (int i = 1; i <= rounds; ++i)
        round(i);
    // Checked once after the last round, so an unexpected box does not stop the rounds. The
    // failure makes the child's exit code non-zero, which finish() reports as false.
    EXPECT_EQ(dialogs.textsOtherThan(expectedBox), QStringList());
    zm::dataModule = nullptr;
}

// The role macro calls this from a static initialiser, so the test exists before gtest starts
// running tests.
bool registerOtherWorkstationRole(const char* role, const char* file, int line,
                                  std::function<void()> work) {
    // Only the process started for this role sees the role's work at all.
    if (qEnvironmentVariable(kRoleVariable) != QLatin1String(role))
        return false;
    ::testing::RegisterTest(
        "OtherWorkstation", role, nullptr, nullptr, file, line,
        [work = std::move(work)]() -> ::testing::Test* { return new RoleTest(work); });
    return true;
}

} // namespace zmtest
