#pragma once
// A data module on the test program's fresh databases, with scripted dialogs.
// Tests that need the program's connections derive their fixture from this.

#include "ScriptedDialogs.h"
#include "TestDatabases.h"
#include "data/DataModule.h"

#include <gtest/gtest.h>

#include <memory>

namespace zmtest {

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Applies the plant and ERP settings files and opens the report connection,
    // as start-up and login do.
    void connectAll();

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<zm::DataModule> module;
};

} // namespace zmtest
