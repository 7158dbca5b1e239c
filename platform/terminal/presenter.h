// The presenter: keeps a model of what the terminal shows and turns a text
// page into the bytes that bring the terminal up to date. Pure: no tty here.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/terminal.h"

namespace terminal {

// A cell as the terminal draws it. UnknownGlyph: the terminal's content there is not known.
constexpr char32_t UnknownGlyph = 0xFFFFFFFF;
struct Cell {
  char32_t glyph = UnknownGlyph;
  Pen pen;
  bool operator==(const Cell&) const = default;
};

// What the terminal can do, from terminfo and the environment.
struct TerminalFacts {
  int columns = 80;
  int rows = 25;
  ColourMode mode = ColourMode::Ansi16;
  bool backColourErase = false;  // erased cells take the current background (bce)
  bool scrollRegion = true;      // CSI t;b r (csr)
  bool scrollCommands = true;    // CSI n S / CSI n T (indn, rin)
  bool eraseCharacters = true;   // CSI n X (ech)
  bool cursorShapes = true;      // CSI n SP q
  // Glyphs: UTF-8 where the locale says so. Otherwise, in this order: the
  // byte of the locale's own character set where it has the glyph (a set of
  // one byte a character: by code page 437 code, 0 for none; a byte below
  // 0xA0 never goes out); the terminal's line-drawing set (terminfo enacs,
  // smacs, rmacs and acsc: VT100 name to the terminal's character, 0 where it
  // has none); an ASCII stand-in.
  bool utf8 = true;
  std::array<std::uint8_t, 256> localeBytes{};
  std::string lineDrawingSetUp, lineDrawingOn, lineDrawingOff;
  std::array<char, 128> lineDrawing{};
};

struct Presenter {
  TerminalFacts facts;
  // Geometry of the page last shown.
  int columns = 0, rows = 0;
  bool monochrome = false;
  // Model of the terminal, rows x columns of the page area.
  std::vector<Cell> shown;
  std::vector<std::uint8_t> shownBytes;  // the page bytes each valid row shows
  std::vector<std::uint64_t> shownHash;
  std::vector<std::uint8_t> rowValid;  // shownBytes holds the whole row
  std::vector<int> leftShown;          // overscan left of each row: colour, -1 unknown
  std::vector<int> rightShown;         // overscan right of each row: colour, -1 unknown
  int aboveShown = -1;                 // overscan above the page
  int belowShown = -1;                 // overscan below the page
  // Terminal cell of the page's top-left: the page sits centred in a larger window.
  int originRow = 0, originCol = 0;
  bool overscanActive = false;  // painted once the page has been written whole
  // Terminal coordinates, not page ones. -1: unknown (cursorCol -1 also after a pending wrap).
  int cursorRow = -1, cursorCol = -1;
  bool penKnown = false;
  Pen pen;
  int cursorVisible = -1;     // -1 unknown, 0 hidden, 1 shown
  int cursorStyle = -1;       // DECSCUSR style sent, -1 none
  int lineDrawingShown = -1;  // the line-drawing set is on: -1 unknown, 0 off, 1 on
  bool notice = false;        // the "too small" notice is up
  bool clearFirst = false;    // the next frame starts from a cleared screen
  // A window one row short of the page shows all rows but one: the page row
  // left out (-1: none), and the page as last handed in, to see what changed.
  int droppedRow = -1;
  std::vector<std::uint8_t> lastPage;
  std::vector<std::uint8_t> fittedCells;
  std::vector<std::uint8_t> fittedWritten;
  // Scratch space reused between frames.
  std::vector<Cell> target;
  std::vector<std::uint8_t> dirty;
  std::vector<std::uint8_t> full;
  std::vector<std::uint64_t> pageHash;
  std::string scratch;
};

// Sets the terminal's facts; a change of size redraws everything on the next frame.
void PresenterSetFacts(Presenter& p, const TerminalFacts& facts);
// Forgets what the terminal shows: the next frame clears and draws everything.
void PresenterRedraw(Presenter& p);
// Appends the bytes that make the terminal show the page.
void PresenterRender(Presenter& p, const PageView& page, std::string& out);
// Appends the bytes that hand the terminal back: plain rendition, the user's cursor
// visible in its own shape, below the page.
void PresenterLeave(const Presenter& p, std::string& out);
// Appends what goes after those bytes when a signal ends the program: the shell
// reports the signal where the cursor is, so it gets a fresh line of its own
// when the cursor's row still holds the page's text.
void PresenterLeaveForSignal(const Presenter& p, std::string& out);
// The page row a window one row shorter than the page leaves out: the topmost
// row that shows nothing (every cell blank on one background, the cursor not
// on it); when every row shows something, the first or the last, so that the
// rows holding the cursor and the most recent change stay. -1 when it fits.
int RowToDrop(const Presenter& p, const PageView& page);
// The cell the terminal should show for a page cell.
Cell CellOf(std::uint8_t code, std::uint8_t attribute, ColourMode mode);

}  // namespace terminal
