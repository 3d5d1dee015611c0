#pragma once
// The program's QApplication. A failure that no screen handler caught in its
// own words reaches notify() here and is shown in the application's default
// error display (a box with the failure's text); the program keeps running.

#include <QApplication>

namespace zm {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zm
