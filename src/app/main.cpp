// ZM: program entry.
#include "app/Program.h"
#include "app/Version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before any window system is touched, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", zm::programVersionText().toUtf8().constData());
            return 0;
        }
    }
    return zm::runProgram(argc, argv);
}
