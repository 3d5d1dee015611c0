#pragma once
// The main window: the ribbon of commands and the login timer that shows the
// version and runs the login once the message loop is going.

#include "app/MainCommands.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QTimer;
class QToolButton;

namespace zm {

class ChatOutbox;
class Ribbon;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    Ribbon* ribbon;
    // Armed at creation with 500 ms; fires once.
    QTimer* loginTimer;

    // The command's action (shared by its buttons and menu entries).
    QAction* commandAction(MainCommandId id) const { return actions_.value(id); }
    // Opens the command's screen (what pressing its button does).
    void openCommand(MainCommandId id);

    // The status bar tells how many chat announcements wait and the last
    // failure to deliver one, or a damaged outbox file (until the list was
    // opened), without a box; either opens the outbox's list.
    // Made with the program's outbox (zm::chatOutbox) when there is one.
    void attachChatOutbox(ChatOutbox* outbox);
    // The list of waiting announcements (ChatOutboxDialog), modal.
    void openChatOutbox();
    QToolButton* chatOutboxButton;
    QToolButton* chatNoticeButton;

    // Stops the timer for good, shows the version as caption and in the data
    // module's appVersion, tells what keeps the databases from being used
    // (offering their settings), and then runs the login dialog modally.
    void runLogin();

signals:
    // The login dialog or the closing of this window ends the program.
    void endProgramRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRibbon();
    QToolButton* commandButton(MainCommandId id);

    void showChatWaiting(int count);
    void showChatFailure(const QString& text);
    void showChatDamage(const QString& text);

    QHash<MainCommandId, QAction*> actions_;
    QPointer<ChatOutbox> chatOutbox_;
    bool chatDamageShown_ = false; // the notice tells a damaged file: kept until the list opens
};

} // namespace zm
