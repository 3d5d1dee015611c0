#pragma once
// What the product, formula and QR label windows share: the placement in the
// middle of the screen when they first show.

#include <functional>

class QWidget;

namespace zm {

// Moves a top-level window to the middle of the screen it is on (the
// primary screen when it is on none yet).
void centreOnScreen(QWidget* window);

// Centres window on its screen when it shows the first time, after its own
// show handling (a dialog's placement over its parent, which decides the
// screen), and after firstShown, when given, has run. Later shows leave the
// window where the user put it.
void centreOnFirstShow(QWidget* window, std::function<void()> firstShown = {});

} // namespace zm
