// The emulated PC video hardware: video memory from segment 0xB000 to 0xBFFF
// (monochrome page at 0xB000, colour pages at 0xB800), the video BIOS services
// the toolkit calls, the colour adapter's status port and the mouse services.
// This memory is the truth of what the screen shows; the console presents it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace video {

inline constexpr std::uint16_t MonoSegment = 0xB000;
inline constexpr std::uint16_t ColourSegment = 0xB800;
inline constexpr std::size_t MemorySize = 0x10000;  // B000:0000 .. BFFF:000F
inline constexpr std::uint8_t HorizontalRetrace = 0x01;
inline constexpr std::uint8_t VerticalRetrace = 0x08;

// Video memory, byte for byte; offset 0 is B000:0000.
extern std::array<std::uint8_t, MemorySize> Memory;
// One byte a cell (per two bytes of Memory): nonzero once anything was stored there.
extern std::array<std::uint8_t, MemorySize / 2> Written;

// What the video BIOS keeps.
struct BiosState {
  std::uint8_t mode = 3;
  std::uint8_t columns = 80;
  std::uint8_t activePage = 0;
  std::uint16_t cursorShape = 0x0607;
  std::array<std::uint8_t, 8> cursorColumn{};  // per page, 0-based
  std::array<std::uint8_t, 8> cursorRow{};
  std::uint8_t border = 0;
};
extern BiosState Bios;

// Power-on state in a given mode (0, 1, 2, 3 or 7) and active page: memory
// blank (character 32, attribute 7 on every cell), nothing written yet.
void PowerOn(std::uint8_t mode, std::uint8_t page = 0);

// Service 0Fh: current mode, columns and active page.
struct VideoState {
  std::uint8_t mode;
  std::uint8_t columns;
  std::uint8_t activePage;
};
VideoState GetVideoState();
// Service 01h: cursor shape (first scan line << 8 | last scan line).
void SetCursorShape(std::uint16_t shape);
// Service 02h: cursor position on a page, 0-based.
void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
// Services 06h and 07h on the active page: scroll the window (0-based, inclusive
// corners) up or down by lines, filling freed rows with blanks in attr; 0 lines
// (or more than the window holds) blanks the whole window.
void ScrollWindowUp(std::uint8_t lines, std::uint8_t attr, int top, int left, int bottom, int right);
void ScrollWindowDown(std::uint8_t lines, std::uint8_t attr, int top, int left, int bottom, int right);
// Service 0Bh, sub-function 0: border colour.
void SetBorderColour(std::uint8_t colour);

// Port 0x3DA of the colour adapter: retrace bits that come and go with every
// read, so a wait for either edge ends at once instead of taking real time.
std::uint8_t ReadStatusPort();
// Interrupt flag around one retrace-synchronised store; nothing to do here.
void DisableInterrupts();
void EnableInterrupts();
// The start of a retrace (HorizontalRetrace or VerticalRetrace), as a
// snow-free store on the colour adapter waits for it: the running one ends,
// the next begins, and interrupts go off until the caller's EnableInterrupts.
void BeginRetrace(std::uint8_t retrace);
// One byte stored during one horizontal retrace.
void StoreInRetrace(std::uint8_t& at, std::uint8_t value);

// Mouse services 2 (hide) and 1 (show): no driver is present, so nothing shows.
void HideMouse();
void ShowMouse();

// The active text page: its offset in Memory, its row width in cells, and its
// size in bytes (2 KB or 4 KB; the hidden row 26 lies partly inside it).
std::size_t ActivePageOffset();
int PageColumns();
std::size_t PageBytes();
bool IsTextMode();

}  // namespace video
