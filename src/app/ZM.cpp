#include "app/ZM.h"

#include <QApplication>
#include <QMainWindow>

namespace zm {

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZM");
    QMainWindow w;
    w.setWindowTitle("ZM");
    w.showMaximized();
    return app.exec();
}

} // namespace zm
