// BILLBOARD, the title program run before PIMO: its main sequence, its steps
// and the title screen's state.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace billboard {

// From Screen.Dat: two title lines, then up to five screen lines.
extern Str80 TitleLine1;
extern Str80 TitleLine2;
extern std::array<Str80, 5> ScreenLines;
extern std::int16_t ScreenLineCount;

// The graphics screen: largest coordinates and their middle.
extern std::int16_t MaxX, MaxY, CentreX, CentreY;
// Where the next screen line goes, and the step between them.
extern std::int16_t LineY, LineSpacing;

// The main sequence, from InitScreen to the information screen; gives the exit code.
int Run();

void RegisterGraphics();
// The title screen's steps in order, once graphics have started.
void DrawTitleScreen();
void ScreenCentre();
void ReadScreenFile();
void DrawTitles();
void DrawScreenLines();
void GraphicsErrorScreen();
void InformScreen();
void CentreLine(std::string_view text, int row);

}  // namespace billboard
