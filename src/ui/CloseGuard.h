#pragma once
// Nothing a user pulled or edited is thrown away without a question. A screen
// that can hold unsaved work implements UnsavedWork; its closeEvent (or a
// dialog's reject) asks mayDiscardWork() before it lets the screen go, and
// the main window asks every open screen in turn before the program ends.
// A screen with nothing unsaved closes without a word.

#include <QString>
#include <QVariantList>

#include <optional>

class QCloseEvent;
class QWidget;

namespace zm {

class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    // True while the screen holds lines or edits that are not stored.
    virtual bool hasUnsavedWork() const = 0;
};

// The values of a form's input fields as the user can change them (text
// fields that take typing, drop-downs, date and number fields, tick boxes,
// multi-line texts; not the find boxes and cell editors of its grids), to
// tell later whether any of them changed.
class FieldSnapshot {
public:
    // Remembers what form's fields hold now (after loading a record).
    void take(const QWidget& form);
    // True when a snapshot was taken and a field holds something else now.
    bool differsFrom(const QWidget& form) const;

private:
    std::optional<QVariantList> values_;
};

// The question asked before a screen's unsaved work is thrown away.
QString discardWorkQuestion(const QString& screenTitle);

// True when screen may close: it holds no unsaved work, or the user answered
// Yes to discardWorkQuestion(). A widget that is no UnsavedWork may always close.
bool mayDiscardWork(const QWidget& screen);

// For a closeEvent: ignores the event and returns false when the user keeps
// the screen.
bool acceptCloseOfWork(const QWidget& screen, QCloseEvent* event);

// Closes every open window but except, each asking about its own unsaved
// work; false as soon as one stays open (the user kept it), so the caller
// does not end the program.
bool closeScreensWithWork(const QWidget* except);

} // namespace zm
