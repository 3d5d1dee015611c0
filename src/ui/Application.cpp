#include "ui/Application.h"

#include "ui/Dialogs.h"

#include <exception>

namespace zm {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showDefaultError(QString::fromUtf8(e.what()));
    } catch (...) {
        showDefaultError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace zm
