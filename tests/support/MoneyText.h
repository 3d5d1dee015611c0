#pragma once
// Exact amounts written as text in test tables ("1234.5000", "-0.0001"). A
// text that is not a plain decimal number fails the test that wrote it.

#include "core/Money.h"

#include <gtest/gtest.h>

#include <QString>

namespace zmtest {

inline zm::Money money(const char* text) {
    bool ok = false;
    const zm::Money value = zm::Money::parse(QString::fromUtf8(text), &ok);
    EXPECT_TRUE(ok) << "not a plain decimal number: " << text;
    return value;
}

} // namespace zmtest
