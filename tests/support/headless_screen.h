// The set-up of the screen tests: a headless console (no terminal, keys from
// the script) on a freshly set-up colour text page, and the fixture that adds
// a temporary directory of its own as the current directory.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace headless {

void StartScreen();

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartScreen(); }
  testdir::Scope dir;
};

}  // namespace headless
