// Finding out whether and how the user's terminal shows images, and how large
// its text area is in pixels.
#pragma once
#include <string>
#include <string_view>

#include "platform/graphics/replies.h"

namespace graphics {

enum class Protocol { None, Sixel, Kitty };

// The text area in pixels, whole cells only (0 where unknown).
struct PixelArea {
  int width = 0, height = 0;
  int cellHeight = 0;  // one text row; the image must leave it free so nothing scrolls
};

struct Probe {
  Protocol protocol = Protocol::None;
  bool passthrough = false;  // inside tmux: images go wrapped to the outer terminal
  TerminalReplies replies;
};

// Which protocol the replies offer: sixel first, then kitty. Inside tmux the
// outer terminal's sixel support shows as a successful colour-register reply,
// since tmux answers DA1 itself.
Probe ChooseProtocol(const TerminalReplies& replies, bool insideTmux);
// The text area from the window's pixel size (TIOCGWINSZ, which may count a
// border) and the geometry reply, the smaller where both are known, cut to whole cells.
PixelArea CombineArea(int winWidth, int winHeight, int columns, int rows, const TerminalReplies& replies);
// The pixels an image may cover: the text area but its last row.
inline int ImageHeight(const PixelArea& area) { return area.height - area.cellHeight; }

// The queries sent to the terminal first, DA1 last (every terminal answers it).
std::string ProbeQueries(bool insideTmux);
// The graphics-attribute questions (XTSMGRAPHICS: colour registers, geometry)
// and DA1, sent outside tmux only once DA1 has said the terminal shows sixel images.
std::string SixelQueries();
// Wraps a sequence for tmux's passthrough: ESC P tmux; ... ESC \ with every ESC doubled.
std::string WrapForTmux(std::string_view sequence);

// Whether every reply that will come has come. A terminal answers in order, so
// its DA1 reply is the last. Inside tmux the DA1 reply is tmux's own and comes
// at once, while the outer terminal's replies follow: there the geometry reply
// (the last query) ends the probe, or the time does.
bool ProbeComplete(const TerminalReplies& replies, bool insideTmux);

}  // namespace graphics
