// ZM: program entry.
#include "app/ZM.h"

int main(int argc, char** argv) { return zm::runProgram(argc, argv); }
