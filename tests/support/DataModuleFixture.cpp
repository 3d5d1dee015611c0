/*
 * Gives each test new settings files, scripted dialogs and then a data module published as
 * zm::dataModule; teardown ends the module first, while its dialogs still exist.
 */
#include "DataModuleFixture.h"

#include "ui/BusyPointer.h"

namespace zmtest {

void DataModuleTest::SetUp() {
    dbs().writeSettingsFiles();
    dialogs = std::make_unique<ScriptedDialogs>();
    module = std::make_unique<zm::DataModule>();
    zm::dataModule = module.get();
}

void DataModuleTest::TearDown() {
    module.reset();
    zm::BusyPointer::reset();
    dialogs.reset();
}

void DataModuleTest::connectAll() {
    module->openReportDatabase();
    module->readPlantSettings();
    module->readErpSettings();
}

} // namespace zmtest
