#pragma once
// The way a screen runs a database step it reports itself: the busy pointer
// for the step alone (it is off again before any box shows), and what went
// wrong as the text the box shows after the screen's own prefix.

#include <QString>

#include <functional>
#include <optional>

namespace zm {

// Runs work with the busy pointer on. The text of what it threw (errorText),
// or none when it ran through.
std::optional<QString> failureWhileBusy(const std::function<void()>& work);

} // namespace zm
