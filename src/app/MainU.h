#pragma once
// The main window (MainForm): the ribbon of commands and the start timer
// that shows the version and runs the login once the message loop is going.

#include "app/MainCommands.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QTimer;
class QToolButton;

namespace zm {

class Ribbon;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    Ribbon* dxRibbon1;
    // Armed at creation with 500 ms; fires once.
    QTimer* StartTimer;

    // The command's action (shared by its buttons and menu entries).
    QAction* commandAction(MainCommandId id) const { return actions_.value(id); }
    // Opens the command's screen (what pressing its button does).
    void openCommand(MainCommandId id);

    // Stops the timer for good, shows the version as caption and in
    // app_version, and runs the login dialog modally.
    void StartTimerTimer();

signals:
    // The login dialog or the closing of this window ends the program.
    void endProgramRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRibbon();
    QToolButton* commandButton(MainCommandId id);

    QHash<MainCommandId, QAction*> actions_;
};

// The one main window, set by start-up.
extern TMainForm* MainForm;

} // namespace zm
