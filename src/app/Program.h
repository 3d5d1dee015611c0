#pragma once

namespace zm {
// Start-up: the application, the main window, the data module, the message loop.
int runProgram(int argc, char** argv);
} // namespace zm
