#include "DataModuleFixture.h"

#include "ui/BusyPointer.h"

namespace zmtest {

void DataModuleTest::SetUp() {
    dbs().writeSettingsFiles();
    dialogs = std::make_unique<ScriptedDialogs>();
    module = std::make_unique<zm::TDBModule>();
    zm::DBModule = module.get();
}

void DataModuleTest::TearDown() {
    module.reset();
    zm::BusyPointer::reset();
    dialogs.reset();
}

void DataModuleTest::connectAll() {
    module->DataModuleCreate();
    module->Read_INIFile();
    module->Read_VaskelINIFile();
}

} // namespace zmtest
