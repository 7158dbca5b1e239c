// Terminal probing: the queries, when their replies are complete, and the
// choice of protocol and mode from what came back.
#include "platform/graphics/detect.h"

#include <algorithm>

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
  std::string sixel = std::string(ColourRegistersQuery) + std::string(GeometryQuery);
  if (insideTmux) return WrapForTmux(std::string(KittyQuery) + sixel) + std::string(PrimaryAttributesQuery);
  return std::string(KittyQuery) + std::string(PrimaryAttributesQuery);
}

std::string SixelQueries() {
  return std::string(ColourRegistersQuery) + std::string(GeometryQuery) + std::string(PrimaryAttributesQuery);
}

}  // namespace graphics
