#pragma once
// A second workstation for tests of saves at the same moment: this test
// program started again as a process of its own, on the same databases (the
// settings files of ZM_CONFIG_DIR), running only the work registered under
// a role. The child process never makes databases of its own.
//
//   // in the test file, at namespace scope:
//   ZMTEST_OTHER_WORKSTATION_ROLE(receipts) { ...20 saves through real windows... }
//   // in the test:
//   OtherWorkstation other("receipts");
//   ... the same work here ...
//   EXPECT_TRUE(other.finish()) << other.output().toStdString();

#include <QProcess>
#include <QString>

#include <functional>

namespace zm {
class DataModule;
}

namespace zmtest {

class OtherWorkstation {
public:
    // Starts the other workstation on role, with extra text it reads as
    // otherWorkstationArgument().
    explicit OtherWorkstation(const QString& role, const QString& argument = QString());
    ~OtherWorkstation();
    // Waits for it to end; true when its role's work succeeded.
    bool finish(int timeoutMs = 120000);
    // What it wrote (its failures).
    QString output() const { return output_; }

private:
    QProcess process_;
    QString output_;
};

// In the other workstation: the argument its starter gave.
QString otherWorkstationArgument();

// In the other workstation: a data module of its own (opened by open; by
// default on the plant, ERP and report databases), every box answered Yes,
// and round(1) .. round(rounds). A box that expectedBox does not accept fails
// the role.
void runOtherWorkstationRounds(int rounds, const std::function<void(int round)>& round,
                               const std::function<bool(const QString& text)>& expectedBox,
                               const std::function<void(zm::DataModule&)>& open = {});

// Registers the work of a role; run only in a process started as that role.
bool registerOtherWorkstationRole(const char* role, const char* file, int line,
                                  std::function<void()> work);

} // namespace zmtest

#define ZMTEST_OTHER_WORKSTATION_ROLE(role)                                                        \
    static void otherWorkstation_##role();                                                         \
    [[maybe_unused]] static const bool otherWorkstationRegistered_##role =                         \
        zmtest::registerOtherWorkstationRole(#role, __FILE__, __LINE__, otherWorkstation_##role);  \
    static void otherWorkstation_##role()
