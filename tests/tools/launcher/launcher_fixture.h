// The launcher run as a user runs it, against stand-in programs that log where
// and how they were started: one run, its exit status and what it printed.
#pragma once
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace launcher_test {

namespace fs = std::filesystem;
using testdir::ReadFile;
using testdir::WriteFile;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a launcher with `arguments` in `dir` with only the given environment.
inline Outcome RunLauncher(const std::string& dir, const std::string& environment, const std::string& arguments,
                           const std::string& launcher = PIMO_TEST_LAUNCHER) {
  const std::string command = "cd '" + dir + "' && env -i PATH=/usr/bin:/bin " + environment + " '" + launcher + "' " +
                              arguments + " >'" + dir + "/.out' 2>'" + dir + "/.err'";
  const int status = std::system(command.c_str());
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir + "/.out"), ReadFile(dir + "/.err")};
  fs::remove(dir + "/.out");
  fs::remove(dir + "/.err");
  return outcome;
}

inline int Launch(const std::string& dir, const std::string& environment,
                  const std::string& launcher = PIMO_TEST_LAUNCHER) {
  return RunLauncher(dir, environment, "", launcher).status;
}

struct LauncherTest : ::testing::Test {
  testdir::Scope scope;
  std::string home = scope.path + "/home dir";  // a blank in the path must not split it
  std::string start = scope.path + "/start";
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(start);
  }
};

// A copy of the installed tree whose data set each test release rewrites.
struct UpgradeTest : LauncherTest {
  std::string release = scope.path + "/usr";
  std::string work = home + "/.local/share/pimo";
  void SetUp() override {
    LauncherTest::SetUp();
    fs::copy(fs::path(PIMO_TEST_LAUNCHER).parent_path().parent_path(), release, fs::copy_options::recursive);
  }
  void Install(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) WriteFile(release + "/share/pimo/" + name, text);
  }
  Outcome Start() { return RunLauncher(start, "'HOME=" + home + "'", "", release + "/bin/pimo"); }
};

}  // namespace launcher_test
