// The launcher: its options, where it runs the programs, how it fills the user's data
// directory, and how a new release's data set reaches it without losing the user's edits.
#include "tests/support/tmux_session.h"
#include "tests/tools/launcher/launcher_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace launcher_test;

TEST_F(LauncherTest, WithoutADataSetHereItFillsTheUsersDataDirectoryAndRunsBothProgramsThere) {
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  const std::string work = home + "/.local/share/pimo";
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  for (const char* name : {"Questions.Dat", "Codes.Fmt", "Screen.Dat"})
    EXPECT_EQ(ReadFile(work + "/" + name), std::string("installed ") + name + "\r\n");
  EXPECT_FALSE(fs::exists(start + "/launch.log"));
}

// The directory has no manifest to say what the launcher once put there, so a Questions.Dat that
// differs counts as the user's: it is kept and named. Codes.Fmt is merely missing and is filled in
// without a word. Pimo.Dat is not touched.
TEST_F(LauncherTest, KeepsAFileThatDiffersFromTheReleaseInADirectoryItDidNotFillAndSaysSo) {
  const std::string work = scope.path + "/xdg/pimo";
  fs::create_directories(work);
  WriteFile(work + "/Pimo.Dat", "clients");
  WriteFile(work + "/Questions.Dat", "edited questions");
  const Outcome run = RunLauncher(start, "'HOME=" + home + "' 'XDG_DATA_HOME=" + scope.path + "/xdg'", "");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("/Questions.Dat\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Codes.Fmt"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(work + "/Pimo.Dat"), "clients");
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "edited questions");
  EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), "installed Codes.Fmt\r\n");
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  // With both variables set, XDG_DATA_HOME decides and nothing is made under HOME.
  EXPECT_FALSE(fs::exists(home + "/.local"));
}

// Questions.Dat and Codes.Fmt are enough for the current directory to count as a data set. Nothing
// is then copied, neither into it nor to the home directory.
TEST_F(LauncherTest, ADataSetInTheCurrentDirectoryIsUsedWhereItIs) {
  WriteFile(start + "/Questions.Dat", "own");
  WriteFile(start + "/Codes.Fmt", "own");
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  EXPECT_EQ(ReadFile(start + "/launch.log"), "billboard |" + start + "\npimo 1|" + start + "\n");
  EXPECT_EQ(ReadFile(start + "/Questions.Dat"), "own");
  EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(LauncherTest, PimoStartsWhateverBecameOfTheTitleProgramButCtrlCThereEndsTheProduct) {
  WriteFile(start + "/Questions.Dat", "own");
  WriteFile(start + "/Codes.Fmt", "own");
  WriteFile(start + "/billboard-fails", "");
  EXPECT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  EXPECT_EQ(ReadFile(start + "/launch.log"), "pimo 1|" + start + "\n");

  fs::remove(start + "/billboard-fails");
  // Without this the log of the first run would still be there, and its absence below would show
  // nothing.
  fs::remove(start + "/launch.log");
  WriteFile(start + "/billboard-interrupted", "");
  // 130 is the shell's status for a program ended by SIGINT: 128 plus signal number 2.
  EXPECT_EQ(Launch(start, "'HOME=" + home + "'"), 130);
  EXPECT_FALSE(fs::exists(start + "/launch.log"));
}

TEST_F(LauncherTest, WithoutAHomeItSaysSoAndStartsNothing) {
  const std::string empty = scope.path + "/empty";
  fs::create_directories(empty);
  // The environment is cleared except for PATH, so an empty list leaves both variables unset
  // whatever the test itself was started with.
  const Outcome run = RunLauncher(empty, "", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "pimo: the current directory holds no data set, and neither XDG_DATA_HOME nor HOME is set; "
            "name one with --data-dir.\n");
  EXPECT_FALSE(fs::exists(empty + "/launch.log"));
}

// Runs CMake's own install step into a fresh prefix, then starts the launcher from there. This
// catches a file that is installed to another place than the one the launcher looks in, which
// tests on the build tree can't see.
TEST_F(LauncherTest, InstallPutsEverythingWhereTheInstalledLauncherFindsIt) {
  const std::string prefix = scope.path + "/prefix";
  const std::string install = std::string("'") + PIMO_CMAKE_COMMAND + "' --install '" + PIMO_BINARY_DIR +
                              "' --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  // The launcher must be executable for every user, not just for the one who installed it.
  EXPECT_NE(fs::status(prefix + "/bin/pimo").permissions() & fs::perms::others_exec, fs::perms::none);
  for (const char* file :
       {"/bin/pimo-check", "/share/man/man1/pimo.1.gz", "/share/man/man1/pimo-check.1.gz", "/share/man/man5/pimo.5.gz",
        "/share/doc/pimo/HERSHEY-FONTS.txt", "/share/doc/pimo/copyright", "/share/doc/pimo/changelog.gz",
        "/libexec/pimo/which-data-dir"}) {
    EXPECT_TRUE(fs::exists(prefix + file)) << file;
  }
  // The exact size shows a file that was cut short or had its line ends converted on the way. The
  // same number is checked again below, after the launcher's own copy.
  EXPECT_EQ(fs::file_size(prefix + "/share/pimo/Codes.Fmt"), 6667u);
  for (const char* program : {"pimo", "billboard"}) {
    // A build may have left out either program, so each is looked for only if it was built.
    if (fs::exists(std::string(PIMO_BINARY_DIR) + "/" + program)) {
      EXPECT_TRUE(fs::exists(prefix + "/libexec/pimo/" + program)) << program;
    }
  }

  // With stand-ins for the two programs, the installed launcher finds them and the data set.
  fs::create_directories(prefix + "/libexec/pimo");
  // The install may have put the real programs here, and copy_file fails on an existing target
  // unless told to overwrite.
  for (const char* program : {"pimo", "billboard"})
    fs::copy_file(std::string(PIMO_STAND_IN_PROGRAMS) + "/" + program, prefix + "/libexec/pimo/" + program,
                  fs::copy_options::overwrite_existing);
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'", prefix + "/bin/pimo"), 0);
  const std::string work = home + "/.local/share/pimo";
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), ReadFile(prefix + "/share/pimo/Questions.Dat"));
  EXPECT_EQ(fs::file_size(work + "/Codes.Fmt"), 6667u);
}

// Covers answers and usage errors alike: status 0 with the text on stdout, or status 2 with the
// complaint and the hint on stderr. Both kinds must leave the start and home directories empty.
TEST_F(LauncherTest, OptionsAreAnsweredWithoutStartingAProgramOrMakingADirectory) {
  const std::string hint = "Try 'pimo --help' for more information.\n";
  struct Case {
    std::string arguments;
    int status;
    std::string out, err;  // out: a part of the output; err: the whole of stderr
  } cases[] = {
      {"--version", 0, std::string("pimo ") + PIMO_VERSION + "\n", ""},
      {"--help", 0, "Data directory: " + home + "/.local/share/pimo\n", ""},
      {"--data-dir \"$HOME\" --version", 0, "pimo ", ""},
      {"--bogus", 2, "", "pimo: unknown option '--bogus'\n" + hint},
      {"-h", 2, "", "pimo: unknown option '-h'\n" + hint},
      {"--data-dir", 2, "", "pimo: option '--data-dir' needs a value\n" + hint},
      {"--printer=", 2, "", "pimo: option '--printer' needs a value\n" + hint},
      {"now", 2, "", "pimo: unexpected argument 'now'\n" + hint},
      {"--version -- later", 2, "", "pimo: unexpected argument 'later'\n" + hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = RunLauncher(start, "'HOME=" + home + "'", c.arguments);
    EXPECT_EQ(run.status, c.status);
    // An empty part is found in any text, so the error cases are judged by their status and
    // stderr.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    // This can hold because RunLauncher removes its own .out and .err files before it returns.
    EXPECT_TRUE(fs::is_empty(start));
    EXPECT_TRUE(fs::is_empty(home));
  }
}

// The help text names the data directory and the printer that a start with the same options and
// environment would use, each with the reason for the choice. Three runs go through the sources of
// that choice: the environment, the options, and a data set in the current directory.
TEST_F(LauncherTest, HelpTellsTheDataDirectoryThePrinterWhyAndTheWayOut) {
  const std::string launcher = PIMO_BINARY_DIR "/pimo-launch";  // with the real printer rule beside it
  const std::string xdg = "'HOME=" + home + "' 'XDG_DATA_HOME=" + scope.path + "/xdg'";
  Outcome run = RunLauncher(start, xdg + " PIMO_PRINTER=cups:lab", "--help", launcher);
  ASSERT_EQ(run.status, 0) << run.err;
  // The parts are looked for one by one, so the text between them may change freely.
  for (const std::string& part : std::vector<std::string>{
           "Usage: pimo [OPTION]...\n", "  --data-dir DIR ", "  --printer TARGET ", "  --help ", "  --version ",
           "Data directory: " + scope.path + "/xdg/pimo\n  (the current directory holds no data set",
           std::string("Printer: cups:lab\n  (PIMO_PRINTER names a CUPS queue)\n"),
           std::string("E and Enter end PIMO")})
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;

  // Both options are given relative names here, which the help shows in full, counted from the
  // directory where the command was typed: "my data" becomes start + "/my data".
  run = RunLauncher(start, xdg, "--data-dir 'my data' --printer=out.pdf --help", launcher);
  EXPECT_NE(run.out.find("Data directory: " + start + "/my data\n  (named by --data-dir)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Printer: " + start + "/out.pdf\n  (--printer names " + start + "/out.pdf: one PDF file"),
            std::string::npos)
      << run.out;

  // From here on the current directory holds a data set, and it is chosen although XDG_DATA_HOME
  // is still set.
  WriteFile(start + "/Questions.Dat", "own");
  WriteFile(start + "/Codes.Fmt", "own");
  run = RunLauncher(start, xdg + " PIMO_PRINTER=/", "--help", launcher);
  EXPECT_NE(run.out.find("Data directory: " + start + "\n  (the current directory holds a data set"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Printer: none\n  (PIMO_PRINTER names /, which is not a printer"), std::string::npos)
      << run.out;
  // Asking for help creates neither the directories nor the printer file it names.
  EXPECT_FALSE(fs::exists(start + "/my data"));
  EXPECT_FALSE(fs::exists(start + "/out.pdf"));
  EXPECT_FALSE(fs::exists(scope.path + "/xdg"));
}

TEST_F(LauncherTest, DataDirAndPrinterOptionsAreWhatTheProgramsGet) {
  WriteFile(start + "/Questions.Dat", "own");  // --data-dir wins over a data set here
  WriteFile(start + "/Codes.Fmt", "own");
  // Neither "new" nor "my data" exists yet, so the launcher has to make both levels, and the blank
  // must survive the way through the shell.
  const std::string work = start + "/new/my data";
  const Outcome run =
      RunLauncher(start, "'HOME=" + home + "' PIMO_PRINTER=/dev/lp9", "--printer lpt.prn --data-dir 'new/my data'");
  ASSERT_EQ(run.status, 0) << run.err;
  // The environment names /dev/lp9 as well; the printer.log checked next shows that the option
  // wins over it.
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
  EXPECT_EQ(ReadFile(work + "/printer.log"), start + "/lpt.prn\n");  // where it was typed, not the data directory
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "installed Questions.Dat\r\n");
  EXPECT_EQ(ReadFile(start + "/Questions.Dat"), "own");

  // PIMO_PRINTER alone reaches the programs as it is, a relative file made absolute the same way.
  ASSERT_EQ(Launch(start, "'HOME=" + home + "' PIMO_PRINTER=cups"), 0);
  // Without --data-dir the data set in start is used, so the programs now run and log there.
  EXPECT_EQ(ReadFile(start + "/printer.log"), "cups\n");
  // A name with a slash is a file and gets the start directory put in front; the bare word cups
  // above is passed on unchanged.
  ASSERT_EQ(Launch(start, "'HOME=" + home + "' PIMO_PRINTER=out/list.prn"), 0);
  EXPECT_EQ(ReadFile(start + "/printer.log"), start + "/out/list.prn\n");
  ASSERT_EQ(Launch(start, "'HOME=" + home + "'"), 0);
  EXPECT_EQ(ReadFile(start + "/printer.log"), "unset\n");

  // Any byte may be in a directory's name, a newline at its end too.
  const std::string odd = start + "/two\nlines\n";
  // A shell's command substitution drops newlines at the end of its output. A path handed over
  // that way would arrive as "two\nlines", and the files checked below would not be there.
  ASSERT_EQ(RunLauncher(start, "'HOME=" + home + "'", "--data-dir 'two\nlines\n'").status, 0);
  EXPECT_EQ(ReadFile(odd + "/Questions.Dat"), "installed Questions.Dat\r\n");
  EXPECT_TRUE(fs::exists(odd + "/launch.log"));  // the stand-ins ran there
}

// Follows Scrn270.Dat through releases 1 to 4. Release 2 meets the user's edit, so the edit stays
// and is named once. Release 3 changes the file again and is told again. Then the user copies
// version 3 over the edit, and release 4 replaces it silently.
TEST_F(UpgradeTest, UntouchedFilesFollowTheReleaseEditedOnesStayAndAreNamedOnce) {
  Install({{"Questions.Dat", "questions 1"}, {"Scrn270.Dat", "closing 1"}, {"Screen.Dat", "title 1"}});
  ASSERT_EQ(Start().err, "");

  // The user edits one fragment and evaluates clients; then a new release comes,
  // changing three files, adding one, and shipping a "Pimo.Dat" that must not land.
  WriteFile(work + "/Scrn270.Dat", "closing 1, my words");
  WriteFile(work + "/Pimo.Dat", "owner and clients");
  Install({{"Questions.Dat", "questions 2"},
           {"Scrn270.Dat", "closing 2"},
           {"Screen.Dat", "title 2"},
           {"Scrn780.Dat", "new fragment"},
           {"Pimo.Dat", "release clients"}});
  Outcome run = Start();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "questions 2");
  EXPECT_EQ(ReadFile(work + "/Screen.Dat"), "title 2");
  EXPECT_EQ(ReadFile(work + "/Scrn780.Dat"), "new fragment");
  EXPECT_EQ(ReadFile(work + "/Scrn270.Dat"), "closing 1, my words");
  EXPECT_EQ(ReadFile(work + "/Pimo.Dat"), "owner and clients");
  // The whole text is compared, so Scrn270.Dat must be the only file named: not the two that were
  // updated, nor the new fragment, nor Pimo.Dat, which differs from the release but belongs to the
  // user.
  EXPECT_EQ(run.err, "pimo: this release changes files that you have edited in " + work +
                         "; yours are kept.\npimo: the new versions, to copy over yours if you want them:\n  " +
                         release + "/share/pimo/Scrn270.Dat\n");

  // Told once: the next start is quiet, until a later release changes that file again.
  EXPECT_EQ(Start().err, "");
  // Being told about "closing 2" must not silence the file for good, so a third text has to bring
  // the notice back.
  Install({{"Scrn270.Dat", "closing 3"}});
  EXPECT_NE(Start().err.find("/Scrn270.Dat\n"), std::string::npos);
  EXPECT_EQ(Start().err, "");

  // A user who takes the new version over gets the releases after it again.
  fs::copy_file(release + "/share/pimo/Scrn270.Dat", work + "/Scrn270.Dat", fs::copy_options::overwrite_existing);
  // This start must find the file equal to the release and count it as untouched from now on;
  // otherwise "closing 4" would be taken for one more conflict.
  ASSERT_EQ(Start().err, "");
  Install({{"Scrn270.Dat", "closing 4"}});
  EXPECT_EQ(Start().err, "");
  EXPECT_EQ(ReadFile(work + "/Scrn270.Dat"), "closing 4");
  EXPECT_FALSE(fs::exists(work + "/.Scrn270.Dat.new"));
}

// The directory and the link are there before the first start, so the launcher meets them both
// when filling the data directory and when upgrading it. It must neither fail on them nor let them
// keep the other files from being copied.
TEST_F(UpgradeTest, LinksAndDirectoriesUnderADataFileNameAreLeftAlone) {
  Install({{"Questions.Dat", "questions 1"}});
  fs::create_directories(work + "/Screen.Dat");
  WriteFile(scope.path + "/mine", "my questions");
  fs::create_symlink(scope.path + "/mine", work + "/Questions.Dat");
  ASSERT_EQ(Start().status, 0);
  Install({{"Questions.Dat", "questions 2"}});
  const Outcome run = Start();
  ASSERT_EQ(run.status, 0) << run.err;
  // Writing through the link would change the user's file elsewhere. The next check covers the
  // other way to go wrong, putting a copy in the link's place.
  EXPECT_EQ(ReadFile(scope.path + "/mine"), "my questions");
  EXPECT_TRUE(fs::is_symlink(work + "/Questions.Dat"));
  EXPECT_TRUE(fs::is_directory(work + "/Screen.Dat"));
  EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), "installed Codes.Fmt\r\n");
}

// The other tests send stderr to a file; the tmux session gives the launcher a real terminal,
// where the title program would wipe the notice off the screen before anyone had read it.
TEST_F(UpgradeTest, InATerminalTheNoticeWaitsForEnterBeforeTheTitleClearsIt) {
  Install({{"Scrn270.Dat", "closing 1"}});
  ASSERT_EQ(Start().status, 0);
  WriteFile(work + "/Scrn270.Dat", "my closing");
  Install({{"Scrn270.Dat", "closing 2"}});
  // The first start left a log. With it gone, the check during the wait shows that no program has
  // started yet, and the one at the end sees this run alone.
  fs::remove(work + "/launch.log");

  tmux_test::TmuxSession s;
  // A tmux session may pass on the environment of the test, and an XDG_DATA_HOME from there would
  // lead the launcher away from work.
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, start, "env -u XDG_DATA_HOME '" + release + "/bin/pimo'", {{"HOME", home}}));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "pimo: press Enter to go on.")) << tmux_test::TmuxScreen(s);
  EXPECT_NE(tmux_test::TmuxScreen(s).find(release + "/share/pimo/Scrn270.Dat"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "/launch.log"));
  tmux_test::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(work + "/launch.log"), "billboard |" + work + "\npimo 1|" + work + "\n");
}

}  // namespace
