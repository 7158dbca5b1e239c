// The terminal back end in a real terminal (tmux): keys arrive as PC codes,
// glyphs and colours show, and every way out leaves the terminal as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/colours.h"
#include "replay/vterm_screen.h"
#include "tests/support/pause.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

using tmux_test::TmuxSession;

const std::string KeyEcho = PIMO_BINARY_DIR "/tests/keyecho";

using testdir::ReadFile;

// The "Codes:" row of the key-echo screen.
std::string CodesRow(TmuxSession& s) {
  for (const std::string& line : tmux_test::TmuxLines(s)) {
    std::size_t at = line.find("Codes: ");
    if (at == std::string::npos) continue;
    std::string codes = line.substr(at + 7);
    while (!codes.empty() && codes.back() == ' ') codes.pop_back();
    return codes;
  }
  return "";
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Sends the keys and waits until the echo shows their codes as the newest ones.
void ExpectCodes(TmuxSession& s, std::initializer_list<std::string> keys, int count, const std::string& codes) {
  tmux_test::TmuxKeys(s, keys);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Keys: " + std::to_string(count))) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(EndsWith(CodesRow(s), codes)) << "got \"" << CodesRow(s) << "\" for " << *keys.begin();
}

TEST(TerminalInTmux, KeysArriveAsPcCodes) {
  TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStart(s, KeyEcho));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo"));
  EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Cursor at start: 1;1")) << "the reply to a query";
  int n = 0;
  ExpectCodes(s, {"Up", "Down", "Left", "Right"}, n += 8, "0 72 0 80 0 75 0 77");
  ExpectCodes(s, {"Home", "End", "PPage", "NPage", "IC", "DC"}, n += 12, "0 71 0 79 0 73 0 81 0 82 0 83");
  ExpectCodes(s, {"F1", "F2", "F5", "F10", "F11", "F12"}, n += 12, "0 59 0 60 0 63 0 68 0 133 0 134");
  ExpectCodes(s, {"M-n", "M-a", "M-1", "M-0"}, n += 8, "0 49 0 30 0 120 0 129");
  ExpectCodes(s, {"C-Up", "C-Left", "C-PPage"}, n += 6, "0 141 0 115 0 132");
  ExpectCodes(s, {"BSpace", "C-h", "Enter", "Tab", "C-c", "C-a", "C-z"}, n += 7, "8 8 13 9 3 1 26");
  ExpectCodes(s, {"-l", "aZ é█€"}, n += 5, "97 90 32 130 219");  // the euro sign has no code
  // Alone, so tmux does not join it to a key; the next key only once it has been read as Esc.
  tmux_test::TmuxKeys(s, {"Escape"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Keys: " + std::to_string(++n)));
  EXPECT_TRUE(EndsWith(CodesRow(s), " 27"));
  tmux_test::TmuxKeys(s, {"q"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 0);
  EXPECT_NE(tmux_test::TmuxScreen(s).find("Done"), std::string::npos) << "the last screen stays";
}

TEST(TerminalInTmux, GlyphsAndColoursShowInEveryMode) {
  struct Mode {
    const char* term;
    std::vector<std::pair<std::string, std::string>> environment;
    terminal::ColourMode mode;
  };
  const Mode modes[] = {{"tmux-256color", {{"COLORTERM", "truecolor"}}, terminal::ColourMode::TrueColour},
                        {"tmux-256color", {}, terminal::ColourMode::Palette256},
                        {"screen-16color", {}, terminal::ColourMode::Ansi16},
                        {"screen", {}, terminal::ColourMode::Ansi8},
                        {"tmux-256color", {{"NO_COLOR", "1"}}, terminal::ColourMode::Monochrome}};
  for (const Mode& m : modes) {
    TmuxSession s;
    tmux_test::TmuxOptions options;
    options.term = m.term;
    options.environment = m.environment;
    options.columns = 90;  // room for overscan on both sides
    options.rows = 27;
    const int top = 1, left = 5;  // the page sits centred
    ASSERT_TRUE(tmux_test::TmuxStart(s, KeyEcho, options));
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Glyphs: ░▒▓│┤"));
    auto cells = tmux_test::TmuxCells(s);
    auto expected = [&](int pc) {
      if (m.mode == terminal::ColourMode::TrueColour) {
        terminal::Rgb c = terminal_test::VgaColour(pc);
        return tmux_test::DirectColour | c.r << 16 | c.g << 8 | c.b;
      }
      if (m.mode == terminal::ColourMode::Palette256) return terminal::Nearest256(pc);
      return (pc & 8) + terminal_test::AnsiNumber(pc & 7);
    };
    EXPECT_EQ(cells[top + 6][left + 10 + 48].glyph, "♦") << m.term;
    EXPECT_EQ(cells[top + 6][left + 10 + 43].glyph, "█") << m.term;
    if (m.mode == terminal::ColourMode::Monochrome) {
      EXPECT_EQ(cells[top + 0][left + 4].bg, -1);
      EXPECT_TRUE(cells[top + 0][left + 4].bold) << "bright white shows intense";
      EXPECT_TRUE(cells[top + 24][left + 3].reverse) << "black on grey shows reversed";
      continue;
    }
    const bool eight = m.mode == terminal::ColourMode::Ansi8;
    for (int colour = 0; colour < 16; ++colour) {
      const tmux_test::TmuxCell& cell = cells[top + 8][left + 2 + 2 * colour];
      EXPECT_EQ(cell.glyph, "#");
      EXPECT_EQ(cell.bg, expected(colour & 7)) << m.term << " colour " << colour;
      // Eight colours: bright white is bold light grey, and black on light grey.
      EXPECT_EQ(cell.fg, eight ? expected((colour & 7) == 7 ? 0 : 7) : expected(15)) << m.term;
      EXPECT_EQ(cell.bold, eight) << m.term;
    }
    if (eight) {
      EXPECT_EQ(cells[3][87].bg, expected(1)) << m.term << ": overscan in the border colour";
      continue;
    }
    EXPECT_EQ(cells[3][87].bg, expected(1)) << m.term << ": overscan right in the border colour";
    EXPECT_EQ(cells[3][2].bg, expected(1)) << m.term << ": overscan left";
    EXPECT_EQ(cells[0][40].bg, expected(1)) << m.term << ": overscan above";
    EXPECT_EQ(cells[26][5].bg, expected(1)) << m.term << ": overscan below";
  }
}

// Runs key-echo between two "stty -a" in dir, which then holds before, after and pid.
// The shell stays after them until the session ends, so the terminal can be looked at.
void StartBetweenStty(TmuxSession& s, const std::string& dir) {
  EXPECT_TRUE(tmux_test::TmuxStartIn(
      s, dir,
      "ulimit -c 0; stty -a > before; " + KeyEcho +
          " --pid-file pid; echo $? > status; stty -a > after.part; mv after.part after; exec sleep 3600"));
  EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo"));
}

// The program's pid, once it reads keys.
int ReadPid(const std::string& dir) {
  testwait::ForContent(dir + "/pid");
  return std::atoi(ReadFile(dir + "/pid").c_str());
}

// Waits until the shell has reaped the process.
bool WaitGone(int pid) {
  return testwait::Until([&] { return kill(pid, 0) != 0; });
}

void WaitForFile(const std::string& path) { testwait::ForFile(path); }

// Checks, while the shell after the program still runs, that the terminal is as before.
void ExpectRestored(TmuxSession& s, const std::string& dir) {
  WaitForFile(dir + "/after");
  std::string before = ReadFile(dir + "/before");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(ReadFile(dir + "/after"), before);
  std::string flags =
      tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"});
  EXPECT_EQ(flags, "1 0\n") << "cursor visible, normal screen\n"
                            << tmux_test::TmuxCommand(s, {"capture-pane", "-t", "app", "-p", "-e", "-N"});
}

TEST(TerminalInTmux, TerminalComesBackAfterANormalEnd) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  TmuxSession s;
  StartBetweenStty(s, dir);
  ReadPid(dir);  // q is read as a key
  tmux_test::TmuxKeys(s, {"q"});
  ExpectRestored(s, dir);
  EXPECT_EQ(ReadFile(dir + "/status"), "0\n");
}

TEST(TerminalInTmux, TerminalComesBackAfterFatalSignals) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV}) {
    testdir::Folder folder;
    const std::string dir = folder.path;
    TmuxSession s;
    StartBetweenStty(s, dir);
    ASSERT_GT(ReadPid(dir), 0);
    kill(ReadPid(dir), sig);
    ExpectRestored(s, dir);
    EXPECT_EQ(ReadFile(dir + "/status"), std::to_string(128 + sig) + "\n") << "signal " << sig;
  }
}

// A stop from outside under a shell with job control: the terminal is the
// shell's while stopped, and fg brings back raw mode and the whole page.
TEST(TerminalInTmux, SuspendRestoresAndResumeRedraws) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir;
  ASSERT_TRUE(tmux_test::TmuxStartShell(s, options)) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxRun(s, "stty -a > before");
  tmux_test::TmuxRun(s, KeyEcho + " --pid-file pid");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo"));
  int pid = ReadPid(dir);
  ASSERT_GT(pid, 0);
  kill(pid, SIGTSTP);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Stopped")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxRun(s, "stty -a > suspended.part; mv suspended.part suspended");
  WaitForFile(dir + "/suspended");
  EXPECT_EQ(ReadFile(dir + "/suspended"), ReadFile(dir + "/before"));
  tmux_test::TmuxRun(s, "clear; echo shell output; fg");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo")) << tmux_test::TmuxScreen(s);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, " End ")) << "the whole page again";
  tmux_test::TmuxKeys(s, {"Up"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Codes: 0 72")) << "raw mode again after the resume";
  tmux_test::TmuxKeys(s, {"q"});
  // The shell's next line must reach the shell: typed while the program still
  // reads, it would be taken as keys and lost with the program.
  ASSERT_TRUE(WaitGone(pid)) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxRun(s, "stty -a > after.part; mv after.part after");
  ExpectRestored(s, dir);
}

TEST(TerminalInTmux, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStart(s, KeyEcho));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo"));
  tmux_test::TmuxResize(s, 60, 20);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "The terminal is too small.")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 100, 30);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Key echo"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, " End "));
  auto cells = tmux_test::TmuxCells(s);
  EXPECT_EQ(cells[2 + 6][10 + 10].glyph, "░") << "the page centred at row 2, column 10";
  EXPECT_EQ(cells[20][95].bg, terminal::Nearest256(1)) << "overscan painted after the resize";
  EXPECT_EQ(cells[20][3].bg, terminal::Nearest256(1)) << "on the left too";
}

TEST(TerminalInTmux, WithoutATerminalTheProgramSaysSoAndEndsWithOne) {
  std::string command =
      "setsid -w " + KeyEcho + " < /dev/null > /dev/null 2> /tmp/keyecho-" + std::to_string(getpid()) + ".err";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string err = ReadFile("/tmp/keyecho-" + std::to_string(getpid()) + ".err");
  EXPECT_NE(err.find("needs a terminal"), std::string::npos);
  std::remove(("/tmp/keyecho-" + std::to_string(getpid()) + ".err").c_str());
}

}  // namespace

namespace {

// The toolkit's menu through the real console into tmux: every cell as the page says.
TEST(TerminalInTmux, ToolkitScreenLooksLikeThePage) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.columns = 90;
  options.rows = 28;
  ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/tests/toolkit_demo " + dir + "/page", options));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "M A I N   M E N U"));
  testwait::Until([&] { return ReadFile(dir + "/page").size() >= 4000; });
  std::string page = ReadFile(dir + "/page");
  ASSERT_EQ(page.size(), 4000u);
  auto cells = tmux_test::TmuxCells(s);
  int wrong = 0;
  const int top = 1, left = 5;  // the page sits centred
  for (int r = 0; r < 28; ++r) {
    for (int c = 0; c < 90; ++c) {
      bool onPage = r >= top && r < top + 25 && c >= left && c < left + 80;
      int i = ((r - top) * 80 + c - left) * 2;
      std::uint8_t code = onPage ? page[i] : ' ';
      std::uint8_t attribute = onPage ? page[i + 1] : 0x10;
      std::string glyph;
      cp437::AppendUtf8(glyph, cp437::ToUnicode(code));
      const tmux_test::TmuxCell& cell = cells[r][c];
      bool ok = cell.glyph == glyph && cell.bg == terminal::Nearest256((attribute >> 4) & 7) &&
                (glyph == " " || cell.fg == terminal::Nearest256(attribute & 15));
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "row " << r + 1 << " col " << c + 1 << ": " << cell.glyph << " fg " << cell.fg << " bg "
                      << cell.bg << ", want " << glyph << " attribute " << int(attribute);
    }
  }
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_x} #{cursor_y} #{cursor_flag}"}),
            "42 19 1\n");
  tmux_test::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

TEST(TerminalInTmux, RunTimeErrorReportGivesTheTerminalBack) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir;
  options.rows = 27;
  ASSERT_TRUE(tmux_test::TmuxStart(s,
                                   "stty -a > before; " PIMO_BINARY_DIR "/tests/toolkit_demo page --fail; "
                                   "echo $? > status; stty -a > after.part; mv after.part after; exec sleep 3600",
                                   options));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "M A I N   M E N U"));
  tmux_test::TmuxKeys(s, {"Enter"});
  ExpectRestored(s, dir);
  EXPECT_EQ(ReadFile(dir + "/status"), "2\n");
  std::vector<std::string> lines = tmux_test::TmuxLines(s);
  ASSERT_GE(lines.size(), 26u);
  EXPECT_EQ(lines[25].rfind("Runtime error 2 at open Questions.Dat", 0), 0u) << tmux_test::TmuxScreen(s);
  EXPECT_NE(lines[4].find("M A I N   M E N U"), std::string::npos) << "the last screen stays above the report";
}

// In a terminal of the page's own size the cursor goes back on row 25, which
// still holds the last screen's text: the report has that row to itself.
TEST(TerminalInTmux, RunTimeErrorReportStandsAloneOnAFullPage) {
  testdir::Folder folder;  // no data set: the questionnaire cannot open its file
  TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, folder.path, PIMO_BINARY_DIR "/pimo"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name"));
  for (const std::string field : {"ann", "lee", "f", "y"}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 2);
  std::vector<std::string> lines = tmux_test::TmuxLines(s);  // tmux's dead-pane note may follow
  std::size_t at = 1;
  while (at < lines.size() && lines[at].rfind("Runtime error", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << tmux_test::TmuxScreen(s);
  std::string report = lines[at];
  while (!report.empty() && report.back() == ' ') report.pop_back();
  EXPECT_EQ(report, "Runtime error 2 at open Questions.Dat") << tmux_test::TmuxScreen(s);
  EXPECT_NE(lines[at - 1].find("Use The Arrow Keys"), std::string::npos) << "the question screen stays above it";
}

}  // namespace
