// The user's terminal as the PC's screen and keyboard: shows the emulated text
// page and turns the terminal's keys into PC key codes. The console layer
// (screen/console) calls it and hands over the page as plain bytes; other output
// (the graphics kit) goes through the functions at the end.
#pragma once
#include <cstdint>
#include <string>

namespace terminal {

// What the PC would show: the active text page and its hardware cursor.
struct PageView {
  const std::uint8_t* cells = nullptr;  // character, attribute, row by row
  int columns = 80;                     // 80, or 40 in the 40-column modes
  int rows = 25;                        // visible rows; row 26 is never shown
  int cursorColumn = 0;                 // 0-based; a row >= rows hides the cursor
  int cursorRow = 0;
  std::uint16_t cursorShape = 0x0607;   // first scan line << 8 | last scan line
  std::uint8_t border = 0;              // overscan colour 0..15
  bool monochrome = false;              // BIOS mode 7: intensity, underline, reverse
  // One byte a cell, nonzero once the program has stored into that cell. A cell
  // never written is left as the terminal shows it (what the previous program
  // left there stays visible). Null: every cell counts as written.
  const std::uint8_t* written = nullptr;
};

// Raw mode on /dev/tty; false when there is no terminal.
bool Start();
// Puts the terminal back as it was. Safe to call more than once.
void Stop();
// Whether the terminal can show colours (NO_COLOR unset, terminfo has colours).
bool HasColour();
// Makes the terminal show the page: sends only what differs since the last call.
void Present(const PageView& page);
// Called often during long work (every text the program writes): presents
// when the last presentation is at least 30 ms old, and is cheap otherwise.
void PresentIfDue(const PageView& page);
// Next PC key code (an extended key gives 0, then its scan code on the next call).
// timeoutMs < 0 waits for ever; returns -1 when nothing came in time, and at
// once after a resize while presentation is held (the holder redraws then).
// Keys typed while the terminal is too small for the page (the notice shows) are dropped.
int ReadKey(int timeoutMs);
// Sounds the terminal bell.
void Bell();
// While the graphics kit owns the screen (an image shows, or it probes the
// terminal) Present and PresentIfDue send nothing. When it gives the screen
// back (held = false) what the terminal shows is unknown: the next Present
// redraws every cell, the colours and the cursor.
void HoldPresentation(bool held);
// True once after the program was continued (fg) while presentation was held:
// the terminal may show anything now, so the holder sends its picture again.
bool TakeHeldScreenLost();
// The rendition whose background is the PC colour, in the terminal's colour mode.
std::string BackgroundRendition(int colour);

}  // namespace terminal
