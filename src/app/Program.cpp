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

#include <memory>

namespace zm {

int runProgram(int argc, char** argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZM"));
    // Qt's buttons and dialogs speak Thai like the rest of the program.
    installQtThaiTexts();
    // Screens and reports ask for the Windows Thai fonts by name.
    report::installThaiFontFallbacks();

    // Chat announcements wait in the user's outbox until delivered; the main
    // window shows how many.
    auto outbox = std::make_unique<ChatOutbox>(ChatOutbox::defaultStorePath());
    chatOutbox = outbox.get();

    auto window = std::make_unique<MainWindow>();
    // Without a window manager (a bare X server) "maximised" is only a wish;
    // the screen's working area makes it so anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    QObject::connect(window.get(), &MainWindow::endProgramRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    auto module = std::make_unique<DataModule>();
    dataModule = module.get();
    // Each user's grid columns are kept under the user who logged in.
    DataGrid::setLayoutUser([] { return dataModule ? dataModule->userName : QString(); });
    dataModule->openReportDatabase();
    // What an earlier run could not deliver goes out now.
    startChatOutbox(dataModule->reportConnection);

    app.exec();

    // Screens go before the connections their queries run on.
    window.reset();
    outbox.reset();
    dataModule = nullptr;
    module.reset();
    return 0;
}

} // namespace zm
