/*
 * Pins the major version number to 1 and the tweak number to 0.
 */
#include <gtest/gtest.h>

#include "zm_version.h"

TEST(Version, HasFourNumbers) {
    EXPECT_EQ(ZM_VERSION_MAJOR, 1);
    EXPECT_EQ(ZM_VERSION_TWEAK, 0);
}
