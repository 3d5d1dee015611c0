// The timer of a grid's work in slices, held back until a fresh load is painted.

#include "SliceTimer.h"

namespace zm {

SliceTimer::SliceTimer(QObject* parent, std::function<void()> slice) : QObject(parent) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, std::move(slice));
}

void SliceTimer::start() {
    if (held_)
        pending_ = true;
    else
        timer_.start();
}

void SliceTimer::stop() {
    pending_ = false;
    timer_.stop();
}

void SliceTimer::hold(bool held) {
    held_ = held;
    if (held && timer_.isActive()) {
        timer_.stop();
        pending_ = true;
    } else if (!held && pending_) {
        pending_ = false;
        timer_.start();
    }
}

} // namespace zm
