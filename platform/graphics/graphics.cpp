// The kit's state and its terminal output. The terminal is asked through the
// console's terminal, whose input takes the answers apart from the keys; the
// image goes out with the console's presentation held, so it never mixes
// with the text page.
#include "platform/graphics/graphics.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/fd_io.h"
#include "platform/graphics/detect.h"
#include "platform/graphics/scaling.h"
#include "platform/graphics/sixel.h"
#ifdef PIMO_TEST_SEAMS
#include "platform/graphics/test_seam.h"
#endif
#include "platform/terminal/colours.h"
#include "platform/terminal/terminal.h"

namespace graphics {
namespace {

struct Kit {
  bool egaVgaRegistered = false;
  bool triplexRegistered = false;
  int result = Ok;
  bool active = false;  // graphics is on (in a terminal or headless)
  Framebuffer picture;
  TextStyle style;
  std::uint8_t colour = 15;
  // Terminal output; fd < 0 when headless.
  int fd = -1;
  Probe probe;
  PixelArea area;        // the text area the image was made for
  winsize window{};      // the window size that area came from
  bool pending = false;  // drawn since the image was last sent
  bool kittyShown = false;
  bool exitHookSet = false;
  // The graphics questions, while their answers are still awaited.
  bool probeOpen = false;
  bool tmux = false;
  int probeQuestion = 0;    // QuestionsAsked() after asking them
  bool sixelAsked = false;  // the sixel questions have gone out
};

Kit kit;

void WriteAll(std::string_view data) {
  if (kit.fd >= 0) terminal::Write(data);
}

// Whatever wraps the outer terminal's sequences when tmux is in between.
std::string ForOuter(std::string_view sequence) {
  return kit.probe.passthrough ? WrapForTmux(sequence) : std::string(sequence);
}

// Clears the screen that shows the image, in the picture's background colour
// (the row below the image shows it too). Through tmux the outer terminal is
// cleared as well: tmux then knows its screen is blank and redraws what comes next.
void ClearScreens(int colour) {
  if (kit.probe.passthrough) WriteAll(ForOuter("\x1b[2J"));
  WriteAll(terminal::BackgroundRendition(colour) + "\x1b[2J\x1b[0m");
}

// Colour registers a sixel image may use: what the terminal said, else what most have.
int SixelRegisters() {
  const TerminalReplies& replies = kit.probe.replies;
  return replies.colourRegistersKnown && replies.colourRegisters > 0 ? replies.colourRegisters : 256;
}

std::string CursorTo(int row, int column) {
  std::string out;
  terminal::AppendCursorPosition(out, row, column);
  return out;
}

// Where the image starts: the top-left cell, or, when the terminal takes
// smaller images than its window (xterm's largest graphic), the cell that
// centres it in the window; the margin around it is the cleared background.
std::string ImageStart(const Placement& placement) {
  const winsize& ws = kit.window;
  PixelArea window = CombineArea(ws.ws_xpixel, ws.ws_ypixel, ws.ws_col, ws.ws_row, TerminalReplies{});
  if (ws.ws_col == 0 || window.cellHeight == 0) return "\x1b[H";
  int cellWidth = window.width / ws.ws_col;
  int column = cellWidth > 0 ? std::max(0, (window.width - placement.areaWidth) / 2 / cellWidth) : 0;
  int row = std::max(0, (ImageHeight(window) - placement.areaHeight) / 2 / window.cellHeight);
  return CursorTo(row, column);
}

// Sixel: the whole area, margin included (runs of one colour cost little).
void SendSixelPicture(const Placement& placement) {
  IndexedImage image = ScalePicture(kit.picture, placement, SixelRegisters());
  ClearScreens(kit.picture.palette[0]);
  WriteAll(
      ForOuter("\x1b"
               "7" +
               ImageStart(placement) + EncodeSixel(image) +
               "\x1b"
               "8"));
}

// Kitty: the picture alone, from the cell it starts in plus the pixels into
// that cell; the cleared cells around it are the margin.
void SendKittyPicture(const Placement& placement) {
  IndexedImage image = ScalePicture(kit.picture, WithoutMargin(placement), 256);
  if (kit.kittyShown) WriteAll(DeleteKittyImage(kit.probe.passthrough));
  ClearScreens(kit.picture.palette[0]);
  int cellWidth = std::max(1, kit.area.width / std::max<int>(1, kit.window.ws_col));
  int cellHeight = std::max(1, kit.area.cellHeight);
  WriteAll(
      ForOuter("\x1b"
               "7" +
               CursorTo(placement.top / cellHeight, placement.left / cellWidth)));
  WriteAll(EncodeKitty(image, placement.left % cellWidth, placement.top % cellHeight, kit.probe.passthrough));
  WriteAll(
      ForOuter("\x1b"
               "8"));
  kit.kittyShown = true;
}

// The picture scaled to the text area and sent; the cursor goes back to where
// the text page left it.
void SendPicture() {
  Placement placement = PlacePicture(kit.area.width, ImageHeight(kit.area));
  if (kit.probe.protocol == Protocol::Kitty) SendKittyPicture(placement);
  else SendSixelPicture(placement);
}

winsize WindowSize(int fd) {
  winsize ws{};
  ioctl(fd, TIOCGWINSZ, &ws);
  return ws;
}

bool SameSize(const winsize& a, const winsize& b) {
  return a.ws_row == b.ws_row && a.ws_col == b.ws_col && a.ws_xpixel == b.ws_xpixel && a.ws_ypixel == b.ws_ypixel;
}

void RemovePicture() {
  if (kit.kittyShown) WriteAll(DeleteKittyImage(kit.probe.passthrough));
  if (kit.probe.passthrough) WriteAll(ForOuter("\x1b[2J"));
  WriteAll("\x1b[2J");
  WriteAll("\x1b[?25h");
}

void LeaveAtExit() {
  if (kit.active && kit.fd >= 0) ReturnToText();
}

bool InsideTmux() {
  const char* tmux = std::getenv("TMUX");
  return tmux && *tmux;
}

void StartFramebuffer(int width, int height) {
  kit.picture = MakeFramebuffer(width, height);
  kit.style = TextStyle{};
  kit.colour = 15;
  kit.active = true;
  kit.result = Ok;
}

// What the answers so far say, with whether all of them have come.
TerminalReplies ProbeAnswers(bool& complete) {
  TerminalReplies replies = ParseReplies(terminal::Answers());
  replies.primaryAttributesSeen = terminal::QuestionsAnswered() >= kit.probeQuestion;
  complete = ProbeComplete(replies, kit.tmux);
  return replies;
}

// Waiting is bounded, and only where the terminal is known to answer (it has
// answered the start-up question), for its answer to the questions asked last.
void WaitForProbeAnswers() {
  terminal::ReadInput(0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProbeTimeoutMs);
  auto owed = [] { return terminal::QuestionsAnswered() > 0 && terminal::QuestionsAnswered() < kit.probeQuestion; };
  while (owed()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    terminal::ReadInput(static_cast<int>(left.count()));
  }
}

// Starts graphics from the answers once they are all in: true when a picture
// can show; the result says why not otherwise (NoImageSupport until they come).
bool StartFromAnswers() {
  bool complete = false;
  TerminalReplies replies = ProbeAnswers(complete);
  kit.result = NoImageSupport;
  if (!complete) return false;
  // The sixel questions (XTSMGRAPHICS) only to a terminal whose DA1 lists
  // sixel: others (kitty) report them as errors. Their answers refine the
  // size; without them in time the window's own pixel size serves.
  if (!kit.tmux && !kit.sixelAsked && HasSixelAttribute(replies)) {
    kit.sixelAsked = true;
    terminal::AskTerminal(SixelQueries());
    kit.probeQuestion = terminal::QuestionsAsked();
    WaitForProbeAnswers();
    replies = ProbeAnswers(complete);
  }
  kit.probeOpen = false;
  Probe probe = ChooseProtocol(replies, kit.tmux);
  int fd = terminal::Descriptor();
  winsize ws = WindowSize(fd);
  PixelArea area = CombineArea(ws.ws_xpixel, ws.ws_ypixel, ws.ws_col, ws.ws_row, replies);
  Placement placement = PlacePicture(area.width, ImageHeight(area));
  kit.result = probe.protocol == Protocol::None ? NoImageSupport : !Readable(placement) ? NoModeFits : Ok;
  if (kit.result != Ok) return false;
  StartFramebuffer(640, ModeHeightFor(placement));
  terminal::HoldPresentation(true);
  kit.fd = fd;
  kit.probe = probe;
  kit.area = area;
  kit.window = ws;
  if (!kit.exitHookSet) {
    std::atexit(LeaveAtExit);
    kit.exitHookSet = true;
  }
  // The cursor would cut into the image. The picture itself goes out at the
  // first wait, once it is drawn.
  WriteAll("\x1b[?25l");
  kit.pending = true;
  return true;
}

}  // namespace

int RegisterDriver(DriverKind kind) {
  if (kind == DriverKind::EgaVga) kit.egaVgaRegistered = true;
  return Ok;
}

int RegisterFont(Font font) {
  if (font == Font::Triplex) kit.triplexRegistered = true;
  return Ok;
}

void Start() {
  if (kit.active) ReturnToText();
  kit.probeOpen = false;
  if (!kit.egaVgaRegistered) {
    kit.result = NoDriver;
    return;
  }
  if (!isatty(STDOUT_FILENO) || terminal::Descriptor() < 0) {
    kit.result = NoTerminal;
    return;
  }

  kit.tmux = InsideTmux();
  kit.sixelAsked = false;
  terminal::AskTerminal(ProbeQueries(kit.tmux));
  kit.probeQuestion = terminal::QuestionsAsked();
  kit.probeOpen = true;
  // A terminal that says nothing gets the error screen at once, and its title
  // should the answers come later (StartLate). So does tmux's outer terminal,
  // whose answers follow tmux's own.
  WaitForProbeAnswers();
  StartFromAnswers();
}

bool StartLate() {
  if (kit.active || !kit.probeOpen) return false;
  return StartFromAnswers();
}

void ShowPending() {
  if (!kit.active || kit.fd < 0) return;
  winsize ws = WindowSize(kit.fd);
  if (!SameSize(ws, kit.window)) {
    // The geometry reply described the old window: the new size alone counts.
    PixelArea area = CombineArea(ws.ws_xpixel, ws.ws_ypixel, ws.ws_col, ws.ws_row, TerminalReplies{});
    if (area.width > 0 && area.height > 0) kit.area = area;
    kit.window = ws;
    kit.pending = true;
  }
  if (terminal::TakeHeldScreenLost()) kit.pending = true;  // continued after a stop
  if (!kit.pending) return;
  kit.pending = false;
  SendPicture();
}

int Result() { return kit.result; }

int MaxX() { return kit.active ? kit.picture.width - 1 : 0; }
int MaxY() { return kit.active ? kit.picture.height - 1 : 0; }

void SetPaletteEntry(int entry, int colour) {
  if (!kit.active) {
    kit.result = NotStarted;
    return;
  }
  if (entry < 0 || entry > 15 || colour < 0 || colour > 15) return;
  kit.picture.palette[entry] = static_cast<std::uint8_t>(colour);
  kit.pending = true;
}

void SetJustification(Horizontal horizontal, Vertical vertical) {
  kit.style.horizontal = horizontal;
  kit.style.vertical = vertical;
}

void SetColour(int colour) { kit.colour = static_cast<std::uint8_t>(colour & 15); }

void SetTextStyle(Font font, Direction, int size) {
  kit.style.font = font == Font::Triplex && kit.triplexRegistered ? Font::Triplex : Font::Default8x8;
  kit.style.size = size < 1 ? 1 : size > 10 ? 10 : size;
}

void DrawTextAt(int x, int y, std::string_view text) {
  if (!kit.active) {
    kit.result = NotStarted;
    return;
  }
  DrawText(kit.picture, kit.style, x, y, text, kit.colour);
  kit.pending = true;
}

void ReturnToText() {
  if (kit.fd >= 0) {
    RemovePicture();
    kit.fd = -1;
    terminal::HoldPresentation(false);
  }
  kit.active = false;
  kit.picture = Framebuffer{};
  kit.probe = Probe{};
  kit.pending = false;
  kit.kittyShown = false;
}

#ifdef PIMO_TEST_SEAMS
void test_seam::StartHeadless(int width, int height) {
  if (kit.active) ReturnToText();
  StartFramebuffer(width, height);
}

const Framebuffer& test_seam::Picture() { return kit.picture; }

void test_seam::Reset() {
  ReturnToText();
  bool hook = kit.exitHookSet;
  kit = Kit{};
  kit.exitHookSet = hook;
}
#endif

}  // namespace graphics
