// StartedAppTest: a fixture base for window tests: the program started against the default
// harness catalogue, with its main window at hand in f.
// Usage:
//   class NavigationTest : public StartedAppTest { };
//   TEST_F(NavigationTest, ...) { f->NextButton->Click(); }
#pragma once

#include "app/TMainForm.h"
#include "tests/app/support/AppHarness.h"

#include <gtest/gtest.h>

namespace qel::app::testing {

class StartedAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << ::testing::PrintToString(app.messageTexts());
        f = app.form();
    }
    AppHarness app;
    TMainForm* f = nullptr;
};

} // namespace qel::app::testing
