// The paper size from PAPERSIZE, the locale and the system's paper file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/printer/paper_size.h"
#include "tests/support/env_guard.h"
#include "tests/support/missing_part.h"
#include "tests/support/printer_test_util.h"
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

TEST_F(PaperSize, LetterWhenNothingSays) { EXPECT_EQ(PaperFromEnvironment(dir / "no-such-file"), Paper::Letter); }

bool HaveLocale(const char* name) {
  locale_t loc = newlocale(LC_PAPER_MASK, name, static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  freelocale(loc);
  return true;
}

// A machine without the German locale gets one of the test's own, made from
// the locale sources (package locales) into the test's folder. The C library
// never frees the search path that LOCPATH gives it, so that part runs in a
// child that ends without the sanitizer build's leak check.
TEST_F(PaperSize, LocalePaperWhenTheLocaleIsInstalled) {
  env.Set("LC_PAPER", "de_DE.UTF-8");
  if (HaveLocale("de_DE.UTF-8")) {
    EXPECT_EQ(PaperFromEnvironment(dir / "no-such-file"), Paper::A4);
    return;
  }
  std::system(("localedef -c -i de_DE -f UTF-8 '" + dir / "de_DE.UTF-8" + "' >/dev/null 2>&1").c_str());
  if (!std::filesystem::exists(dir / "de_DE.UTF-8/LC_PAPER"))
    SKIP_FOR_MISSING_PART("no de_DE.UTF-8 locale, and localedef cannot make one");
  EXPECT_EXIT(
      {
        setenv("LOCPATH", dir.path.c_str(), 1);
        _exit(!HaveLocale("de_DE.UTF-8") ? 2 : PaperFromEnvironment(dir / "no-such-file") == Paper::A4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
