// The direct-video screen writer on the emulated video hardware.
#include "screen/writer.h"

#include <algorithm>

#include "screen/console.h"
#include "screen/video.h"

namespace screen {

std::uint16_t VideoMode = 7;
std::uint16_t ActivePage = 0;
std::uint16_t ScreenColumns = 80;
std::uint16_t CursorShape = 0x0C0D;
std::uint16_t VideoSegment = 0xB000;

namespace {

bool InTextMode() {
  std::uint8_t mode = VideoMode & 0xFF;
  return mode < 4 || mode == 7;
}

bool SnowFree() { return console::SnowCheck == 0 || VideoMode == 7; }

int RowWidth() { return ScreenColumns == 40 ? 40 : 80; }

// The page as the writer addresses it: from VideoSegment:0, 2 KB (40 columns)
// or 4 KB. The hidden row 26 lies partly inside it.
std::uint8_t* PageBase() { return video::Memory.data() + (VideoSegment - video::MonoSegment) * 16u; }
long PageBytes() {
  long bytes = RowWidth() == 40 ? 0x800 : 0x1000;
  long room = static_cast<long>(video::MemorySize) - (VideoSegment - video::MonoSegment) * 16L;
  return std::min(bytes, room);
}

void MarkWritten(long offset) {
  video::Written[((VideoSegment - video::MonoSegment) * 16u + static_cast<std::size_t>(offset)) / 2] = 1;
}

// Stores one byte into every second byte from offset (attributes at odd
// addresses, characters at even ones), dropping cells outside the page.
template <typename ByteAt>
void StoreEverySecond(long offset, std::size_t count, ByteAt byteAt) {
  std::uint8_t* base = PageBase();
  long limit = PageBytes();
  bool snowFree = SnowFree();
  for (std::size_t i = 0; i < count; ++i) {
    long at = offset + static_cast<long>(i) * 2;
    if (at < 0 || at >= limit) continue;
    if (snowFree) base[at] = byteAt(i);
    else video::StoreInRetrace(base[at], byteAt(i));
    MarkWritten(at);
  }
}

}  // namespace

void InitScreen() {
  video::VideoState state = video::GetVideoState();
  VideoMode = static_cast<std::uint16_t>((VideoMode & 0xFF00) | state.mode);
  ScreenColumns = static_cast<std::uint16_t>((ScreenColumns & 0xFF00) | state.columns);
  ActivePage = static_cast<std::uint16_t>((ActivePage & 0xFF00) | state.activePage);

  CursorShape = 0x0C0D;
  VideoSegment = video::MonoSegment;
  console::SnowCheck = 0;
  console::CurrentAttr = 7;
  console::ConsoleWindow = {0x0000, 0x194F};

  if ((VideoMode & 0xFF) != 7) {
    CursorShape = 0x0607;
    VideoSegment = static_cast<std::uint16_t>(video::ColourSegment + ActivePage * (ScreenColumns < 80 ? 128 : 256));
    console::SnowCheck = 1;
    if (ScreenColumns != 80) console::ConsoleWindow.bottomRight = 0x1927;
  }
  video::SetCursorShape(CursorShape);
}

long CellOffset(int col0, int row0) { return (static_cast<long>(row0) * RowWidth() + col0) * 2; }

namespace {

void PutAttrs(long offset, std::size_t count, std::uint8_t attr) {
  video::HideMouse();
  StoreEverySecond(offset + 1, count, [attr](std::size_t) { return attr; });
  video::ShowMouse();
}

void PutChars(long offset, std::string_view text) {
  video::HideMouse();
  StoreEverySecond(offset, text.size(), [text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); });
  video::ShowMouse();
}

// Copies bytes between the page and a buffer: in one go where no snow is
// possible; otherwise in cycles of up to 500 bytes in one vertical retrace and
// up to 186 single bytes, each in its own horizontal retrace.
void CopyCells(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  video::HideMouse();
  if (SnowFree()) {
    std::copy(from, from + bytes / 2 * 2, to);
  } else {
    std::size_t done = 0;
    std::size_t remaining = bytes;
    while (remaining > 0) {
      std::size_t burst = std::min<std::size_t>(500, remaining);
      remaining -= burst;
      video::BeginRetrace(video::VerticalRetrace);
      std::copy(from + done, from + done + burst / 2 * 2, to + done);
      video::EnableInterrupts();
      done += burst;
      if (remaining == 0) break;
      std::size_t singles = std::min<std::size_t>(186, remaining);
      remaining -= singles;
      for (std::size_t i = 0; i < singles; ++i, ++done) video::StoreInRetrace(to[done], from[done]);
    }
  }
  video::ShowMouse();
}

// The part of a cell run that lies inside the page, as a byte range.
struct Run {
  long offset;  // in the page
  long skip;    // bytes of the buffer before the part inside
  std::size_t bytes;
};

Run ClipRun(int col, int row, int count) {
  long offset = CellOffset(col - 1, row - 1);
  long end = offset + static_cast<long>(count) * 2;
  long from = std::max(offset, 0L);
  long to = std::min(end, PageBytes());
  if (to <= from) return {0, 0, 0};
  return {from, from - offset, static_cast<std::size_t>(to - from)};
}

}  // namespace

void WriteAt(int col, int row, int attr, std::string_view text) {
  if (!InTextMode()) return;
  long offset = CellOffset(col - 1, row - 1);
  PutAttrs(offset, text.size(), static_cast<std::uint8_t>(attr));
  PutChars(offset, text);
  console::PresentIfDue();
}

void SaveCells(int col, int row, int count, std::uint8_t* buffer) {
  if (!InTextMode() || count <= 0) return;
  Run run = ClipRun(col, row, count);
  if (run.bytes == 0) return;
  CopyCells(buffer + run.skip, PageBase() + run.offset, run.bytes);
}

void RestoreCells(int col, int row, int count, const std::uint8_t* buffer) {
  if (!InTextMode() || count <= 0) return;
  Run run = ClipRun(col, row, count);
  if (run.bytes == 0) return;
  CopyCells(PageBase() + run.offset, buffer + run.skip, run.bytes);
  for (long at = run.offset; at < run.offset + static_cast<long>(run.bytes); at += 2) MarkWritten(at);
  console::PresentIfDue();
}

void FillWindow(int x1, int y1, int x2, int y2, int attr) {
  video::ScrollWindowUp(0, static_cast<std::uint8_t>(attr), y1 - 1, x1 - 1, y2 - 1, x2 - 1);
  console::PresentIfDue();
}

void ScrollUp(int x1, int y1, int x2, int y2, int attr, int lines) {
  video::ScrollWindowUp(static_cast<std::uint8_t>(lines), static_cast<std::uint8_t>(attr), y1 - 1, x1 - 1, y2 - 1,
                        x2 - 1);
  console::PresentIfDue();
}

void ScrollDown(int x1, int y1, int x2, int y2, int attr, int lines) {
  video::ScrollWindowDown(static_cast<std::uint8_t>(lines), static_cast<std::uint8_t>(attr), y1 - 1, x1 - 1, y2 - 1,
                          x2 - 1);
  console::PresentIfDue();
}

void SetBorder(int colour) { video::SetBorderColour(static_cast<std::uint8_t>(colour)); }

}  // namespace screen
