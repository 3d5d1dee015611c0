// The private MariaDB of the test harness behaves as the program needs it.
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

using namespace zmtest;

TEST(Harness, ServerSettingsMatchTheProgramsNeeds) {
    EXPECT_EQ(dbs().scalar(Db::Report, "select @@lower_case_table_names").toInt(), 1);
    EXPECT_EQ(dbs().scalar(Db::Report, "select @@character_set_server").toString(), "utf8mb4");
    EXPECT_TRUE(dbs().scalar(Db::Report, "select @@sql_mode").toString().contains("ONLY_FULL_GROUP_BY"));
}
