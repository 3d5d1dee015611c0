#pragma once
// The one way the program talks to the user in a box: messages, confirmations,
// input boxes and the save-file dialog. Production shows Qt dialogs; tests
// install a scripted implementation that records every prompt and answers it.

#include <QString>

class QWidget;

namespace zm {

enum class MsgKind {
    Plain,        // a message without an icon
    Information,
    Warning,
    Error,
    Confirmation, // a question
};

enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
};
using Buttons = int;

struct InputAnswer {
    bool accepted = false;
    QString text;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows text with the kind's icon and the given buttons; returns the
    // button pressed (Cancel or No when the box was closed otherwise).
    virtual Button message(MsgKind kind, const QString& text, Buttons buttons) = 0;

    // An input box with a caption, a prompt and a default value.
    virtual InputAnswer input(const QString& caption, const QString& prompt,
                              const QString& defaultText) = 0;

    // A save-file dialog; an empty result means the user cancelled.
    virtual QString saveFileName(const QString& title, const QString& startDir,
                                 const QString& filter, const QString& defaultSuffix) = 0;

    // The implementation in use; the Qt one unless a test installed another.
    static Dialogs& current();
    // Installs d (not owned); nullptr goes back to the Qt dialogs.
    static void install(Dialogs* d);
};

// Short forms used everywhere.
inline void showError(const QString& text) { Dialogs::current().message(MsgKind::Error, text, Ok); }
inline void showWarning(const QString& text) { Dialogs::current().message(MsgKind::Warning, text, Ok); }
inline void showInfo(const QString& text) { Dialogs::current().message(MsgKind::Information, text, Ok); }
inline void showPlain(const QString& text) { Dialogs::current().message(MsgKind::Plain, text, Ok); }
// A Yes/No question; true only on Yes.
inline bool askYesNo(const QString& text) {
    return Dialogs::current().message(MsgKind::Confirmation, text, Yes | No) == Yes;
}

// The application's default error display: a box with the failure's text.
// Screens hand failures that they do not report in their own words to it.
void showDefaultError(const QString& text);

} // namespace zm
