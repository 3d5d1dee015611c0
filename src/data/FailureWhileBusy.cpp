/*
 * Runs the work under a BusyScope and returns a std::exception as text; anything else thrown
 * passes through.
 */
#include "data/FailureWhileBusy.h"

#include "data/DbError.h"
#include "ui/BusyPointer.h"

#include <exception>

namespace zm {

std::optional<QString> failureWhileBusy(const std::function<void()>& work) {
    BusyScope busy;
    try {
        work();
    } catch (const std::exception& e) {
        return errorText(e);
    }
    return std::nullopt;
}

} // namespace zm
