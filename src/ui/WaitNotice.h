#pragma once
// A notice that says what the program waits for while it cannot answer: a
// save held up by another workstation's lock. It stands over the active
// window and is painted at once with repaint(), because no event loop may
// run while a save is open (another window's click or a timer would run
// inside its transactions). It goes away when the notice is destroyed.

#include <QPointer>
#include <QString>

class QLabel;

namespace zm {

class WaitNotice {
public:
    explicit WaitNotice(const QString& text);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    // The label shown (objectName "WaitNotice"); null when no window was
    // there to show it over.
    QLabel* label() const;

private:
    QPointer<QLabel> label_;
};

} // namespace zm
