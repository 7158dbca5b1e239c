// The bytes the real programs send, read on a pseudo-terminal that plays the
// terminal: only the character set the locale names, and only the modes and
// questions the terminal takes; and keys typed in that character set.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/missing_part.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

struct PtyRun {
  std::string output;
  int status = -1;
};

struct Play {
  std::string program;  // in the build directory
  std::vector<std::pair<std::string, std::string>> environment;
  std::string replyToDa1;  // sent for every DA1 question ("Esc [ c"); empty: silent
  std::string waitFor;     // once the output holds it, the keys are typed
  std::string keys;
  std::string stopAt = {};  // once the output holds it after the keys, the program gets SIGTERM
  std::vector<std::string> arguments = {};
};

// Runs the program on a new 80 x 25 pseudo-terminal in dir and collects
// everything it writes until it ends (bounded: 20 seconds). The terminal
// answers where its cursor is, at the top left.
PtyRun RunOnPty(Play play, const std::string& dir) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ws.ws_xpixel = 640;  // a window of pixels: room for a title picture
  ws.ws_ypixel = 400;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    unsetenv("XDG_RUNTIME_DIR");
    for (const auto& [name, value] : play.environment) setenv(name.c_str(), value.c_str(), 1);
    std::string path = PIMO_BINARY_DIR "/" + play.program;
    std::vector<char*> argv = {play.program.data()};
    for (std::string& argument : play.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  PtyRun run;
  if (pid < 0) return run;
  const long long start = testwait::NowMs();
  std::size_t answered = 0, positionAnswered = 0;
  bool typed = false;
  while (testwait::NowMs() - start < testwait::BoundMs) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended
    run.output.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t q; (q = run.output.find("\x1b[c", answered)) != std::string::npos;) {
      answered = q + 3;
      if (!play.replyToDa1.empty() && write(master, play.replyToDa1.data(), play.replyToDa1.size()) < 0) break;
    }
    for (std::size_t q; (q = run.output.find("\x1b[6n", positionAnswered)) != std::string::npos;) {
      positionAnswered = q + 4;
      if (write(master, "\x1b[1;1R", 6) < 0) break;
    }
    if (!typed && run.output.find(play.waitFor) != std::string::npos) {
      typed = write(master, play.keys.data(), play.keys.size()) == static_cast<ssize_t>(play.keys.size());
    } else if (typed && !play.stopAt.empty() && run.output.find(play.stopAt) != std::string::npos) {
      kill(pid, SIGTERM);  // its handler puts the terminal back first: those bytes still come
      play.stopAt.clear();
    }
  }
  run.status = testwait::ExitCode(pid);
  close(master);
  return run;
}

void WriteOwner() { clientfile::Write({records::MakeRecord("Olga", "Owner", "F", 11)}); }

int BytesAbove127(const std::string& output) {
  int count = 0;
  for (unsigned char b : output) count += b > 127;
  return count;
}

const std::string XtermReply = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

// LANG=C: the frames in the terminal's line-drawing set, no byte above 127;
// UTF-8: the frames as UTF-8, no line-drawing set. The first start's form and
// the questionnaire's framed screen.
TEST(TerminalBytes, TheLocaleDecidesBetweenUtf8AndTheLineDrawingSet) {
  struct Case {
    const char* term;
    const char* locale;
    bool utf8;
    std::string lineDrawingOn, lineDrawingOff;
  };
  const Case cases[] = {
      {"xterm-256color", "C", false, "\x1b(0", "\x1b(B"},
      {"xterm-256color", "POSIX", false, "\x1b(0", "\x1b(B"},
      {"linux", "C", false, "\x0e", "\x0f"},
      {"xterm-256color", "C.UTF-8", true, "", ""},
  };
  for (const Case& c : cases) {
    testdir::Scope dir;
    std::filesystem::copy(PIMO_SOURCE_DIR "/data/Questions.Dat", dir.path + "/Questions.Dat");
    Play play{"pimo",
              {{"TERM", c.term}, {"LANG", c.locale}, {"LC_ALL", c.locale}},
              XtermReply,
              "First Name",
              "Olga\rOwner\rf\ry\r",
              "Use The Arrow Keys"};
    PtyRun run = RunOnPty(play, dir.path);
    std::string what = std::string(c.term) + " " + c.locale;
    ASSERT_NE(run.output.find("Use The Arrow Keys"), std::string::npos) << what;
    if (c.utf8) {
      EXPECT_NE(run.output.find("\u250c\u2500\u2500"), std::string::npos) << "the frame as UTF-8";
      EXPECT_EQ(run.output.find("\x1b(0"), std::string::npos);
      continue;
    }
    EXPECT_EQ(BytesAbove127(run.output), 0) << what;
    std::size_t on = run.output.find(c.lineDrawingOn);
    ASSERT_NE(on, std::string::npos) << what;
    EXPECT_NE(run.output.find("lqqq", on), std::string::npos) << what << ": the frame's corner and top as lines";
    EXPECT_LT(run.output.rfind(c.lineDrawingOn), run.output.rfind(c.lineDrawingOff)) << what << ": left off";
  }
}

// kitty takes neither xterm's Alt mode 1036 nor the XTSMGRAPHICS questions
// ("CSI ? ... S"); xterm takes both, and the questions go to a sixel terminal.
TEST(TerminalBytes, XtermModesAndQuestionsOnlyWhereTheTerminalTakesThem) {
  testdir::Scope dir;
  WriteOwner();
  testdir::WriteFile("Screen.Dat", testdir::CrLf({"TITLE", "SECOND", "A LINE"}));
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Information text"}));
  const std::string kittyReply = "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";
  const std::string vt340Reply = "\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c";
  struct Case {
    const char* term;
    std::string reply;
    const char* titleShown;  // what BILLBOARD sends once its title screen waits for the key
    bool altMode, sixelQuestions;
  };
  const Case cases[] = {
      {"xterm-kitty", kittyReply, "a=T,", false, false},
      {"kitty", kittyReply, "a=T,", false, false},
      {"xterm-256color", vt340Reply, "\x1bPq", true, true},
      {"xterm-256color", XtermReply, "Press Any Key To Continue", true, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::pair<std::string, std::string>> environment = {{"TERM", c.term}, {"LC_ALL", "C.UTF-8"}};
    PtyRun billboard = RunOnPty({"billboard", environment, c.reply, c.titleShown, "x"}, dir.path);
    PtyRun pimo = RunOnPty({"pimo", environment, c.reply, "Your Choice", "e\r"}, dir.path);
    EXPECT_EQ(billboard.status, 0) << c.term;
    EXPECT_NE(billboard.output.find("Information text"), std::string::npos) << c.term;
    EXPECT_EQ(pimo.status, 0) << c.term;
    for (const PtyRun* run : {&billboard, &pimo})
      EXPECT_EQ(run->output.find("\x1b[?1036") != std::string::npos, c.altMode) << c.term;
    bool asked = billboard.output.find("\x1b[?1;1;0S") != std::string::npos ||
                 billboard.output.find("\x1b[?2;1;0S") != std::string::npos;
    EXPECT_EQ(asked, c.sixelQuestions) << c.term;
    EXPECT_EQ(pimo.output.find("S\x1b"), pimo.output.find("\x1b[?1;1;0S")) << "PIMO asks no graphics questions";
  }
}

// A locale of the test's own in ISO-8859-1, made from the locale sources
// (package locales) into folder, for programs started with LOCPATH naming it.
// The C library never frees the search path that LOCPATH gives it: the
// sanitizer build's leak checker is told to pass over it.
constexpr char Latin1Locale[] = "en_US.ISO-8859-1";

bool MakeLatin1Locale(const testdir::Folder& folder) {
  std::system(("localedef -c -i en_US -f ISO-8859-1 '" + folder / Latin1Locale + "' >/dev/null 2>&1").c_str());
  testdir::WriteFile(folder / "leaks", "leak:__argz_add_sep\n");
  return std::filesystem::exists(folder / Latin1Locale + "/LC_CTYPE");
}

std::vector<std::pair<std::string, std::string>> InLatin1(const testdir::Folder& locales) {
  return {{"TERM", "xterm-256color"},
          {"LOCPATH", locales.path},
          {"LANG", Latin1Locale},
          {"LC_ALL", Latin1Locale},
          {"LSAN_OPTIONS", "suppressions=" + locales / "leaks" + ":print_suppressions=0"}};
}

bool HasC1Byte(const std::string& output) {
  return std::any_of(output.begin(), output.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xA0;
  });
}

// PIMO's first start in an ISO-8859-1 locale: the first question's é (the
// test's own question file has one) goes out as Latin-1's byte, the frames in
// the line-drawing set as under LANG=C, and no byte is a C1 control. An é
// typed into the name field arrives as the PC's é, which the field refuses as
// it refuses every accented letter: the name is the letters around it.
TEST(TerminalBytes, InASingleByteLocaleItsOwnBytesGoOut) {
  testdir::Folder locales;
  if (!MakeLatin1Locale(locales)) SKIP_FOR_MISSING_PART("localedef cannot make an ISO-8859-1 locale (package locales)");
  testdir::Scope dir;
  std::string questions = testdir::ReadFile(PIMO_SOURCE_DIR "/data/Questions.Dat");
  const std::string plain = "what do you do first?";
  ASSERT_NE(questions.find(plain), std::string::npos);
  questions.replace(questions.find(plain), plain.size(), "what do you do first, caf\x82 or not?");
  testdir::WriteFile("Questions.Dat", questions);
  Play play{"pimo",
            InLatin1(locales),
            XtermReply,
            "First Name",
            "Ren\xE9"
            "e\rOwner\rf\ry\r",
            "or not?"};
  PtyRun run = RunOnPty(play, dir.path);
  ASSERT_NE(run.output.find("or not?"), std::string::npos) << run.output.substr(0, 2000);
  EXPECT_NE(run.output.find("Rene, when you take on a new task, what do you do first, caf\xE9 or not?"),
            std::string::npos);
  EXPECT_FALSE(HasC1Byte(run.output));
  std::size_t on = run.output.find("\x1b(0");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(run.output.find("lqqq", on), std::string::npos) << "the frame's corner and top as lines";
  EXPECT_LT(run.output.rfind("\x1b(0"), run.output.rfind("\x1b(B")) << "left off";
}

// Keys typed in an ISO-8859-1 locale: é and µ, one byte each, are the PC's
// codes for them and show on the page as those bytes again; ¤ (which the PC
// lacks) and a C1 control are dropped, and take no key after them along.
TEST(TerminalBytes, InASingleByteLocaleTypedBytesAreItsCharacters) {
  testdir::Folder locales;
  if (!MakeLatin1Locale(locales)) SKIP_FOR_MISSING_PART("localedef cannot make an ISO-8859-1 locale (package locales)");
  testdir::Scope dir;
  Play play{"tests/keyecho", InLatin1(locales), XtermReply, "Key echo", "\xE9\xB5\xA4\x85q"};
  play.arguments = {"--codes-file", dir.path + "/codes"};
  PtyRun run = RunOnPty(play, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testdir::ReadFile("codes"), "130 230 113\n");
  EXPECT_NE(run.output.find('\xE9'), std::string::npos) << "the typed e acute on the page";
  EXPECT_NE(run.output.find('\xB5'), std::string::npos) << "the typed micro sign on the page";
  EXPECT_FALSE(HasC1Byte(run.output));
}

}  // namespace
