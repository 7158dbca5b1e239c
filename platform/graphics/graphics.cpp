// The kit's state and its terminal output. The terminal is probed through our
// own /dev/tty descriptor, with the console's presentation held, so the
// probe's replies and the image never mix with the text page.
#include "platform/graphics/graphics.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/fd_io.h"
#include "platform/graphics/detect.h"
#include "platform/graphics/sixel.h"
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
  bool exitHookSet = false;
};

Kit kit;

void WriteAll(std::string_view data) {
  if (kit.fd >= 0) fd_io::WriteAll(kit.fd, data);
}

// Whatever wraps the outer terminal's sequences when tmux is in between.
std::string ForOuter(std::string_view sequence) {
  return kit.probe.passthrough ? WrapForTmux(sequence) : std::string(sequence);
}

// The whole frame, drawn from the top-left corner; the cursor goes back to
// where the text page left it.
void ShowPicture() {
  if (!kit.active || kit.fd < 0) return;
  if (kit.probe.protocol == Protocol::Kitty) {
    WriteAll(ForOuter("\x1b" "7\x1b[H"));
    WriteAll(EncodeKitty(kit.picture, kit.probe.passthrough));
    WriteAll(ForOuter("\x1b" "8"));
  } else {
    WriteAll(ForOuter("\x1b" "7\x1b[H" + EncodeSixel(kit.picture) + "\x1b" "8"));
  }
}

// Clears the screen that shows the image and, through tmux, tmux's pane as
// well: tmux then knows the outer screen is blank and redraws what comes next.
void ClearScreens() {
  WriteAll(ForOuter("\x1b[2J"));
  if (kit.probe.passthrough) WriteAll("\x1b[2J");
}

void RemovePicture() {
  if (kit.probe.protocol == Protocol::Kitty) WriteAll(DeleteKittyImage(kit.probe.passthrough));
  ClearScreens();
  WriteAll("\x1b[?25h");
}

void LeaveAtExit() {
  if (kit.active && kit.fd >= 0) ReturnToText();
}

bool InsideTmux() {
  const char* tmux = std::getenv("TMUX");
  return tmux && *tmux;
}

// Raw, non-echoing input for the probe; the caller restores `saved`.
bool MakeRaw(int fd, termios& saved) {
  if (tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &raw) == 0;
}

void StartFramebuffer(int width, int height) {
  kit.picture = MakeFramebuffer(width, height);
  kit.style = TextStyle{};
  kit.colour = 15;
  kit.active = true;
  kit.result = Ok;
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
  if (!kit.egaVgaRegistered) { kit.result = NoDriver; return; }
  if (!isatty(STDOUT_FILENO)) { kit.result = NoTerminal; return; }
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) { kit.result = NoTerminal; return; }

  terminal::HoldPresentation(true);
  termios saved{};
  bool raw = MakeRaw(fd, saved);
  bool tmux = InsideTmux();
  TerminalReplies replies = AskTerminal(fd, tmux, ProbeTimeoutMs);
  if (raw) tcsetattr(fd, TCSANOW, &saved);
  Probe probe = ChooseProtocol(replies, tmux);

  winsize ws{};
  ioctl(fd, TIOCGWINSZ, &ws);
  Mode mode = ChooseMode(CombineArea(ws.ws_xpixel, ws.ws_ypixel, ws.ws_row, replies));
  int result = probe.protocol == Protocol::None ? NoImageSupport : mode.width == 0 ? NoModeFits : Ok;
  if (result != Ok) {
    close(fd);
    terminal::HoldPresentation(false);
    kit.result = result;
    return;
  }
  StartFramebuffer(mode.width, mode.height);
  kit.fd = fd;
  kit.probe = probe;
  if (!kit.exitHookSet) {
    std::atexit(LeaveAtExit);
    kit.exitHookSet = true;
  }
  // A cleared screen, as a mode switch gives; the cursor would cut into the image.
  ClearScreens();
  WriteAll("\x1b[?25l");
  ShowPicture();
}

void StartHeadless(int width, int height) {
  if (kit.active) ReturnToText();
  StartFramebuffer(width, height);
}

int Result() { return kit.result; }

int MaxX() { return kit.active ? kit.picture.width - 1 : 0; }
int MaxY() { return kit.active ? kit.picture.height - 1 : 0; }

void SetPaletteEntry(int entry, int colour) {
  if (!kit.active) { kit.result = NotStarted; return; }
  if (entry < 0 || entry > 15 || colour < 0 || colour > 15) return;
  kit.picture.palette[entry] = static_cast<std::uint8_t>(colour);
  ShowPicture();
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
  if (!kit.active) { kit.result = NotStarted; return; }
  DrawText(kit.picture, kit.style, x, y, text, kit.colour);
  ShowPicture();
}

void ReturnToText() {
  if (kit.fd >= 0) {
    RemovePicture();
    close(kit.fd);
    kit.fd = -1;
    terminal::HoldPresentation(false);
  }
  kit.active = false;
  kit.picture = Framebuffer{};
  kit.probe = Probe{};
}

const Framebuffer& Picture() { return kit.picture; }

void ResetForTest() {
  ReturnToText();
  bool hook = kit.exitHookSet;
  kit = Kit{};
  kit.exitHookSet = hook;
}

}  // namespace graphics
