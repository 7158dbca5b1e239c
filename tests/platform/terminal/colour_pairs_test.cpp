// What the page's colour pairs become where the terminal has no colours
// (NO_COLOR, a monochrome terminal) or only eight: text that shows in colour
// shows there too, by brightness as normal, bold, reverse or underline.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/colours.h"

namespace {

using terminal::Bold;
using terminal::ColourMode;
using terminal::Pen;
using terminal::Reverse;
using terminal::Underline;

std::string Flags(std::uint8_t flags) {
  std::string text;
  if (flags & Bold) text += "bold ";
  if (flags & Underline) text += "underline ";
  if (flags & Reverse) text += "reverse ";
  return text.empty() ? "normal" : text.substr(0, text.size() - 1);
}

TEST(ColourPairs, EachPairThePagesUseHasItsLookWithoutColoursAndInEight) {
  struct Case {
    std::uint8_t attribute;
    const char* use;
    const char* monochrome;  // the rendition; "invisible" where colour shows nothing either
    int fg8, bg8;            // eight colours: PC colours 0..7
    bool bold8;
  };
  const Case cases[] = {
      {0x00, "the box's shadow", "invisible", 0, 0, false},
      {0x07, "light grey on black", "normal", 7, 0, false},
      {0x0E, "yellow on black", "bold", 6, 0, true},
      {0x0F, "bright white on black", "bold", 7, 0, true},
      {0x01, "blue on black", "underline", 1, 0, false},
      {0x08, "dark grey on black", "bold", 7, 0, true},
      {0x1C, "light red on blue", "bold", 4, 1, true},
      {0x1E, "yellow on blue", "bold", 6, 1, true},
      {0x1F, "bright white on blue", "bold", 7, 1, true},
      {0x30, "black on cyan: the name field, answered numbers", "reverse", 0, 3, false},
      {0x31, "blue on cyan", "reverse", 1, 3, false},
      {0x33, "cyan on cyan: the box", "invisible", 3, 3, false},
      {0x38, "dark grey on cyan", "bold reverse", 0, 3, true},
      {0x3B, "light cyan on cyan", "bold reverse", 7, 3, true},
      {0x3E, "yellow on cyan", "bold reverse", 6, 3, true},
      {0x3F, "bright white on cyan", "bold reverse", 7, 3, true},
      {0x70, "black on light grey: the highlight bar", "reverse", 0, 7, false},
      {0x7F, "bright white on light grey", "bold reverse", 0, 7, true},
  };
  for (const Case& c : cases) {
    bool invisible = false;
    Pen mono = terminal::PenOf(c.attribute, ColourMode::Monochrome, invisible);
    std::string look = Flags(mono.flags);
    if (invisible) look = "invisible";
    // An invisible box still shows as a reversed band: only its glyphs go.
    if (invisible && c.attribute == 0x33) {
      EXPECT_EQ(Flags(mono.flags), "reverse");
    }
    EXPECT_EQ(look, c.monochrome) << c.use;
    EXPECT_EQ(mono.fg, 0) << c.use;
    EXPECT_EQ(mono.bg, 0) << c.use;

    Pen eight = terminal::PenOf(c.attribute, ColourMode::Ansi8, invisible);
    EXPECT_FALSE(invisible) << c.use;
    EXPECT_EQ(eight.fg, c.fg8) << c.use;
    EXPECT_EQ(eight.bg, c.bg8) << c.use;
    EXPECT_EQ((eight.flags & Bold) != 0, c.bold8) << c.use;
  }
}

// Over all 256 attributes: text visible in colour (its colour differs from its
// background) is visible in monochrome and in eight colours.
TEST(ColourPairs, NoTextVisibleInColourIsHiddenElsewhere) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    bool visibleInColour = (attribute & 15) != ((attribute >> 4) & 7);
    bool invisible = false;
    terminal::PenOf(static_cast<std::uint8_t>(attribute), ColourMode::Monochrome, invisible);
    EXPECT_EQ(invisible, !visibleInColour) << "attribute " << attribute;
    Pen eight = terminal::PenOf(static_cast<std::uint8_t>(attribute), ColourMode::Ansi8, invisible);
    EXPECT_EQ(eight.fg != eight.bg, visibleInColour) << "attribute " << attribute;
    EXPECT_LT(eight.fg, 8);
  }
  std::string sgr;
  terminal::AppendPenChange(sgr, nullptr, terminal::BorderPen(9, ColourMode::Ansi8), ColourMode::Ansi8);
  EXPECT_EQ(sgr, "\x1b[0;30;44m") << "a bright border as its eight-colour base";
}

}  // namespace
