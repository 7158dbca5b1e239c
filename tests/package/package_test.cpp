// The Debian package, unpacked into a temporary root: what it holds, that it depends on
// every library its programs load, that its checker passes its data set, and that its
// launcher takes a new user from the title program to the first start of the main program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/missing_part.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testdir::ReadFile;

// Runs a shell command; its standard output, and its exit status in `status`.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int result = pclose(pipe);
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string DebFile() {
  for (const auto& entry : fs::directory_iterator(PIMO_DEB_DIR))
    if (entry.path().extension() == ".deb") return entry.path();
  return "";
}

bool IsElf(const fs::path& file) {
  return ReadFile(file.string())
             .rfind(
                 "\x7f"
                 "ELF",
                 0) == 0;
}

// The package unpacked into a fresh temporary directory, as dpkg would lay it out under /.
struct PackageTest : ::testing::Test {
  testdir::Scope scope;
  std::string deb = DebFile();
  std::string root = scope.path + "/root";
  void SetUp() override {
    ASSERT_FALSE(deb.empty()) << "no package in " << PIMO_DEB_DIR;
    int status = -1;
    Shell("dpkg-deb -x " + Quote(deb) + " " + Quote(root), &status);
    ASSERT_EQ(status, 0);
  }
  std::string Field(const std::string& name) { return Shell("dpkg-deb -f " + Quote(deb) + " " + name); }
};

TEST_F(PackageTest, HoldsTheLauncherTheProgramsTheDataSetTheManualsAndTheAcknowledgement) {
  EXPECT_EQ(Words(Field("Package")), std::vector<std::string>{"pimo"});
  for (const char* file :
       {"usr/bin/pimo", "usr/bin/pimo-check", "usr/libexec/pimo/pimo", "usr/libexec/pimo/billboard",
        "usr/libexec/pimo/pimo-print.so", "usr/libexec/pimo/which-printer", "usr/libexec/pimo/which-data-dir",
        "usr/libexec/pimo/pimo-clients", "usr/share/doc/pimo/copyright", "usr/share/doc/pimo/HERSHEY-FONTS.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(root + "/" + file)) << file;
  }
  // Manual pages and the changelog compressed, as Debian keeps them.
  EXPECT_EQ(fs::read_symlink(root + "/usr/bin/pimo-clients"), "../libexec/pimo/pimo-clients");
  for (const char* page : {"man1/pimo.1", "man1/pimo-check.1", "man1/pimo-clients.1", "man5/pimo.5"}) {
    const std::string packed = root + "/usr/share/man/" + page + ".gz";
    EXPECT_EQ(Shell("gzip -dc " + Quote(packed)),
              ReadFile(PIMO_SOURCE_DIR "/tools/man/" + fs::path(page).filename().string()))
        << page;
  }
  EXPECT_EQ(Shell("gzip -dc " + Quote(root + "/usr/share/doc/pimo/changelog.gz")),
            ReadFile(PIMO_SOURCE_DIR "/tools/changelog"));
  EXPECT_EQ(ReadFile(root + "/usr/share/doc/pimo/HERSHEY-FONTS.txt"),
            ReadFile(PIMO_SOURCE_DIR "/billboard/HERSHEY-FONTS.txt"));

  // The installed data set is the whole data set of the build, byte for byte.
  std::set<std::string> built, installed;
  for (const auto& entry : fs::directory_iterator(PIMO_BINARY_DIR "/data")) built.insert(entry.path().filename());
  for (const auto& entry : fs::directory_iterator(root + "/usr/share/pimo")) installed.insert(entry.path().filename());
  EXPECT_EQ(installed, built);
  EXPECT_TRUE(built.count("Codes.Fmt") && built.count("Questions.Dat"));
  for (const std::string& name : built)
    EXPECT_EQ(ReadFile(root + "/usr/share/pimo/" + name), ReadFile(PIMO_BINARY_DIR "/data/" + name)) << name;
}

TEST_F(PackageTest, DependsOnThePackageOfEveryLibraryItsProgramsLoad) {
  // "libc6 (>= 2.34), libsixel1 (>= 1.10.3) | other, ..." -> every package name named.
  std::set<std::string> depends;
  std::string field = Field("Depends");
  for (char& c : field)
    if (c == ',' || c == '|') c = ' ';
  bool inVersion = false;
  for (const std::string& word : Words(field)) {
    if (word.front() == '(') inVersion = true;
    if (!inVersion) depends.insert(word.substr(0, word.find(':')));
    if (word.back() == ')') inVersion = false;
  }
  ASSERT_FALSE(depends.empty());
  for (const std::string& name : depends) EXPECT_EQ(name.find("-dev"), std::string::npos) << name;

  int programs = 0;
  for (const char* dir : {"/usr/bin", "/usr/libexec/pimo"}) {
    for (const auto& entry : fs::directory_iterator(root + dir)) {
      if (!IsElf(entry.path())) continue;
      ++programs;
      const std::string program = entry.path().filename();
      std::istringstream dynamic(Shell("readelf -d " + Quote(entry.path())));
      for (std::string line; std::getline(dynamic, line);) {
        const size_t open = line.find("Shared library: [");
        if (open == std::string::npos) continue;
        const size_t start = open + 17;
        const std::string soname = line.substr(start, line.find(']', start) - start);
        // Whichever package of this system provides the library must be a dependency.
        bool named = false;
        std::istringstream owners(Shell("dpkg -S " + Quote("*/" + soname) + " 2>/dev/null"));
        for (std::string owner; std::getline(owners, owner);) {
          std::string package = owner.substr(0, owner.find(':'));
          named = named || depends.count(package) > 0;
        }
        EXPECT_TRUE(named) << dir << "/" << program << " loads " << soname << "; Depends: " << Field("Depends");
      }
    }
  }
  EXPECT_GE(programs, 2) << "both programs under libexec are looked at";
  EXPECT_TRUE(depends.count("fonts-dejavu-core")) << "the printed pages are drawn in DejaVu Sans Mono";
}

// lintian finds nothing: every tag it would give is either fixed or overridden, with
// the reason, in the package's own overrides file.
TEST_F(PackageTest, LintianFindsNoErrorsAndNoWarnings) {
  if (Shell("command -v lintian").empty()) SKIP_FOR_MISSING_PART("lintian is not installed");
  int status = -1;
  const std::string report = Shell("lintian --no-cfg --fail-on none " + Quote(deb) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << report;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.starts_with("E:") || line.starts_with("W:")) << line;
}

TEST_F(PackageTest, InstalledCheckerFindsTheInstalledDataSetClean) {
  int status = -1;
  const std::string report =
      Shell(Quote(root + "/usr/bin/pimo-check") + " " + Quote(root + "/usr/share/pimo"), &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find("clean"), std::string::npos) << report;
}

// Through its link in bin/, the client tool finds the print module beside its real self.
TEST_F(PackageTest, InstalledClientToolWritesAReportAsPdf) {
  const std::string data = scope.path + "/data";
  fs::copy(root + "/usr/share/pimo", data);
  int status = -1;
  // Olga Owner (code 23) and one client, Ann Lee (code 31), as the record layout stores them.
  auto record = [](std::string first, std::string last, char sex, int code) {
    first.resize(15, ' ');
    last.resize(15, ' ');
    return std::string(1, '\x0F') + first + '\x0F' + last + '\x01' + sex + char(code) + '\0';
  };
  testdir::WriteFile(data + "/Pimo.Dat", record("Olga", "Owner", 'F', 23) + record("Ann", "Lee", 'F', 31));
  const std::string out = Shell(Quote(root + "/usr/bin/pimo-clients") + " " + Quote(data) + " report 'Ann Lee' --pdf " +
                                    Quote(scope.path + "/ann.pdf") + " 2>&1",
                                &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(ReadFile(scope.path + "/ann.pdf").starts_with("%PDF")) << out;
}

TEST_F(PackageTest, InstalledLauncherTakesANewUserThroughTheTitleProgramToTheFirstStart) {
  const std::string home = scope.path + "/home";
  const std::string start = scope.path + "/start";  // holds no data set
  fs::create_directories(home);
  fs::create_directories(start);
  const std::string work = home + "/.local/share/pimo";
  std::istringstream inform(ReadFile(root + "/usr/share/pimo/Inform.Dat"));
  std::string firstInformLine;
  for (std::string line; firstInformLine.empty() && std::getline(inform, line);) {
    const size_t first = line.find_first_not_of(" \r");
    if (first != std::string::npos) firstInformLine = line.substr(first, line.find_last_not_of(" \r") + 1 - first);
  }
  ASSERT_FALSE(firstInformLine.empty());

  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(
      s, start, "env -u XDG_DATA_HOME HOME=" + Quote(home) + " " + Quote(root + "/usr/bin/pimo") + "; echo Ended $?"));

  // Without graphics in tmux the title program shows its error screen and waits.
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue...")) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, "A Graphics Error Has Occured!  Unable to Execute BILLBOARD.EXE"));
  tmux_test::TmuxKeys(s, {"x"});

  // The information screen of the installed data set, and over it the main program's pause.
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, firstInformLine)) << tmux_test::TmuxScreen(s);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue ")) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, firstInformLine)) << tmux_test::TmuxScreen(s);
  EXPECT_FALSE(tmux_test::TmuxShows(s, "Graphics Error"));
  tmux_test::TmuxKeys(s, {"Enter"});

  // The first start asks for the user's own data, working in the filled data directory.
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name : ")) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, "Personal Inner Motivational Objectives"));
  EXPECT_TRUE(tmux_test::TmuxShows(s, "Is This Data Correct (Y/N) ?"));
  EXPECT_FALSE(tmux_test::TmuxShows(s, "Ended")) << tmux_test::TmuxScreen(s);
  for (const char* name : {"Questions.Dat", "Codes.Fmt", "Inform.Dat", "Scrn790.Dat"})
    EXPECT_EQ(ReadFile(work + "/" + name), ReadFile(root + "/usr/share/pimo/" + name)) << name;
  EXPECT_TRUE(fs::is_empty(start));
}

}  // namespace
