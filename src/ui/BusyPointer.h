#pragma once
// The application-wide busy (hourglass) pointer. It is a state, not a stack:
// set() shows it, reset() brings the normal pointer back, however many set()
// calls came before.

namespace zm {

class BusyPointer {
public:
    static void set();
    static void reset();
    static bool isBusy();
};

// Shows the normal pointer for its lifetime (while a box waits for the user)
// and puts the busy pointer back afterwards if it was on.
class BusyPointerPause {
public:
    BusyPointerPause();
    ~BusyPointerPause();
    BusyPointerPause(const BusyPointerPause&) = delete;
    BusyPointerPause& operator=(const BusyPointerPause&) = delete;

private:
    bool wasBusy_;
};

// Busy for a scope: set on entry, reset on every way out.
class BusyScope {
public:
    BusyScope() { BusyPointer::set(); }
    ~BusyScope() { BusyPointer::reset(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace zm
