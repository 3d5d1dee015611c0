// zm-protect: reads a password on standard input and prints its protected
// form for a settings file, so scripts never write a password in the clear.
#include "data/PasswordProtection.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const QString plain = in.readLine();
    try {
        QTextStream(stdout) << zm::PasswordProtection::protect(plain) << "\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zm-protect: %s\n", e.what());
        return 1;
    }
    return 0;
}
