// The launcher: where it runs the programs, how it fills the user's data directory,
// and that it never replaces a file that is already there.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testdir::ReadFile;
using testdir::WriteFile;

// Runs a launcher in `dir` with only the given environment; returns its exit status.
int Launch(const std::string& dir, const std::string& environment, const std::string& launcher = PIMO_TEST_LAUNCHER)
{
  // env -i drops the developer's own HOME and XDG_DATA_HOME, so a launch sees just PATH and what
  // the test names. `environment` goes into the command unquoted: callers wrap each NAME=value in
  // single quotes, and an empty string adds no variable.
  const std::string command = "cd '" + dir + "' && env -i PATH=/usr/bin:/bin " + environment + " '" + launcher +
                              "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // system() returns a wait status, so an exit code of 3 is read out with WEXITSTATUS; -1 lies
  // outside the 0 to 255 of real exit codes and marks a shell that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `scope` must stay the first member: `home` and `start` are built from its path, and members are
// initialised in the order they are declared.
struct LauncherTest : ::testing::Test {
  testdir::Scope scope;
  std::string home = scope.path + "/home dir";  // a blank in the path must not split it
  std::string start = scope.path + "/start";
  void SetUp() override
  {
    // Just the bare home is made here; .local/share/pimo below it is left for the launcher to
    // create.
    fs::create_directories(home);
    fs::create_directories(start);
  }
};

TEST_F(LauncherTest, WithoutADataSetHereItFillsTheUsersDataDirectoryAndRunsBothProgramsThere)
{
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  const std::string work = home + "/.local/share/pimo";
  // The exact match pins three things: billboard comes before pimo, each runs once, and both run
  // in the directory after the bar.
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  for (const char* name : {"Questions.Dat", "Codes.Fmt", "Screen.Dat"})
    EXPECT_EQ(ReadFile(work + "/" + name), std::string("installed ") + name + "\r\n");
  EXPECT_FALSE(fs::exists(start + "/launch.log"));
}

TEST_F(LauncherTest, NeverReplacesAFileAlreadyInTheDataDirectory)
{
  const std::string work = scope.path + "/xdg/pimo";
  fs::create_directories(work);
  WriteFile(work + "/Pimo.Dat", "clients");
  WriteFile(work + "/Questions.Dat", "edited questions");
  ASSERT_EQ(Launch(start, "'HOME=" + home + "' 'XDG_DATA_HOME=" + scope.path + "/xdg'"), 0);
  EXPECT_EQ(ReadFile(work + "/Pimo.Dat"), "clients");
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "edited questions");
  // This file was absent beforehand, so its arrival shows that the directory is filled file by
  // file, even when others are already there.
  EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), "installed Codes.Fmt\r\n");
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  // With XDG_DATA_HOME set, the default place under HOME must stay untouched.
  EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(LauncherTest, ADataSetInTheCurrentDirectoryIsUsedWhereItIs)
{
  // These two files alone are enough for the directory to count as holding a data set.
  WriteFile(start + "/Questions.Dat", "own");
  WriteFile(start + "/Codes.Fmt", "own");
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  EXPECT_EQ(ReadFile(start + "/launch.log"), "billboard |" + start + "\npimo 1|" + start + "\n");
  EXPECT_EQ(ReadFile(start + "/Questions.Dat"), "own");
  EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(LauncherTest, StopsWhenTheTitleProgramFailsAndWhenThereIsNoHome)
{
  WriteFile(start + "/Questions.Dat", "own");
  WriteFile(start + "/Codes.Fmt", "own");
  WriteFile(start + "/billboard-fails", "");
  // The title program's failure must come out as the launcher's own status, and the missing log
  // shows that pimo did not run after it.
  EXPECT_EQ(Launch(start, "'HOME=" + home + "'"), 3);
  EXPECT_FALSE(fs::exists(start + "/launch.log"));

  const std::string empty = scope.path + "/empty";
  fs::create_directories(empty);
  // No data set here and no HOME or XDG_DATA_HOME either, so there is no directory to work in.
  EXPECT_NE(Launch(empty, ""), 0);
  EXPECT_FALSE(fs::exists(empty + "/launch.log"));
}

TEST_F(LauncherTest, InstallPutsEverythingWhereTheInstalledLauncherFindsIt)
{
  const std::string prefix = scope.path + "/prefix";
  // --prefix overrides the configured install prefix, which keeps the installation inside the
  // temporary directory.
  const std::string install = std::string("'") + PIMO_CMAKE_COMMAND + "' --install '" + PIMO_BINARY_DIR +
                              "' --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  EXPECT_NE(fs::status(prefix + "/bin/pimo").permissions() & fs::perms::others_exec, fs::perms::none);
  for (const char* page : {"/share/man/man1/pimo.1", "/share/man/man5/pimo.5"}) {
    EXPECT_TRUE(fs::exists(prefix + page)) << page;
  }
  EXPECT_EQ(fs::file_size(prefix + "/share/pimo/Codes.Fmt"), 6667u);
  for (const char* program : {"pimo", "billboard"}) {
    // A program that this build did not produce is not demanded of the installation.
    if (fs::exists(std::string(PIMO_BINARY_DIR) + "/" + program)) {
      EXPECT_TRUE(fs::exists(prefix + "/libexec/pimo/" + program)) << program;
    }
  }

  // With stand-ins for the two programs, the installed launcher finds them and the data set.
  fs::create_directories(prefix + "/libexec/pimo");
  // The installation may already have put the real programs here; without overwrite_existing,
  // copy_file would throw on them.
  for (const char* program : {"pimo", "billboard"})
    fs::copy_file(std::string(PIMO_STAND_IN_PROGRAMS) + "/" + program, prefix + "/libexec/pimo/" + program,
                  fs::copy_options::overwrite_existing);
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'", prefix + "/bin/pimo"), 0);
  const std::string work = home + "/.local/share/pimo";
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), ReadFile(prefix + "/share/pimo/Questions.Dat"));
  EXPECT_EQ(fs::file_size(work + "/Codes.Fmt"), 6667u);
}

}  // namespace
