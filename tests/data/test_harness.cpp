// The private MariaDB of the test harness behaves as the program needs it.
#include "support/TestDatabases.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zmtest;

TEST(Harness, ServerSettingsMatchTheProgramsNeeds) {
    EXPECT_EQ(dbs().scalar(Db::Report, "select @@lower_case_table_names").toInt(), 1);
    EXPECT_EQ(dbs().scalar(Db::Report, "select @@character_set_server").toString(), "utf8mb4");
    EXPECT_TRUE(
        dbs().scalar(Db::Report, "select @@sql_mode").toString().contains("ONLY_FULL_GROUP_BY"));
}

// The suite runs on the users' clock, Thailand's (UTC+7 all year): the test
// programs and the server alike, so a date taken in UTC is seen.
TEST(Harness, ProgramsAndServerRunOnTheUsersClock) {
    EXPECT_EQ(qEnvironmentVariable("TZ"), "Asia/Bangkok");
    EXPECT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 7 * 3600);
    EXPECT_EQ(
        dbs().scalar(Db::Report, "select timestampdiff(minute, utc_timestamp(), now())").toInt(),
        7 * 60)
        << "the server's CURRENT_TIMESTAMP is not the users' local time";
}
