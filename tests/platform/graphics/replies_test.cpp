// The terminal's replies to the probe, as real terminals send them.
#include <gtest/gtest.h>

#include "platform/graphics/detect.h"
#include "platform/graphics/replies.h"

using namespace graphics;

namespace {

struct ReplyCase {
  const char* name;
  std::string bytes;
  bool insideTmux;
  Protocol protocol;
  bool passthrough;
  bool da1Seen;
  bool complete;  // nothing more to wait for
};

const ReplyCase Cases[] = {
    {"xterm vt340", "\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c", false, Protocol::Sixel, false,
     true, true},
    // "64" holds a 4: a substring search would call this a sixel terminal.
    {"plain xterm", "\x1b[?1;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, Protocol::None, false, true, true},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", false, Protocol::Kitty, false, true, true},
    {"kitty refusing the format", "\x1b_Gi=31;EINVAL:bad format\x1b\\\x1b[?62;c", false, Protocol::None, false, true,
     true},
    {"tmux 3.3a alone", "\x1b[?1;2c", true, Protocol::None, false, true, false},
    {"tmux with sixel built in", "\x1b[?62;4;22c", true, Protocol::Sixel, false, true, false},
    // tmux answers DA1 itself at once; the outer terminal's replies follow.
    {"tmux before xterm vt340", "\x1b[?1;2c\x1b[?1;0;1024S\x1b[?2;0;660;520S", true, Protocol::Sixel, true, true, true},
    {"tmux before kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c", true, Protocol::Kitty, true, true, false},
    {"attribute 24 and 14 only", "\x1b[?65;14;24c", false, Protocol::None, false, true, true},
    {"a key typed before the reply", "x\x1b[A\x1b[?63;4c", false, Protocol::Sixel, false, true, true},
    // Alt+P sends "Esc P", the start of a DCS string that never ends.
    {"Alt+P typed before the reply", "\x1bP\x1b[?63;4c", false, Protocol::Sixel, false, true, true},
    {"reply cut off", "\x1b[?63;1;2;4", false, Protocol::None, false, false, false},
    {"silence", "", false, Protocol::None, false, false, false},
};

TEST(TerminalReplies, ProtocolFromRealReplies) {
  for (const ReplyCase& c : Cases) {
    SCOPED_TRACE(c.name);
    TerminalReplies replies = ParseReplies(c.bytes);
    Probe probe = ChooseProtocol(replies, c.insideTmux);
    EXPECT_EQ(probe.protocol, c.protocol);
    EXPECT_EQ(probe.passthrough, c.passthrough);
    EXPECT_EQ(replies.primaryAttributesSeen, c.da1Seen);
    EXPECT_EQ(ProbeComplete(replies, c.insideTmux), c.complete);
  }
}

TEST(TerminalReplies, GraphicsGeometryAndRegisters) {
  TerminalReplies r = ParseReplies("\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?62;c");
  EXPECT_TRUE(r.colourRegistersKnown);
  EXPECT_EQ(r.colourRegisters, 1024);
  EXPECT_EQ(r.geometryWidth, 660);
  EXPECT_EQ(r.geometryHeight, 520);
  EXPECT_TRUE(r.attributes.empty());
  // A failed item answers with status 3 and no values.
  EXPECT_FALSE(ParseReplies("\x1b[?1;3S").colourRegistersKnown);
}

TEST(TerminalModes, AreaFromWindowAndGeometryInWholeCells) {
  TerminalReplies geometry = ParseReplies("\x1b[?2;0;660;520S");
  PixelArea both = CombineArea(664, 524, 110, 40, geometry);  // xterm counts its 2-pixel border
  EXPECT_EQ(both.width, 660);
  EXPECT_EQ(both.height, 520);
  EXPECT_EQ(both.cellHeight, 13);
  EXPECT_EQ(ImageHeight(both), 507);
  PixelArea geometryOnly = CombineArea(0, 0, 80, 25, geometry);  // tmux hides the pixel size
  EXPECT_EQ(geometryOnly.width, 640);
  EXPECT_EQ(geometryOnly.cellHeight, 20);
  PixelArea unknown = CombineArea(0, 0, 80, 25, TerminalReplies{});
  EXPECT_EQ(unknown.width, 0);
  EXPECT_EQ(unknown.height, 0);
}

TEST(TerminalQueries, TmuxPassthroughDoublesEscapes) {
  EXPECT_EQ(WrapForTmux("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  std::string queries = ProbeQueries(true);
  // DA1 goes to tmux itself, unwrapped, and comes last.
  EXPECT_EQ(queries.substr(queries.size() - 3), "\x1b[c");
  EXPECT_EQ(queries.rfind("\x1bPtmux;", 0), 0u);
}

}  // namespace
