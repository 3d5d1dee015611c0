#pragma once

#include <memory>

namespace zm {

class ChatOutbox;
class DataModule;
class MainWindow;

// What start-up makes before the message loop, in its order: the chat
// outbox, the main window (shown, its login timer armed) and the data module
// with the report connection tried. Nothing here shows a box: what is wrong
// with the settings is told by the login timer, inside the message loop and
// before the login. Destroyed in the reverse order.
struct ProgramParts {
    ProgramParts();
    ~ProgramParts();
    ProgramParts(const ProgramParts&) = delete;
    ProgramParts& operator=(const ProgramParts&) = delete;

    std::unique_ptr<ChatOutbox> outbox;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DataModule> module;
};

// Start-up: the application, the program's parts, the message loop.
int runProgram(int argc, char** argv);

} // namespace zm
