#pragma once
// The timer of work a grid does in slices while it stays usable (reading a
// long list for the find box, counting its footer's sums). It can be held:
// a fresh load is painted first and its slices run after, so the rows appear
// as fast as in a bare view.

#include <QObject>
#include <QTimer>

#include <functional>

namespace zm {

class SliceTimer : public QObject {
public:
    SliceTimer(QObject* parent, std::function<void()> slice);
    // Slices run from the next pass of the event loop, or once released.
    void start();
    void stop();
    // Running, or waiting to be released.
    bool isActive() const { return timer_.isActive() || pending_; }
    void hold(bool held);

private:
    QTimer timer_;
    bool held_ = false;
    bool pending_ = false;
};

} // namespace zm
