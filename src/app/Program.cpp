#include "app/Program.h"

#include "app/MainWindow.h"
#include "data/ChatOutbox.h"
#include "data/DataModule.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/QtTranslation.h"
#include "ui/report/Report.h"

#include <QGuiApplication>
#include <QScreen>

namespace zm {

ProgramParts::ProgramParts() {
    // Chat announcements wait in the user's outbox until delivered; the main
    // window shows how many.
    outbox = std::make_unique<ChatOutbox>(ChatOutbox::defaultStorePath());
    chatOutbox = outbox.get();

    window = std::make_unique<MainWindow>();
    // Without a window manager (a bare X server) "maximised" is only a wish;
    // the screen's working area makes it so anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    QObject::connect(window.get(), &MainWindow::endProgramRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    module = std::make_unique<DataModule>();
    dataModule = module.get();
    // Each user's grid columns are kept under the user who logged in.
    DataGrid::setLayoutUser([] { return dataModule ? dataModule->userName : QString(); });
    // A box here would run its own event loop, in which the login timer
    // fires and puts the login over it: the reason is kept for the timer,
    // which tells it before the login.
    dataModule->tryOpenReportDatabase();
    // What an earlier run could not deliver goes out now.
    startChatOutbox(dataModule->reportConnection);
}

ProgramParts::~ProgramParts() {
    // Screens go before the connections their queries run on.
    window.reset();
    if (chatOutbox == outbox.get())
        chatOutbox = nullptr;
    outbox.reset();
    if (dataModule == module.get())
        dataModule = nullptr;
    module.reset();
}

int runProgram(int argc, char** argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZM"));
    // Qt's buttons and dialogs speak Thai like the rest of the program.
    installQtThaiTexts();
    // Screens and reports ask for the Windows Thai fonts by name.
    report::installThaiFontFallbacks();

    {
        ProgramParts parts;
        app.exec();
    }
    return 0;
}

} // namespace zm
