#pragma once
// Another workstation holding a named lock: a session of its own on one of
// the test databases takes the lock and keeps it until this object ends (its
// session closes, which lets the lock go). Meanwhile a posting waits for a
// named lock only waitSeconds, so a test sees the wait run out in a second
// instead of half a minute.

#include "support/TestDatabases.h"

#include "data/Posting.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace zmtest {

class HeldNamedLock {
public:
    HeldNamedLock(Db db, const QString& name, int waitSeconds = 1)
        : connectionName_("held-lock-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase other =
            QSqlDatabase::cloneDatabase(TestDatabases::instance().connection(db), connectionName_);
        EXPECT_TRUE(other.open());
        QSqlQuery q(other);
        q.prepare("select get_lock(?, 0)");
        q.addBindValue(name);
        held_ = q.exec() && q.next() && q.value(0).toInt() == 1;
        EXPECT_TRUE(held_) << "the other workstation did not get the lock";
        zm::Posting::setLockWaitSecondsForTests(waitSeconds);
    }
    ~HeldNamedLock() { release(); }
    HeldNamedLock(const HeldNamedLock&) = delete;
    HeldNamedLock& operator=(const HeldNamedLock&) = delete;

    bool held() const { return held_; }

    // The other workstation is done: its session ends, and the wait is the
    // program's again.
    void release() {
        if (connectionName_.isEmpty())
            return;
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
        connectionName_.clear();
        held_ = false;
        zm::Posting::setLockWaitSecondsForTests(zm::Posting::kLockWaitSeconds);
    }

private:
    QString connectionName_;
    bool held_ = false;
};

} // namespace zmtest
