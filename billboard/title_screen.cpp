// The graphics title screen: Screen.Dat's two titles in the stroked triplex
// font, its screen lines in the 8x8 font below them, on blue.
#include <array>
#include <cmath>

#include "billboard/billboard.h"
#include "platform/files.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime_error.h"

namespace billboard {

// Holds the title screen's state and draws it in four steps that depend on their order:
// ScreenCentre stores the screen's measures, ReadScreenFile fills the texts, and DrawTitles and
// DrawScreenLines place those texts by the measures. The steps pass everything through these
// variables, so graphics must have started before the first one. The sequence can run again when
// graphics start late, and the read then replaces the earlier lines.
Str80 TitleLine1;
Str80 TitleLine2;
std::array<Str80, 5> ScreenLines;
std::int16_t ScreenLineCount = 0;
std::int16_t MaxX = 0, MaxY = 0, CentreX = 0, CentreY = 0;
std::int16_t LineY = 0, LineSpacing = 0;

namespace {
constexpr std::string_view ScreenFile = "Screen.Dat";
constexpr std::size_t ScreenBufferSize = 1024;
constexpr int Blue = 1, Yellow = 14, White = 15;
}  // namespace

void RegisterGraphics() {
  // The results do not matter: every kind is linked in.
  graphics::RegisterFont(graphics::Font::Triplex);
  graphics::RegisterDriver(graphics::DriverKind::Att400);
  graphics::RegisterDriver(graphics::DriverKind::Cga);
  graphics::RegisterDriver(graphics::DriverKind::EgaVga);
  graphics::RegisterDriver(graphics::DriverKind::Hercules);
  graphics::RegisterDriver(graphics::DriverKind::Pc3270);
}

void ScreenCentre() {
  MaxX = static_cast<std::int16_t>(graphics::MaxX());
  MaxY = static_cast<std::int16_t>(graphics::MaxY());
  CentreX = static_cast<std::int16_t>(MaxX / 2);
  CentreY = static_cast<std::int16_t>(MaxY / 2);
}

void ReadScreenFile() {
  std::array<char, ScreenBufferSize> buffer;
  files::TextFile file;
  int code = files::TryOpenText(file, ScreenFile, buffer);
  if (code != 0) {
    // The report must be readable: the image goes first.
    graphics::ReturnToText();
    runtime_error::Report(code, "open " + std::string(ScreenFile));
  }
  TitleLine1 = files::ReadLine(file, 80);
  TitleLine2 = files::ReadLine(file, 80);
  // Reset here so that a second run does not add to the first one's lines.
  ScreenLineCount = 0;
  // Five is the size of ScreenLines; further lines in the file are ignored.
  while (ScreenLineCount < 5 && !files::TextAtEnd(file)) {
    ++ScreenLineCount;
    ScreenLines[ScreenLineCount - 1] = files::ReadLine(file, 80);
  }
  files::CloseText(file);
}

void DrawTitles() {
  using namespace graphics;
  SetPaletteEntry(0, Blue);
  SetJustification(Horizontal::Centre, Vertical::Top);
  SetColour(White);
  SetTextStyle(Font::Triplex, Direction::Horizontal, 4);
  // Heights are fractions of the screen: with MaxY 479 the titles start at 53 and 159.
  DrawTextAt(CentreX, MaxY / 9, TitleLine1);
  SetColour(Yellow);
  SetTextStyle(Font::Triplex, Direction::Horizontal, 6);
  DrawTextAt(CentreX, MaxY / 3, TitleLine2);
}

void DrawScreenLines() {
  using namespace graphics;
  SetColour(White);
  SetTextStyle(Font::Default8x8, Direction::Horizontal, 1);
  // Halves round away from zero.
  LineY = static_cast<std::int16_t>(CentreY + std::lround(MaxY / 4.2));
  // No lines means nothing to draw, and the division below would be by zero.
  if (ScreenLineCount == 0) return;
  // With MaxY 479 and CentreY 239, LineY is 239 + 114 = 353; five lines then get a step of 126 / 5
  // = 25 and start at 353, 378, 403, 428 and 453.
  LineSpacing = static_cast<std::int16_t>((MaxY - LineY) / ScreenLineCount);
  for (int i = 0; i < ScreenLineCount; ++i) {
    DrawTextAt(CentreX, LineY, ScreenLines[i]);
    LineY = static_cast<std::int16_t>(LineY + LineSpacing);
  }
}

}  // namespace billboard
