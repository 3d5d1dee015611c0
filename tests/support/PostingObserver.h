#pragma once
// Tests that watch a save from inside (zm::Posting's observer): the observer
// taken off after every test of a fixture, and other work delivered through
// the event loop while a save runs, as another window's click or a timer's
// refresh would arrive in the middle of it.
//
//   zmtest::DuringNextPosting during({{other, [&] { other->saveButton->click(); }},
//                                     {other, [&] { refreshed = ...; }}});
//   saving->saveButton->click();
//   during.stop();
//   ASSERT_TRUE(during.delivered());

#include "data/Posting.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QTimer>

#include <cstring>
#include <functional>

namespace zmtest {

// A fixture whose tests set a posting observer: it is taken off before the
// fixture's own tear-down, also when a test ends early.
template <class Fixture> class ResetsPostingObserver : public Fixture {
protected:
    void TearDown() override {
        zm::Posting::setObserver(nullptr);
        Fixture::TearDown();
    }
};

// At the first step of the next posting, queues each piece of work on the
// event loop (in its context object) and lets the loop run them, once.
class DuringNextPosting {
public:
    struct Work {
        QObject* context;
        std::function<void()> run;
    };

    explicit DuringNextPosting(QList<Work> work) : work_(std::move(work)) {
        zm::Posting::setObserver([this](const char* where, zm::Posting&) {
            if (delivered_ || std::strcmp(where, "step") != 0)
                return;
            delivered_ = true;
            for (const Work& w : work_)
                QTimer::singleShot(0, w.context, w.run);
            QCoreApplication::processEvents();
        });
    }
    ~DuringNextPosting() { stop(); }
    DuringNextPosting(const DuringNextPosting&) = delete;
    DuringNextPosting& operator=(const DuringNextPosting&) = delete;

    // Takes the observer off.
    void stop() { zm::Posting::setObserver(nullptr); }
    // Whether the work was queued during a posting.
    bool delivered() const { return delivered_; }

private:
    QList<Work> work_;
    bool delivered_ = false;
};

} // namespace zmtest
