// What the terminal answered to the kit's queries, parsed from the raw bytes
// read back. Pure functions: no terminal needed to test them.
#pragma once
#include <string_view>
#include <vector>

namespace graphics {

struct TerminalReplies {
  bool primaryAttributesSeen = false;  // the DA1 reply, which ends every probe
  std::vector<int> attributes;         // DA1 parameters after the terminal class
  bool kittyGraphics = false;          // the kitty query came back OK
  bool colourRegistersKnown = false;   // XTSMGRAPHICS item 1 answered with success
  int colourRegisters = 0;
  int geometryWidth = 0;  // XTSMGRAPHICS item 2 (0 when not answered)
  int geometryHeight = 0;
};

// Every reply found in the bytes; other bytes (keys typed meanwhile) are skipped.
TerminalReplies ParseReplies(std::string_view bytes);
// Attribute 4 of the DA1 reply: the terminal shows sixel images.
bool HasSixelAttribute(const TerminalReplies& replies);

}  // namespace graphics
