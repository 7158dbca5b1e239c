// The emulated video memory and the video BIOS services on it.
#include "screen/video.h"

#include <algorithm>

#include "screen/test_seam.h"

#ifdef PIMO_TEST_SEAMS
screen::test_seam::HardwareCounts screen::test_seam::Counts;
#endif

namespace video {

std::array<std::uint8_t, MemorySize> Memory{};
std::array<std::uint8_t, MemorySize / 2> Written{};
BiosState Bios;
using screen::test_seam::Counts;

namespace {

// Only the tests' form of the layer counts what the hardware was asked to do
// (test_seam.h); the programs' form discards the counting.
#ifdef PIMO_TEST_SEAMS
constexpr bool CountsRequests = true;
#else
constexpr bool CountsRequests = false;
#endif

constexpr int TextRows = 26;  // 25 visible rows and the hidden one below
// The adapter's own state, beside the memory and the BIOS data above.
struct AdapterState {
  std::uint8_t statusPhase = 0;  // steps the retrace bits of the status port on each read
};
AdapterState adapter;

int ColumnsOfMode(std::uint8_t mode) { return (mode == 0 || mode == 1) ? 40 : 80; }

// Offset in Memory of a page in a mode: the monochrome page at B000:0; colour
// pages of 2 KB (40 columns) or 4 KB (80 columns) from B800:0.
std::size_t PageOffset(std::uint8_t mode, std::uint8_t page) {
  if (mode == 7) return 0;
  std::size_t pageBytes = ColumnsOfMode(mode) == 40 ? 0x800 : 0x1000;
  return (ColourSegment - MonoSegment) * 16u + page * pageBytes;
}

// Stores one cell of the active page; cells past the page's end are dropped.
void StoreCell(std::size_t cellOffset, std::uint8_t ch, std::uint8_t attr) {
  if (cellOffset + 1 >= MemorySize || cellOffset >= ActivePageOffset() + PageBytes()) return;
  Memory[cellOffset] = ch;
  Memory[cellOffset + 1] = attr;
  Written[cellOffset / 2] = 1;
}

// Rows and columns of the window, clipped to the page: the BIOS never writes
// outside the active page.
bool ClipWindow(int& top, int& left, int& bottom, int& right) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, PageColumns() - 1);
  bottom = std::min(bottom, TextRows - 1);
  return left <= right && top <= bottom;
}

std::size_t CellAt(int row, int column) {
  return ActivePageOffset() + (static_cast<std::size_t>(row) * PageColumns() + column) * 2;
}

void CopyRow(int fromRow, int toRow, int left, int right) {
  for (int c = left; c <= right; ++c) {
    std::size_t from = CellAt(fromRow, c);
    if (from + 1 >= MemorySize) continue;
    StoreCell(CellAt(toRow, c), Memory[from], Memory[from + 1]);
  }
}

void BlankRow(int row, int left, int right, std::uint8_t attr) {
  for (int c = left; c <= right; ++c) StoreCell(CellAt(row, c), ' ', attr);
}

}  // namespace

void PowerOn(std::uint8_t mode, std::uint8_t page) {
  for (std::size_t i = 0; i < MemorySize; i += 2) {
    Memory[i] = ' ';
    Memory[i + 1] = 7;
  }
  Written.fill(0);
  Bios = BiosState{};
  Bios.mode = mode;
  Bios.columns = static_cast<std::uint8_t>(ColumnsOfMode(mode));
  Bios.activePage = mode == 7 ? 0 : page;
  Bios.cursorShape = mode == 7 ? 0x0C0D : 0x0607;
  if constexpr (CountsRequests) Counts = screen::test_seam::HardwareCounts{};
  adapter = AdapterState{};
}

VideoState GetVideoState() { return {Bios.mode, Bios.columns, Bios.activePage}; }

void SetCursorShape(std::uint16_t shape) { Bios.cursorShape = shape; }

void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  page &= 7;
  Bios.cursorRow[page] = row;
  Bios.cursorColumn[page] = column;
}

void ScrollWindowUp(std::uint8_t lines, std::uint8_t attr, int top, int left, int bottom, int right) {
  if (!IsTextMode() || !ClipWindow(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  int n = (lines == 0 || lines > height) ? height : lines;
  for (int r = top; r + n <= bottom; ++r) CopyRow(r + n, r, left, right);
  for (int r = bottom - n + 1; r <= bottom; ++r) BlankRow(r, left, right, attr);
}

void ScrollWindowDown(std::uint8_t lines, std::uint8_t attr, int top, int left, int bottom, int right) {
  if (!IsTextMode() || !ClipWindow(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  int n = (lines == 0 || lines > height) ? height : lines;
  for (int r = bottom; r - n >= top; --r) CopyRow(r - n, r, left, right);
  for (int r = top; r < top + n; ++r) BlankRow(r, left, right, attr);
}

void SetBorderColour(std::uint8_t colour) { Bios.border = colour & 0x0F; }

std::uint8_t ReadStatusPort() {
  if constexpr (CountsRequests) ++Counts.statusReads;
  // Horizontal retrace flips on every read, vertical retrace every second read.
  ++adapter.statusPhase;
  std::uint8_t value = 0;
  if (adapter.statusPhase & 1) value |= HorizontalRetrace;
  if (adapter.statusPhase & 2) value |= VerticalRetrace;
  return value;
}

void DisableInterrupts() {
  if constexpr (CountsRequests) ++Counts.interruptsDisabled;
}
void EnableInterrupts() {}

void BeginRetrace(std::uint8_t retrace) {
  while (ReadStatusPort() & retrace) {
  }
  DisableInterrupts();
  while (!(ReadStatusPort() & retrace)) {
  }
}

void StoreInRetrace(std::uint8_t& at, std::uint8_t value) {
  BeginRetrace(HorizontalRetrace);
  at = value;
  EnableInterrupts();
}

void HideMouse() {
  if constexpr (CountsRequests) ++Counts.mouseHides;
}
void ShowMouse() {
  if constexpr (CountsRequests) ++Counts.mouseShows;
}

std::size_t ActivePageOffset() { return PageOffset(Bios.mode, Bios.activePage); }
int PageColumns() { return ColumnsOfMode(Bios.mode); }
std::size_t PageBytes() { return PageColumns() == 40 ? 0x800 : 0x1000; }
bool IsTextMode() { return Bios.mode < 4 || Bios.mode == 7; }

}  // namespace video
