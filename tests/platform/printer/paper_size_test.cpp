// The paper size from PAPERSIZE, the locale and the system's paper file.
#include <gtest/gtest.h>

#include "platform/printer/paper_size.h"
#include "tests/support/printer_test_util.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace printer_test;
using printer_port::Paper;
using printer_port::PaperFromEnvironment;

class PaperSize : public testing::Test {
 protected:
  testdir::Folder dir;
  testenv::Guard env;
  void SetUp() override {
    for (const char* name : {"PAPERSIZE", "LC_ALL", "LC_PAPER", "LANG"}) env.Set(name, std::nullopt);
  }
};

TEST_F(PaperSize, PapersizeVariableComesFirst) {
  WriteFile(dir / "papersize", "letter\n");
  env.Set("PAPERSIZE", "A4");
  EXPECT_EQ(PaperFromEnvironment(dir / "papersize"), Paper::A4);
  env.Set("PAPERSIZE", "letter");
  WriteFile(dir / "papersize", "a4\n");
  EXPECT_EQ(PaperFromEnvironment(dir / "papersize"), Paper::Letter);
}

TEST_F(PaperSize, PaperFileUnderTheCLocale) {
  env.Set("LC_ALL", "C");
  WriteFile(dir / "papersize", "# the system's paper\na4\n");
  EXPECT_EQ(PaperFromEnvironment(dir / "papersize"), Paper::A4);
  env.Set("PAPERSIZE", "b5");  // unknown names are passed over
  EXPECT_EQ(PaperFromEnvironment(dir / "papersize"), Paper::A4);
}

TEST_F(PaperSize, LetterWhenNothingSays) {
  EXPECT_EQ(PaperFromEnvironment(dir / "no-such-file"), Paper::Letter);
}

TEST_F(PaperSize, LocalePaperWhenTheLocaleIsInstalled) {
  env.Set("LC_PAPER", "de_DE.UTF-8");
  locale_t loc = newlocale(LC_PAPER_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  freelocale(loc);
  EXPECT_EQ(PaperFromEnvironment(dir / "no-such-file"), Paper::A4);
}

}  // namespace
