#pragma once
// The guarded opening of the receipt screens from the ribbon: a failure while
// creating or showing the screen is shown in an error box (OK) with the
// failure's text, and the ribbon stays usable.

#include <QWidget>

#include <functional>

namespace zm {

// Runs create, shows the window it made and returns it; on a failure shows
// the error and returns nullptr (a window already made is freed).
QWidget* openGuarded(const std::function<QWidget*()>& create);

} // namespace zm
