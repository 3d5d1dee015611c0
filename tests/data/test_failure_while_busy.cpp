// A database step a screen runs and reports itself: the busy pointer is on
// while it runs and off again however it ended, and what it threw comes back
// as the text the screen's box shows after its own prefix.
#include "data/DbError.h"
#include "data/FailureWhileBusy.h"
#include "ui/BusyPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

struct Case {
    const char* what;
    std::function<void()> step;
    std::optional<QString> failure;
};

TEST(FailureWhileBusy, BusyOnlyWhileTheStepRunsAndItsFailureTold) {
    const Case cases[] = {
        {"ran through", [] {}, std::nullopt},
        {"database error", [] { throw zm::DbError(QStringLiteral("ไม่พบสินค้ารหัส A-1 แล้ว")); },
         QStringLiteral("ไม่พบสินค้ารหัส A-1 แล้ว")},
        {"other failure", [] { throw std::runtime_error(QStringLiteral("อ่านไม่ได้").toStdString()); },
         QStringLiteral("อ่านไม่ได้")},
        {"empty text", [] { throw zm::DbError(QString()); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(zm::BusyPointer::isBusy());
        bool busyInside = false;
        const std::optional<QString> failure = zm::failureWhileBusy([&] {
            busyInside = zm::BusyPointer::isBusy();
            c.step();
        });
        EXPECT_TRUE(busyInside);
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        EXPECT_EQ(failure, c.failure);
    }
}

} // namespace
