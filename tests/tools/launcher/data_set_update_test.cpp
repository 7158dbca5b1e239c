// The launcher's data set update under the faults users meet: killed at any
// point of a copy, two windows opened at once, links planted at its temporary
// names, directories it cannot use, and names with control characters.
#include "tests/tools/launcher/launcher_fixture.h"
#include "tools/data_set/test_seam.h"
#include "tools/data_set/update.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace launcher_test;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The names in the manifest, each once; a name twice fails the test.
std::set<std::string> ManifestNames(const std::string& work) {
  std::set<std::string> names;
  for (const std::string& line : Lines(ReadFile(work + "/.pimo-manifest"))) {
    // The name is all that follows the line's last space, whatever stands before it.
    std::string name = line.substr(line.rfind(' ') + 1);
    EXPECT_TRUE(names.insert(name).second) << "twice in the manifest: " << name;
  }
  return names;
}

// Temporaries left in the directory (".NAME.new").
std::vector<std::string> Temporaries(const std::string& work) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(work)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".new")) found.push_back(name);
  }
  return found;
}

// The update run in a child process that kills itself at stop point n, with the
// notices it gives appended to noticeFile; true when it was killed there (false
// once n lies past the update's last stop point).
bool UpdateKilledAt(int n, const std::string& installed, const std::string& work, const std::string& noticeFile) {
  // A fork keeps the kill in the child, so the test lives on to look at what the update left on
  // disk.
  pid_t child = fork();
  if (child == 0) {
    // Set in the child's memory alone; the parent's value stays as it was for the next call.
    data_set::test_seam::KillAtStop = n;
    // Opened for appending, so the notices of several calls gather in one file until the caller
    // removes it.
    std::ofstream notices(noticeFile, std::ios::app);
    data_set::Update(installed, work, notices);
    // Leaves at once, without the exit handlers and buffered output the child inherited from the
    // test program.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Only death by SIGKILL counts as a stop that was reached. An update that ran to its end exits
  // normally and gives false, which ends the callers' loops.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The tests work on the fixture's own copy of the release, and installed names the data set in it.
// The base class is built first, so release already has its value here. big1 and big2 differ in
// letter and length, so a file mixed from both equals neither.
struct UpdateFaultTest : UpgradeTest {
  std::string installed = release + "/share/pimo";
  std::string big1 = std::string(10000, 'a') + "\r\n";  // several pieces, so a stop falls inside the copy
  std::string big2 = std::string(9000, 'b') + "\r\n";
};

// Kills a first start at stop 1, then 2, and so on until the update outlives its stop point, and
// lets an ordinary start finish the work after each kill. The user has edited nothing here, so a
// notice from any start would mean that a half-made copy was taken for an edit.
TEST_F(UpdateFaultTest, AFirstStartKilledAnywhereIsFinishedByTheNextWithNothingTakenForAnEdit) {
  Install({{"Codes.Fmt", big1}});
  // Declared outside the loop because the number of stops reached is checked after it.
  int n = 1;
  for (; UpdateKilledAt(n, installed, work, scope.path + "/notices"); ++n) {
    SCOPED_TRACE("killed at stop " + std::to_string(n));
    for (const char* name : {"Questions.Dat", "Codes.Fmt", "Screen.Dat"}) {
      // Each file is there whole or not at all.
      if (fs::exists(work + "/" + name)) {
        EXPECT_EQ(ReadFile(work + "/" + name), ReadFile(installed + "/" + name));
      }
    }
    const Outcome run = Start();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), big1);
    EXPECT_EQ(ManifestNames(work), (std::set<std::string>{"Codes.Fmt", "Questions.Dat", "Screen.Dat"}));
    EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
    // The data directory lies below this one, so the next round is a first start again, without
    // files or manifest.
    fs::remove_all(home + "/.local");
  }
  EXPECT_GT(n, 10);  // every piece, flush and rename of three files and the manifest
  // The child appends in every round, so this one look covers all the kills.
  EXPECT_EQ(ReadFile(scope.path + "/notices"), "");
}

// Each stop point meets the same upgrade: Codes.Fmt and Questions.Dat are untouched and change in
// the release, while Scrn270.Dat was changed by the user and by the release. The first two must
// end up new, the third must stay, and the user must hear of it.
TEST_F(UpdateFaultTest, AnUpgradeKilledAnywhereIsFinishedByTheNextAndTheEditIsToldAtLeastOnce) {
  Install({{"Codes.Fmt", big1}, {"Scrn270.Dat", "closing 1"}});
  ASSERT_EQ(Start().err, "");
  WriteFile(work + "/Scrn270.Dat", "my closing");
  const std::string before = scope.path + "/before";
  // Taken after the edit and before the second release, manifest included, so each round can be
  // set back to this state.
  fs::copy(work, before, fs::copy_options::recursive);
  Install({{"Codes.Fmt", big2}, {"Scrn270.Dat", "closing 2"}, {"Questions.Dat", "questions 2"}});
  const std::string notice = "pimo: this release changes files that you have edited in " + work +
                             "; yours are kept.\npimo: the new versions, to copy over yours if you want them:\n  " +
                             installed + "/Scrn270.Dat\n";
  int n = 1;
  // Has no condition of its own: the directory must be restored before the child runs, and only
  // the child's end tells whether stop n exists.
  for (;; ++n) {
    SCOPED_TRACE("killed at stop " + std::to_string(n));
    fs::remove_all(work);
    fs::copy(before, work, fs::copy_options::recursive);
    // Old notices would make a round that told nothing look as if it had. In the first round there
    // is nothing to remove, which is no error.
    fs::remove(scope.path + "/notices");
    if (!UpdateKilledAt(n, installed, work, scope.path + "/notices")) break;
    // Either release's text will do after a kill, but not a part of one or a mix.
    EXPECT_TRUE(ReadFile(work + "/Codes.Fmt") == big1 || ReadFile(work + "/Codes.Fmt") == big2);
    const std::string toldBefore = ReadFile(scope.path + "/notices");
    // A notice cut off in the middle equals neither of these, so it must reach the file whole or
    // not at all.
    EXPECT_TRUE(toldBefore == "" || toldBefore == notice) << toldBefore;

    const Outcome run = Start();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err == "" || run.err == notice) << run.err;
    // Both sides may hold: the killed run may have told the user and the next start may tell it
    // again. What may not happen is that neither did, since the user would never learn of the new
    // version.
    EXPECT_TRUE(toldBefore == notice || run.err == notice);
    EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), big2);
    EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "questions 2");
    EXPECT_EQ(ReadFile(work + "/Scrn270.Dat"), "my closing");
    // Codes.Fmt, Questions.Dat, Screen.Dat and Scrn270.Dat; the edited file is recorded too.
    EXPECT_EQ(ManifestNames(work).size(), 4u);
    EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
    EXPECT_EQ(Start().err, "");  // told, so the next start is quiet
  }
  EXPECT_GT(n, 10);
}

TEST_F(UpdateFaultTest, CopiesAnOlderLauncherLeftEmptyOrCutShortAreFinishedNotKeptAsEdits) {
  Install({{"Codes.Fmt", big1}, {"Scrn270.Dat", "closing 1"}});
  ASSERT_EQ(Start().err, "");
  // An older launcher killed during a first start: the files it was copying are
  // empty or cut short, and its manifest never got to them.
  WriteFile(work + "/Codes.Fmt", "");
  // A copy cut short is a beginning of the release's text: "instal" starts "installed
  // Questions.Dat", and the empty Codes.Fmt starts anything. "my closing" below is no beginning of
  // "closing 1", which is what marks it as an edit.
  WriteFile(work + "/Questions.Dat", "instal");
  WriteFile(work + "/Scrn270.Dat", "my closing");  // a real edit, that stays
  fs::remove(work + "/.pimo-manifest");
  Outcome run = Start();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "pimo: this release changes files that you have edited in " + work +
                         "; yours are kept.\npimo: the new versions, to copy over yours if you want them:\n  " +
                         installed + "/Scrn270.Dat\n");
  EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), big1);
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "installed Questions.Dat\r\n");
  EXPECT_EQ(ReadFile(work + "/Scrn270.Dat"), "my closing");

  // Once recorded, a file the user cut short is the user's.
  WriteFile(work + "/Codes.Fmt", big1.substr(0, 100));
  // The start above wrote a manifest that covers Codes.Fmt. Its first 100 bytes of big1 are
  // therefore an edit now, kept and named when the release moves on to big2, although the same
  // state without a manifest would have been completed.
  Install({{"Codes.Fmt", big2}});
  run = Start();
  EXPECT_NE(run.err.find(installed + "/Codes.Fmt\n"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(work + "/Codes.Fmt"), big1.substr(0, 100));
}

// Two complete launchers race for the same data directory in 25 rounds. Their messages are joined
// before the check, so it does not matter which one gets there first, but a notice told twice or
// by neither changes the joined text.
TEST_F(UpdateFaultTest, LaunchersStartedAtOnceChangeTheDirectoryOneAtATime) {
  // The single quotes hold the home directory's path together, which has a blank in it.
  const std::string env = "env -i PATH=/usr/bin:/bin 'HOME=" + home + "' '" + release + "/bin/pimo'";
  for (int round = 1; round <= 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round a release that changes a file the user edited: exactly one of the two tells it.
    Install({{"Questions.Dat", "questions " + std::to_string(round)}, {"Scrn270.Dat", std::to_string(round)}});
    // The first round has to fill the directory before there is a file to edit. The edit is made
    // once and stays, so every later release of Scrn270.Dat conflicts with it again.
    if (round == 2) WriteFile(work + "/Scrn270.Dat", "mine");
    // The first & sends its whole list to the background, cd included, so the second launcher
    // needs a cd of its own. A bare wait returns 0 whatever the launchers did; their exit statuses
    // come back through s1 and s2.
    const std::string command = "cd '" + start + "' && (" + env + " >o1 2>e1; echo $? >s1) & (cd '" + start + "' && " +
                                env + " >o2 2>e2; echo $? >s2) & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string told;
    for (const char* which : {"1", "2"}) {
      EXPECT_EQ(ReadFile(start + "/s" + which), "0\n");
      told += ReadFile(start + "/e" + which);
    }
    if (round >= 2) {
      EXPECT_EQ(told, "pimo: this release changes files that you have edited in " + work +
                          "; yours are kept.\npimo: the new versions, to copy over yours if you want them:\n  " +
                          installed + "/Scrn270.Dat\n");
    } else {
      EXPECT_EQ(told, "");
    }
    EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "questions " + std::to_string(round));
    EXPECT_EQ(ManifestNames(work).size(), 4u);
    EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
  }
}

// Opening one of these names for plain writing would follow the link and overwrite victim, or
// create nowhere. The update has to finish its work all the same and leave none of the links
// behind.
TEST_F(UpdateFaultTest, LinksPlantedAtItsTemporaryNamesAreNeverWrittenThrough) {
  Install({{"Questions.Dat", "questions 1"}});
  ASSERT_EQ(Start().err, "");
  Install({{"Questions.Dat", "questions 2"}});
  WriteFile(scope.path + "/victim", "not yours");
  fs::create_symlink(scope.path + "/victim", work + "/.Questions.Dat.new");
  fs::create_symlink(scope.path + "/victim", work + "/.pimo-manifest.new");
  // Codes.Fmt does not change in this release, yet the link at its temporary name must be gone
  // afterwards as well.
  fs::create_symlink(scope.path + "/nowhere", work + "/.Codes.Fmt.new");
  const Outcome run = Start();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(scope.path + "/victim"), "not yours");
  EXPECT_FALSE(fs::exists(scope.path + "/nowhere"));
  EXPECT_EQ(ReadFile(work + "/Questions.Dat"), "questions 2");
  // Had the planted link itself been renamed into place, the manifest would now be a link to
  // victim.
  EXPECT_FALSE(fs::is_symlink(work + "/.pimo-manifest"));
  EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
}

// Each case must end with status 2, before any program has started. All of stderr is compared, so
// an extra line from the shell or a tool fails the test as surely as a wrong one.
TEST_F(UpdateFaultTest, ADirectoryItCannotUseGetsOneLineNamingItAndWhatToDo) {
  struct Case {
    std::string what, dataDir;
    std::string line;  // the whole of stderr
  };
  const std::string own = start + "/own";
  const std::string link = start + "/link";
  const std::string locked = start + "/locked";
  const std::string file = start + "/file";
  fs::create_directories(own + "/.pimo-manifest");
  fs::create_symlink(start + "/gone", link);
  fs::create_directories(locked);
  // An ordinary file, so file + "/pimo" can't be created below it. The message names this file,
  // the part of the path that is in the way.
  WriteFile(file, "");
  const Case cases[] = {
      {"a manifest that is a directory", own,
       "pimo: " + own +
           "/.pimo-manifest is a directory, where the launcher keeps its record of the data set; "
           "remove it (rm -r " +
           own + "/.pimo-manifest) and start pimo again\n"},
      {"a dangling link as the data directory", link,
       "pimo: " + link + " is a symbolic link to " + start +
           "/gone, which does not exist; create that directory, "
           "or remove the link (rm " +
           link + ")\n"},
      {"a data directory the user cannot write", locked,
       "pimo: cannot write in " + locked + ": Permission denied; make it writable (chmod u+w " + locked +
           ") or name another data directory with --data-dir\n"},
      {"a file on the way", file + "/pimo",
       "pimo: " + file + " is not a directory; name another data directory with --data-dir\n"},
  };
  // Root writes anywhere: the unwritable directory is tried as nobody then.
  fs::permissions(scope.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Anyone but the owner may enter and list the directory but not write in it, which is what the
  // launcher run as nobody meets.
  fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const bool root = geteuid() == 0;
  // An ordinary user owns the directory, and for an owner the owner's bits decide, so the write
  // bit has to go there.
  if (!root) fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string launcher =
        (root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") + release + "/bin/pimo";
    const std::string command = "cd '" + start + "' && env -i PATH=/usr/bin:/bin 'HOME=" + home + "' " + launcher +
                                " --data-dir '" + c.dataDir + "' >/dev/null 2>'" + scope.path + "/err'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_EQ(ReadFile(scope.path + "/err"), c.line);
    EXPECT_FALSE(fs::exists(c.dataDir + "/launch.log"));
  }
  fs::permissions(locked, fs::perms::owner_all);
}

// Under umask 022 a plainly created directory would be open to others for reading and entering
// (0755). Finding 0700 on all three levels shows that the launcher asks for it at each level, not
// just at the last.
TEST_F(UpdateFaultTest, TheDirectoriesItCreatesAreTheUsersAlone) {
  ::umask(022);
  const auto homeMode = fs::status(home).permissions();
  ASSERT_EQ(Start().status, 0);
  for (const std::string& dir : {home + "/.local", home + "/.local/share", work})
    EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all) << dir;
  EXPECT_EQ(fs::status(home).permissions(), homeMode);  // one that was there stays as it was
}

// The name holds an escape, a bell and a newline, which printed raw could retitle the user's
// terminal or break the message in two. Both the notice and the help text must show them as \x1B,
// \x07 and \x0A, while the directory itself keeps its real name.
TEST_F(UpdateFaultTest, ControlCharactersInTheDataDirectoryAreShownEscaped) {
  const std::string odd = "odd\x1b]0;owned\x07\n";
  Install({{"Scrn270.Dat", "closing 1"}});
  Outcome run = RunLauncher(start, "'HOME=" + home + "'", "--data-dir '" + odd + "'", release + "/bin/pimo");
  ASSERT_EQ(run.status, 0) << run.err;
  WriteFile(start + "/" + odd + "/Scrn270.Dat", "mine");
  Install({{"Scrn270.Dat", "closing 2"}});
  run = RunLauncher(start, "'HOME=" + home + "'", "--data-dir '" + odd + "'", release + "/bin/pimo");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("edited in " + start + "/odd\\x1B]0;owned\\x07\\x0A; yours"), std::string::npos) << run.err;
  run = RunLauncher(start, "'HOME=" + home + "'", "--data-dir '" + odd + "' --help", release + "/bin/pimo");
  EXPECT_NE(run.out.find("Data directory: " + start + "/odd\\x1B]0;owned\\x07\\x0A\n"), std::string::npos) << run.out;
  // The newline is left out of this search because the messages have line ends of their own; the
  // \x0A expected above covers it.
  for (const std::string& text : {run.out, run.err}) EXPECT_EQ(text.find_first_of("\x1b\x07"), std::string::npos);
}

}  // namespace
