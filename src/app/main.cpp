// ZM: program entry.
#include "app/Program.h"

int main(int argc, char** argv) {
    return zm::runProgram(argc, argv);
}
