// The main() of every test program: a real QApplication (on the offscreen
// platform under CTest), then GoogleTest. The program's databases are dropped
// at the end when it created any.
#include "ScriptedDialogs.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include "ui/Application.h"

#include <QApplication>
#include <QFileInfo>

namespace zmtest {
bool databasesUsed();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    zm::Application app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (zmtest::databasesUsed()) zmtest::dbs().dropAll();
    return rc;
}
