// BILLBOARD on a pseudo-terminal that answers the probe as a given terminal
// would: which protocol and mode it picks, what it sends, how it ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/graphics/framebuffer.h"
#include "tests/support/decoded_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

const std::string Vt340 = "\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string PlainXterm = "\x1b[?1;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// xterm's graphics geometry is its window's size.
std::string Vt340Sized(int width, int height) {
  return "\x1b[?1;0;1024S\x1b[?2;0;" + std::to_string(width) + ";" + std::to_string(height) +
         "S\x1b[?63;1;2;4;6;9;15;16;22;28c";
}
const std::string Vt340WithoutGeometry = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string Kitty = "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

struct Terminal {
  std::string reply;  // empty: the terminal stays silent
  int xpixel = 664, ypixel = 524;
  int columns = 110, rows = 40;
  winsize resizeTo{};         // once the first picture is out the window takes this size (when set)
  bool directColour = false;  // says so in COLORTERM, as kitty does
  bool continued = false;     // once the first picture is out the program gets SIGCONT, as after fg
  // Answered only once the error screen is out: the probe has given up waiting.
  std::string lateReply{};
};

struct Outcome {
  std::string output;  // everything the program wrote, stderr included
  int status = -1;
  std::size_t outputBeforeKey = std::string::npos;  // how much had come when the key went in
};

// Where the first picture at or after from has been sent whole (a sixel image
// up to its string terminator, a kitty one up to its last chunk), or npos.
std::size_t PictureEnd(const std::string& output, std::size_t from) {
  std::size_t sixel = output.find("\x1bPq", from);
  std::size_t kitty = output.find("\x1b_Ga=T", from);
  if (sixel < kitty) {
    std::size_t end = output.find("\x1b\\", sixel);
    return end == std::string::npos ? end : end + 2;
  }
  for (std::size_t chunk = kitty; chunk != std::string::npos; chunk = output.find("\x1b_G", chunk + 1)) {
    std::size_t end = output.find("\x1b\\", chunk);
    if (end == std::string::npos) return end;
    std::string control = output.substr(chunk, std::min(output.find(';', chunk), end) - chunk);
    if (control.find("m=1") == std::string::npos) return end + 2;  // the last chunk
  }
  return std::string::npos;
}

const std::string ErrorText = "A Graphics Error Has Occured!";

// Runs build/billboard in dir; answers the probe and moves on only as the screens
// come: once the error screen is out it sends the late reply, once a picture is
// out whole it resizes the window or continues the program if asked and waits for
// the redrawn one; then it presses a key (the title when one is expected, else the
// error screen) and collects everything up to the end. The run ends when the
// program does (a minute at most, only so that a hang ends the test).
Outcome RunBillboard(const Terminal& terminal, const std::string& dir, bool titleExpected = true) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(terminal.rows);
  ws.ws_col = static_cast<unsigned short>(terminal.columns);
  ws.ws_xpixel = static_cast<unsigned short>(terminal.xpixel);
  ws.ws_ypixel = static_cast<unsigned short>(terminal.ypixel);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    if (terminal.directColour) setenv("COLORTERM", "truecolor", 1);
    else unsetenv("COLORTERM");
    unsetenv("TMUX");
    execl(PIMO_BINARY_DIR "/billboard", "billboard", static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome run;
  if (pid < 0) return run;
  const long long startMs = testwait::NowMs();
  std::size_t answered = 0;
  bool keySent = false;
  bool lateSent = terminal.lateReply.empty();
  bool redrawAsked = terminal.resizeTo.ws_col == 0 && !terminal.continued;
  std::size_t screenFrom = 0;  // where the screen the next step waits for may start
  while (testwait::NowMs() - startMs < testwait::BoundMs) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program has ended
    run.output.append(buf, static_cast<std::size_t>(n));
    // Every question is answered, also two that came in one read.
    bool failed = false;
    for (std::size_t q; !failed && (q = run.output.find("\x1b[c", answered)) != std::string::npos;) {
      answered = q + 3;
      failed = !terminal.reply.empty() && write(master, terminal.reply.data(), terminal.reply.size()) < 0;
    }
    if (failed || keySent || answered == 0) continue;
    if (!lateSent) {
      std::size_t error = run.output.find(ErrorText);
      if (error == std::string::npos) continue;
      lateSent = write(master, terminal.lateReply.data(), terminal.lateReply.size()) >= 0;
      screenFrom = error;
      continue;
    }
    std::size_t pictureEnd = PictureEnd(run.output, screenFrom);
    if (!redrawAsked) {
      if (pictureEnd == std::string::npos) continue;
      redrawAsked = terminal.continued ? kill(pid, SIGCONT) == 0 : ioctl(master, TIOCSWINSZ, &terminal.resizeTo) == 0;
      screenFrom = pictureEnd;
      continue;
    }
    bool screenOut =
        titleExpected ? pictureEnd != std::string::npos : run.output.find(ErrorText, screenFrom) != std::string::npos;
    if (!screenOut) continue;
    run.outputBeforeKey = run.output.size();
    keySent = write(master, "x", 1) == 1;
  }
  run.status = testwait::ExitCode(pid);
  close(master);
  return run;
}

class FakeTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::WriteFile("Screen.Dat", testdir::CrLf({"TITLE", "SECOND", "A LINE"}));
    testdir::WriteFile("Inform.Dat", testdir::CrLf({"Information text"}));
  }
  testdir::Scope dir;
};

// Where the picture must show: its rectangle in the decoded image.
struct Expected {
  int imageWidth, imageHeight;  // the text area but its last row
  int left, top, width, height;
};

struct Case {
  const char* name;
  Terminal terminal;
  bool kitty;
  Expected expected;
};

// Where the picture first goes out: a sixel image or a kitty one.
std::size_t PictureAt(const std::string& output) { return std::min(output.find("\x1bPq"), output.find("\x1b_Ga=T")); }

// Whether a pixel shows a PC colour (sixel brings 0xAA back as 171).
bool Shows(const unsigned char* c, int pc) {
  const graphics::Rgb& want = graphics::PcColours[pc];
  return std::abs(c[0] - want.r) <= 2 && std::abs(c[1] - want.g) <= 2 && std::abs(c[2] - want.b) <= 2;
}

// The picture's bounds: the outermost non-blue pixels; everything else is blue.
TEST_F(FakeTerminal, TitleFillsTheTextAreaCentredOnBlue) {
  const Case cases[] = {
      // 80x26 cells of 6x13: 480x325 above the last row; 640x200 shown at 433x325.
      {"xterm vt340 480x338", {Vt340Sized(480, 338), 480, 338, 80, 26}, false, {480, 325, 23, 0, 433, 325}},
      // 160x45 cells of 12x24: 640x480 shown 2.2 times as large, at 1408x1056.
      {"xterm vt340 1920x1080", {Vt340Sized(1920, 1080), 1920, 1080, 160, 45}, false, {1920, 1056, 256, 0, 1408, 1056}},
      // Cells of 10x20: the picture alone at 773x580, from the first cell, 3 pixels into it.
      {"kitty 800x600", {Kitty, 800, 600, 80, 30, {}, true}, true, {800, 580, 13, 0, 773, 580}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = RunBillboard(c.terminal, dir.path);
    EXPECT_EQ(run.status, 0);
    // Asked and not waited for, the answers may come once the error screen
    // is up: the title then replaces it.
    ASSERT_NE(PictureAt(run.output), std::string::npos);
    EXPECT_EQ(run.output.find("Graphics Error", PictureAt(run.output)), std::string::npos);
    EXPECT_NE(run.output.find("Information text"), std::string::npos);
    decoded::Image image =
        c.kitty ? decoded::KittyOnScreen(run.output, 800, 580, 10, 20) : decoded::FromSixel(run.output);
    ASSERT_EQ(image.width, c.expected.imageWidth);
    ASSERT_EQ(image.height, c.expected.imageHeight);
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (!Shows(image.At(x, y), 1)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // The text lies inside the picture: its bounds are within the expected
    // rectangle and, the titles being wide and centred, symmetric in it.
    const Expected& e = c.expected;
    EXPECT_GE(left, e.left);
    EXPECT_LT(right, e.left + e.width);
    EXPECT_GE(top, e.top);
    EXPECT_LT(bottom, e.top + e.height);
    EXPECT_NEAR(left - e.left, e.left + e.width - 1 - right, 2 + e.width / 80);
    // The first title's top: at y = MaxY div 9 of the mode, scaled.
    int modeHeight = e.height >= 480 ? 480 : e.height >= 350 ? 350 : 200;
    EXPECT_NEAR(top, e.top + (modeHeight - 1) / 9 * e.height / modeHeight, 1 + e.height / modeHeight);
  }
}

TEST_F(FakeTerminal, ErrorScreenWithoutImagesOrPixelSize) {
  const Terminal terminals[] = {
      {PlainXterm},
      {""},                                      // silent
      {Vt340Sized(400, 200), 400, 200, 80, 25},  // too small to read
      {Vt340WithoutGeometry, 0, 0, 80, 25},      // no pixel size
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(std::to_string(t.reply.size()) + " " + std::to_string(t.xpixel));
    Outcome run = RunBillboard(t, dir.path, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("A Graphics Error Has Occured!"), std::string::npos);
    EXPECT_EQ(run.output.find("\x1bPq"), std::string::npos);
    EXPECT_NE(run.output.find("Information text"), std::string::npos);
  }
}

// Graphics answers that come only after the error screen has shown (a slow
// link) bring the title, which waits for the user's own key: they are no key.
TEST_F(FakeTerminal, LateGraphicsAnswersBringTheTitle) {
  const std::string answers[] = {Kitty, Vt340};
  for (const std::string& late : answers) {
    Terminal terminal{""};
    terminal.lateReply = late + late;  // both questions answered, the start-up one first
    Outcome run = RunBillboard(terminal, dir.path);
    EXPECT_EQ(run.status, 0);
    ASSERT_NE(run.outputBeforeKey, std::string::npos) << "the program ended before its key";
    std::string beforeKey = run.output.substr(0, run.outputBeforeKey);
    std::size_t error = beforeKey.find("A Graphics Error Has Occured!");
    ASSERT_NE(error, std::string::npos);
    EXPECT_GT(PictureAt(beforeKey), error);
    EXPECT_NE(PictureAt(beforeKey), std::string::npos);
    EXPECT_EQ(beforeKey.find("Information text"), std::string::npos);
    EXPECT_NE(run.output.find("Information text", run.outputBeforeKey), std::string::npos);
  }
}

TEST_F(FakeTerminal, TheTitleIsSentOnce) {
  Outcome run = RunBillboard({Vt340}, dir.path);
  std::size_t first = run.output.find("\x1bPq");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(run.output.find("\x1bPq", first + 1), std::string::npos);
}

TEST_F(FakeTerminal, AResizeRedrawsTheTitleAtTheNewSize) {
  Terminal terminal{Vt340Sized(480, 338), 480, 338, 80, 26};
  terminal.resizeTo = {45, 160, 1920, 1080};
  Outcome run = RunBillboard(terminal, dir.path);
  std::size_t first = run.output.find("\x1bPq");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(run.output.find("\"1;1;480;325", first), first + 3);
  std::size_t second = run.output.find("\x1bPq", first + 1);
  ASSERT_NE(second, std::string::npos);
  decoded::Image image = decoded::FromSixel(run.output.substr(second));
  EXPECT_EQ(image.width, 1920);
  EXPECT_EQ(image.height, 1056);
  // The picture keeps the mode it was drawn in (640x200) and fills 1408x1056
  // from x = 256: the margin beside it is blue.
  for (int x : {0, 255, 1664, 1919}) EXPECT_TRUE(Shows(image.At(x, 500), 1)) << x;
  EXPECT_NE(run.output.find("Information text"), std::string::npos);
}

// Continued after a stop, the terminal may show the shell's output: the title goes out again.
TEST_F(FakeTerminal, AResumeRedrawsTheTitle) {
  Terminal terminal{Vt340};
  terminal.continued = true;
  Outcome run = RunBillboard(terminal, dir.path);
  std::size_t first = run.output.find("\x1bPq");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.output.find("\x1bPq", first + 1), std::string::npos);
  EXPECT_NE(run.output.find("Information text"), std::string::npos);
}

TEST_F(FakeTerminal, ImageShowsWithoutCursorAndGoesBeforeTheTextPage) {
  Outcome run = RunBillboard({Vt340}, dir.path);
  std::size_t hide = run.output.find("\x1b[?25l");
  std::size_t image = run.output.rfind("\x1bPq");
  std::size_t cleared = run.output.find("\x1b[2J", image);
  std::size_t text = run.output.find("Information text");
  ASSERT_NE(image, std::string::npos);
  EXPECT_LT(hide, image);
  EXPECT_LT(cleared, text);
  EXPECT_NE(text, std::string::npos);
}

TEST_F(FakeTerminal, MissingScreenDatReportsWithoutAnImage) {
  unlink((dir.path + "/Screen.Dat").c_str());
  Outcome run = RunBillboard({Vt340}, dir.path);
  EXPECT_EQ(run.status, 2);
  std::size_t report = run.output.find("Runtime error 2 at open Screen.Dat");
  ASSERT_NE(report, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\x1bPq"), std::string::npos);
  EXPECT_EQ(run.output.find("Information text"), std::string::npos);
}

}  // namespace
