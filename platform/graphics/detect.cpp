// Terminal probing: the queries, the wait for their replies, and the choice of
// protocol and mode from what came back.
#include "platform/graphics/detect.h"

#include <poll.h>
#include <cerrno>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/fd_io.h"

namespace graphics {
namespace {

constexpr std::string_view KittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view ColourRegistersQuery = "\x1b[?1;1;0S";
constexpr std::string_view GeometryQuery = "\x1b[?2;1;0S";
constexpr std::string_view PrimaryAttributesQuery = "\x1b[c";

}  // namespace

Probe ChooseProtocol(const TerminalReplies& replies, bool insideTmux) {
  Probe probe;
  probe.replies = replies;
  if (HasSixelAttribute(replies)) {
    probe.protocol = Protocol::Sixel;  // the terminal itself (tmux 3.4 built with sixel too)
  } else if (insideTmux && replies.colourRegistersKnown) {
    probe.protocol = Protocol::Sixel;
    probe.passthrough = true;
  } else if (replies.kittyGraphics) {
    probe.protocol = Protocol::Kitty;
    probe.passthrough = insideTmux;
  }
  return probe;
}

PixelArea CombineArea(int winWidth, int winHeight, int columns, int rows, const TerminalReplies& replies) {
  auto pick = [](int a, int b) { return a > 0 && b > 0 ? std::min(a, b) : std::max(a, b); };
  int width = pick(winWidth, replies.geometryWidth);
  int height = pick(winHeight, replies.geometryHeight);
  PixelArea area;
  if (columns > 0) area.width = width / columns * columns;
  if (rows > 0) {
    area.cellHeight = height / rows;
    area.height = area.cellHeight * rows;
  }
  return area;
}

bool ProbeComplete(const TerminalReplies& replies, bool insideTmux) {
  if (!insideTmux) return replies.primaryAttributesSeen;
  return replies.primaryAttributesSeen && replies.geometryWidth > 0;
}

std::string WrapForTmux(std::string_view sequence) {
  std::string out = "\x1bPtmux;";
  for (char ch : sequence) {
    if (ch == '\x1b') out += '\x1b';
    out += ch;
  }
  out += "\x1b\\";
  return out;
}

std::string ProbeQueries(bool insideTmux) {
  // Inside tmux the outer terminal is not known, and its answers come only to
  // the wrapped queries: all of them go at once.
  if (insideTmux) return WrapForTmux(std::string(KittyQuery) + SixelQueries()) + std::string(PrimaryAttributesQuery);
  return std::string(KittyQuery) + std::string(PrimaryAttributesQuery);
}

std::string SixelQueries() { return std::string(ColourRegistersQuery) + std::string(GeometryQuery); }

namespace {

using Clock = std::chrono::steady_clock;

// Reads replies into received until done says they are complete or the deadline passes.
template <typename Done>
TerminalReplies ReadReplies(int fd, Clock::time_point deadline, Done done) {
  std::string received;
  TerminalReplies replies;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buf, static_cast<std::size_t>(n));
    replies = ParseReplies(received);
    if (done(replies)) break;
  }
  return replies;
}

}  // namespace

TerminalReplies AskTerminal(int fd, bool insideTmux, int timeoutMs) {
  tcflush(fd, TCIFLUSH);  // typed-ahead keys would hide the replies
  if (fd_io::WriteAll(fd, ProbeQueries(insideTmux)) != 0) return {};
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  TerminalReplies replies =
      ReadReplies(fd, deadline, [insideTmux](const TerminalReplies& r) { return ProbeComplete(r, insideTmux); });
  // The sixel questions (XTSMGRAPHICS) only to a terminal that says it shows
  // sixel images: others (kitty) report them as errors.
  if (!insideTmux && HasSixelAttribute(replies) &&
      fd_io::WriteAll(fd, SixelQueries() + std::string(PrimaryAttributesQuery)) == 0) {
    TerminalReplies sixel =
        ReadReplies(fd, deadline, [](const TerminalReplies& r) { return r.primaryAttributesSeen; });
    replies.colourRegistersKnown = sixel.colourRegistersKnown;
    replies.colourRegisters = sixel.colourRegisters;
    replies.geometryWidth = sixel.geometryWidth;
    replies.geometryHeight = sixel.geometryHeight;
  }
  tcflush(fd, TCIFLUSH);  // nothing of the probe may reach the program as keys
  return replies;
}

}  // namespace graphics
