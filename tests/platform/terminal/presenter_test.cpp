// The presenter's output fed into libvterm after every frame must show exactly
// the page: every cell's glyph and colours, the overscan and the cursor.
#include "platform/terminal/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/locale_charset.h"
#include "replay/vterm_screen.h"

namespace {

using terminal::ColourMode;
using terminal::PageView;
using terminal::Presenter;
using terminal_test::VtScreen;

// A text page as the console holds it: 26 rows, the last never shown.
struct TestPage {
  int columns = 80;
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(80 * 26 * 2, 0);
  std::vector<std::uint8_t> written = std::vector<std::uint8_t>(80 * 26, 1);
  bool trackWritten = false;
  PageView view;

  PageView& View() {
    view.cells = cells.data();
    view.columns = columns;
    view.written = trackWritten ? written.data() : nullptr;
    return view;
  }
  void Put(int col, int row, std::uint8_t code, std::uint8_t attribute) {
    int i = row * columns + col;
    cells[2 * i] = code;
    cells[2 * i + 1] = attribute;
    written[i] = 1;
  }
  void Write(int col, int row, std::uint8_t attribute, const std::string& text) {
    for (std::size_t k = 0; k < text.size() && row * columns + col + k < 80u * 26; ++k)
      Put(static_cast<int>((col + k) % columns), row + static_cast<int>((col + k) / columns),
          static_cast<std::uint8_t>(text[k]), attribute);
  }
  void Fill(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    for (int r = y1; r <= y2; ++r)
      for (int c = x1; c <= x2; ++c) Put(c, r, ' ', attribute);
  }
  // Moves rows y1..y2 of columns x1..x2 up (lines > 0) or down, blanking the freed rows.
  void Scroll(int x1, int y1, int x2, int y2, std::uint8_t attribute, int lines) {
    std::vector<std::uint8_t> copy = cells;
    for (int r = y1; r <= y2; ++r) {
      int from = r + lines;
      for (int c = x1; c <= x2; ++c) {
        int i = r * columns + c;
        if (from < y1 || from > y2) {
          cells[2 * i] = ' ';
          cells[2 * i + 1] = attribute;
        } else {
          cells[2 * i] = copy[2 * (from * columns + c)];
          cells[2 * i + 1] = copy[2 * (from * columns + c) + 1];
        }
      }
    }
  }
};

struct TermSetup {
  ColourMode mode;
  bool bce;
  int columns, rows;
};

// A presenter and the libvterm screen it draws on.
struct Rig {
  Presenter presenter;
  VtScreen vt;
  std::string out;
  ColourMode mode;

  explicit Rig(const TermSetup& s) : mode(s.mode) {
    terminal::TerminalFacts facts;
    facts.mode = s.mode;
    facts.backColourErase = s.bce;
    facts.columns = s.columns;
    facts.rows = s.rows;
    terminal::PresenterSetFacts(presenter, facts);
    terminal_test::VtOpen(vt, s.columns, s.rows);
  }
  ~Rig() { terminal_test::VtClose(vt); }
  // Presents the page and returns the bytes sent.
  const std::string& Show(const PageView& page) {
    out.clear();
    terminal::PresenterRender(presenter, page, out);
    terminal_test::VtFeed(vt, out);
    return out;
  }
  std::string Check(const PageView& page) { return terminal_test::VtCompare(vt, page, mode); }
  void Resize(int columns, int rows) {
    terminal::TerminalFacts facts = presenter.facts;
    facts.columns = columns;
    facts.rows = rows;
    terminal::PresenterSetFacts(presenter, facts);
    terminal_test::VtResize(vt, columns, rows);
  }
};

const TermSetup Setups[] = {
    {ColourMode::TrueColour, true, 80, 25},  {ColourMode::TrueColour, false, 100, 30},
    {ColourMode::Palette256, true, 100, 30}, {ColourMode::Palette256, false, 80, 25},
    {ColourMode::Ansi16, true, 80, 25},      {ColourMode::Ansi16, false, 100, 30},
    {ColourMode::Monochrome, false, 80, 25}, {ColourMode::Monochrome, true, 100, 30},
};

std::string Name(const TermSetup& s) {
  const char* modes[] = {"mono", "16", "256", "truecolor"};
  return std::string(modes[static_cast<int>(s.mode)]) + (s.bce ? " bce " : " ") + std::to_string(s.columns) + "x" +
         std::to_string(s.rows);
}

// One random change of the kind the screens make.
void RandomChange(TestPage& page, std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Attributes lean towards the program's common ones, so runs and repeats occur.
  const int common[] = {7, 14, 15, 28, 30, 31, 48, 51, 56, 62, 63, 112, 0, 1, 9, 0x70, 0x87};
  auto attribute = [&]() { return pick(0, 3) ? common[pick(0, 16)] : pick(0, 255); };
  switch (pick(0, 9)) {
    case 0:
    case 1:
    case 2: {
      std::string text(pick(0, 30), ' ');
      for (char& ch : text) ch = static_cast<char>(pick(0, 2) ? pick(32, 126) : pick(0, 255));
      page.Write(pick(0, 79), pick(0, 24), attribute(), text);
      break;
    }
    case 3: {
      int x1 = pick(0, 79), y1 = pick(0, 24);
      page.Fill(x1, y1, pick(x1, 79), pick(y1, 24), attribute());
      break;
    }
    case 4:
    case 5: {
      bool fullWidth = pick(0, 1);
      int x1 = fullWidth ? 0 : pick(0, 40), x2 = fullWidth ? 79 : pick(x1, 79);
      int y1 = pick(0, 20), y2 = pick(y1 + 1, 24);
      page.Scroll(x1, y1, x2, y2, attribute(), pick(0, 1) ? pick(1, 3) : -pick(1, 3));
      break;
    }
    case 6: page.view.border = pick(0, 15); break;
    case 7:
      page.view.cursorColumn = pick(0, 79);
      page.view.cursorRow = pick(0, 3) ? pick(0, 24) : 25;
      page.view.cursorShape = pick(0, 1) ? 0x0607 : 0x000D;
      break;
    case 8:
      for (std::size_t i = 0; i < page.cells.size(); ++i) page.cells[i] = static_cast<std::uint8_t>(pick(0, 255));
      break;
    default: break;  // an unchanged page must cost nothing and stay right
  }
}

TEST(Presenter, RandomPageChangesShowExactlyInEveryMode) {
  for (const TermSetup& setup : Setups) {
    Rig rig(setup);
    TestPage page;
    page.Fill(0, 0, 79, 25, 7);
    std::mt19937 rng(1234);
    for (int step = 0; step < 300; ++step) {
      RandomChange(page, rng);
      rig.Show(page.View());
      std::string errors = rig.Check(page.View());
      ASSERT_EQ(errors, "") << Name(setup) << " after step " << step;
    }
    EXPECT_EQ(rig.Show(page.View()), "") << Name(setup) << ": an unchanged page sends nothing";
  }
}

TEST(Presenter, MonochromePageUsesOnlyIntensityUnderlineAndReverse) {
  Rig rig({ColourMode::TrueColour, true, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 7);
  const std::uint8_t attributes[] = {0x07, 0x0F, 0x01, 0x09, 0x70, 0x00, 0x87, 0x1F, 0x71};
  for (int i = 0; i < 9; ++i) page.Write(2, i, attributes[i], "Sample");
  page.View().monochrome = true;
  const std::string& out = rig.Show(page.View());
  EXPECT_EQ(out.find("38;"), std::string::npos);
  EXPECT_EQ(out.find("48;"), std::string::npos);
  EXPECT_EQ(rig.Check(page.View()), "");
}

TEST(Presenter, EveryByteShowsItsGlyphAndNeverAControlCode) {
  for (const TermSetup& setup : Setups) {
    Rig rig(setup);
    TestPage page;
    page.Fill(0, 0, 79, 25, 7);
    for (int code = 0; code < 256; ++code) page.Put(code % 64, code / 64, static_cast<std::uint8_t>(code), 0x1E);
    const std::string& out = rig.Show(page.View());
    // Only the presenter's own controls: Esc sequences, CR, LF and BS for cursor moves.
    for (std::size_t i = 0; i < out.size(); ++i) {
      unsigned char b = out[i];
      bool own = b == 0x1b || b == '\r' || b == '\n' || b == '\b';
      EXPECT_TRUE(b >= 0x20 ? b != 0x7f : own) << Name(setup) << " byte " << int(b) << " at " << i;
    }
    EXPECT_EQ(rig.Check(page.View()), "") << Name(setup);
    int top = terminal_test::VtOriginRow(rig.vt, 25), left = terminal_test::VtOriginColumn(rig.vt, 80);
    EXPECT_EQ(terminal_test::VtGlyph(rig.vt, top + 0, left + 4), U'♦');
    EXPECT_EQ(terminal_test::VtGlyph(rig.vt, top + 2, left + 177 - 128), U'▒');
    EXPECT_EQ(terminal_test::VtGlyph(rig.vt, top + 3, left + 219 - 192), U'█');
  }
}

TEST(Presenter, CellsNeverWrittenKeepWhatThePreviousProgramLeft) {
  Rig rig({ColourMode::Ansi16, true, 100, 30});
  std::string before = "\x1b[H";
  for (int r = 0; r < 30; ++r) before += "\x1b[" + std::to_string(r + 1) + "Hprevious screen row " + std::to_string(r);
  terminal_test::VtFeed(rig.vt, before);
  TestPage page;
  page.trackWritten = true;
  std::fill(page.written.begin(), page.written.end(), 0);
  page.Write(26, 24, 31, "Press Any Key To Continue");
  page.view.cursorRow = 25;
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(page.View()), "");
  // The page sits centred: its top-left is terminal cell (2, 10).
  auto previous = [](int r, int c) { return static_cast<char32_t>(("previous screen row " + std::to_string(r))[c]); };
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 5, 10), previous(5, 10));    // untouched row on the page
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 26, 10), previous(26, 10));  // same row, left of the text
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 26, 0), U'p');               // left of the page: no overscan yet
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 0, 0), U'p');                // above the page
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 27, 0), U'p');               // below the page
  // Once the program has written the whole page, the overscan takes the border colour.
  page.Fill(0, 0, 79, 25, 30);
  page.view.border = 1;
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(page.View()), "");
}

TEST(Presenter, FullWidthBlockMovesUseTheScrollRegion) {
  for (const TermSetup& setup : Setups) {
    Rig rig(setup);
    TestPage page;
    page.Fill(0, 0, 79, 25, 30);
    for (int r = 0; r < 25; ++r) page.Write(0, r, 31, "Line " + std::to_string(r) + std::string(60, 'x' + r % 3));
    rig.Show(page.View());
    page.Scroll(0, 4, 79, 19, 30, 1);
    page.Write(0, 19, 31, "A new line at the bottom of the list");
    const std::string& out = rig.Show(page.View());
    // Rows 4..19 of the page, wherever the page sits in the window.
    int top = terminal_test::VtOriginRow(rig.vt, 25);
    std::string region = "\x1b[" + std::to_string(top + 5) + ";" + std::to_string(top + 20) + "r";
    EXPECT_NE(out.find(region), std::string::npos) << Name(setup);
    EXPECT_LT(out.size(), 220u) << Name(setup);
    EXPECT_EQ(rig.Check(page.View()), "") << Name(setup);
  }
}

TEST(Presenter, AOneCellChangeCostsAMoveTheRenditionAndTheGlyph) {
  Rig rig({ColourMode::Ansi16, true, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 30);
  page.view.cursorRow = 25;
  rig.Show(page.View());
  page.Put(40, 12, 'X', 31);
  EXPECT_EQ(rig.Show(page.View()), "\x1b[13;41H\x1b[97mX");
  EXPECT_EQ(rig.Check(page.View()), "");
}

TEST(Presenter, SmallTerminalGetsANoticeAndThePageComesBackWhole) {
  Rig rig({ColourMode::Palette256, true, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 30);
  page.Write(10, 10, 31, "Main menu");
  page.view.border = 1;
  rig.Show(page.View());
  rig.Resize(60, 20);
  const std::string& out = rig.Show(page.View());
  EXPECT_NE(out.find("The terminal is too small."), std::string::npos);
  EXPECT_NE(out.find("80 x 24"), std::string::npos) << "the least size that shows the page";
  EXPECT_EQ(rig.Show(page.View()), "") << "the notice is drawn once";
  rig.Resize(90, 28);
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(page.View()), "");
}

TEST(Presenter, ResizeRedrawsEverything) {
  Rig rig({ColourMode::TrueColour, false, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 48);
  page.Write(5, 5, 62, "Some text");
  page.view.border = 1;
  rig.Show(page.View());
  rig.Resize(120, 40);
  terminal_test::VtFeed(rig.vt, "\x1b[2J");  // a terminal may lose its content on resize
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(page.View()), "");
}

// In a window larger than the page, the page sits centred with the border colour
// on every side, through full draws, scrolls, erases to the row's end and resizes.
TEST(Presenter, PageSitsCentredWithTheBorderColourAllRound) {
  struct Window {
    int columns, rows;
    int top, left;  // where the page's top-left must show
  };
  const Window windows[] = {{80, 25, 0, 0}, {81, 26, 0, 0}, {100, 30, 2, 10}, {200, 60, 17, 60}};
  const ColourMode modes[] = {ColourMode::Monochrome, ColourMode::Ansi16, ColourMode::Palette256,
                              ColourMode::TrueColour};
  for (const Window& w : windows) {
    for (ColourMode mode : modes) {
      for (bool bce : {false, true}) {
        const TermSetup setup{mode, bce, w.columns, w.rows};
        SCOPED_TRACE(Name(setup));
        Rig rig(setup);
        TestPage page;
        page.Fill(0, 0, 79, 25, 0x1F);
        for (int r = 0; r < 25; ++r) page.Write(0, r, 0x1E, "Row " + std::to_string(r) + std::string(50, 'a' + r % 5));
        page.view.border = 4;
        page.view.cursorColumn = 33;
        page.view.cursorRow = 21;
        rig.Show(page.View());
        ASSERT_EQ(terminal_test::VtOriginRow(rig.vt, 25), w.top);
        ASSERT_EQ(terminal_test::VtOriginColumn(rig.vt, 80), w.left);
        EXPECT_EQ(terminal_test::VtGlyph(rig.vt, w.top, w.left), U'R');
        EXPECT_EQ(terminal_test::VtGlyph(rig.vt, w.top + 24, w.left + 5), U'4');
        EXPECT_EQ(rig.Check(page.View()), "") << "first frame";
        // A block move in a scroll region, then a row whose tail goes blank to the edge.
        page.Scroll(0, 3, 79, 20, 0x1F, 2);
        page.Write(0, 19, 0x1E, "New row");
        page.Fill(10, 8, 79, 8, 0x1F);
        page.view.cursorRow = 8;
        page.view.cursorColumn = 79;
        rig.Show(page.View());
        EXPECT_EQ(rig.Check(page.View()), "") << "after a scroll and an erase";
        EXPECT_EQ(terminal_test::VtGlyph(rig.vt, w.top + 19, w.left), U'N');
        page.view.border = 2;
        rig.Show(page.View());
        EXPECT_EQ(rig.Check(page.View()), "") << "after the border changed";
        // Resized back and forth: the origin follows the window.
        rig.Resize(w.columns + 20, w.rows + 6);
        rig.Show(page.View());
        EXPECT_EQ(terminal_test::VtGlyph(rig.vt, w.top + 3, w.left + 10), U'R');
        EXPECT_EQ(rig.Check(page.View()), "") << "after growing";
        rig.Resize(w.columns, w.rows);
        rig.Show(page.View());
        EXPECT_EQ(rig.Check(page.View()), "") << "after shrinking back";
        EXPECT_EQ(rig.Show(page.View()), "") << "an unchanged page sends nothing";
      }
    }
  }
}

TEST(Presenter, CursorShapeVisibilityAndLeaving) {
  Rig rig({ColourMode::Ansi16, true, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 7);
  page.view.cursorColumn = 46;
  page.view.cursorRow = 21;
  page.view.cursorShape = 0x0607;
  EXPECT_NE(rig.Show(page.View()).find("\x1b[3 q"), std::string::npos);
  EXPECT_EQ(rig.Check(page.View()), "");
  page.view.cursorShape = 0x000D;
  EXPECT_NE(rig.Show(page.View()).find("\x1b[1 q"), std::string::npos);
  page.view.cursorRow = 25;  // parked on the invisible row
  EXPECT_EQ(rig.Show(page.View()), "\x1b[?25l");
  EXPECT_EQ(rig.Check(page.View()), "");
  std::string leave;
  terminal::PresenterLeave(rig.presenter, leave);
  EXPECT_NE(leave.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[0 q"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[?25h"), std::string::npos);
}

// A window one row short of the page (80 x 24) shows every row but one.
struct ShortPage {
  std::vector<std::uint8_t> cells, written;
  PageView view;
};

// The page as the short window should show it: without the row the presenter dropped.
ShortPage WithoutRow(TestPage& page, int dropped) {
  PageView whole = page.View();
  ShortPage fitted;
  fitted.view = whole;
  fitted.view.rows = whole.rows - 1;
  for (int r = 0; r < whole.rows; ++r) {
    if (r == dropped) continue;
    fitted.cells.insert(fitted.cells.end(), whole.cells + r * 160, whole.cells + (r + 1) * 160);
    fitted.written.insert(fitted.written.end(), page.written.begin() + r * 80, page.written.begin() + (r + 1) * 80);
  }
  fitted.view.cells = fitted.cells.data();
  fitted.view.written = whole.written ? fitted.written.data() : nullptr;
  if (whole.cursorRow == dropped) fitted.view.cursorRow = fitted.view.rows;
  if (whole.cursorRow > dropped) --fitted.view.cursorRow;
  return fitted;
}

TEST(ShortWindow, TheRowLeftOutIsTheFirstThatShowsNothingElseTheOneAwayFromCursorAndChange) {
  struct Case {
    const char* what;
    std::vector<int> textRows;  // rows given text; all others blank on blue
    int twoColourRow;           // a blank row of two backgrounds (-1 none)
    int cursorRow;              // 25: hidden
    int changedRow;             // the row changed since the frame before (-1 none)
    int dropped;
  };
  const Case cases[] = {
      {"the menu's blank first row", {2, 5, 24}, -1, 25, -1, 0},
      {"the first blank row further down", {0, 1, 2}, -1, 25, -1, 3},
      {"two backgrounds show a shape", {0, 1, 2}, 3, 25, -1, 4},
      {"the cursor on a blank row shows", {1, 2}, -1, 0, -1, 3},
      {"full page, cursor on the last row", {}, -1, 24, -1, 0},
      {"full page, cursor on the first row", {}, -1, 0, -1, 24},
      {"full page, the last row changed", {}, -1, 25, 24, 0},
      {"full page, the first row changed", {}, -1, 25, 0, 24},
  };
  for (const Case& c : cases) {
    terminal::Presenter presenter;
    terminal::TerminalFacts facts;
    facts.rows = 24;
    terminal::PresenterSetFacts(presenter, facts);
    TestPage page;
    page.Fill(0, 0, 79, 24, 0x1F);
    bool full = c.textRows.empty();
    for (int r = 0; r < 25; ++r)
      if (full || std::find(c.textRows.begin(), c.textRows.end(), r) != c.textRows.end())
        page.Write(3, r, 0x1E, "Row " + std::to_string(r));
    if (c.twoColourRow >= 0) page.Fill(0, c.twoColourRow, 39, c.twoColourRow, 0x3F);
    page.view.cursorRow = c.cursorRow;
    page.view.cursorColumn = 10;
    std::string out;
    if (c.changedRow >= 0) {
      terminal::PresenterRender(presenter, page.View(), out);
      page.Write(3, c.changedRow, 0x1E, "Changed");
    }
    EXPECT_EQ(terminal::RowToDrop(presenter, page.View()), c.dropped) << c.what;
  }
  terminal::Presenter fits;
  TestPage page;
  EXPECT_EQ(terminal::RowToDrop(fits, page.View()), -1) << "80 x 25 shows every row";
}

TEST(ShortWindow, RandomPageChangesShowExactlyWithoutTheDroppedRow) {
  for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Ansi16, ColourMode::Monochrome}) {
    for (bool trackWritten : {false, true}) {
      Rig rig({mode, mode == ColourMode::TrueColour, 80, 24});
      TestPage page;
      page.trackWritten = trackWritten;
      page.Fill(0, 0, 79, 25, 0x1F);
      std::mt19937 rng(99);
      for (int step = 0; step < 300; ++step) {
        RandomChange(page, rng);
        rig.Show(page.View());
        int dropped = rig.presenter.droppedRow;
        ASSERT_GE(dropped, 0);
        ShortPage expected = WithoutRow(page, dropped);
        ASSERT_EQ(rig.Check(expected.view), "") << "step " << step << ", row " << dropped << " left out, mode "
                                                << static_cast<int>(mode) << " written " << trackWritten;
      }
    }
  }
}

TEST(ShortWindow, ThePageFollowsTheWindowBetweenShortFullAndTooSmall) {
  Rig rig({ColourMode::Palette256, true, 80, 25});
  TestPage page;
  page.Fill(0, 0, 79, 25, 0x1F);
  page.Write(10, 3, 0x1E, "Main menu");
  page.Write(26, 24, 0x1F, "Press Any Key To Continue");
  page.view.cursorRow = 25;
  rig.Show(page.View());
  ASSERT_EQ(rig.Check(page.View()), "");
  rig.Resize(80, 24);
  rig.Show(page.View());
  EXPECT_EQ(rig.presenter.droppedRow, 0);
  EXPECT_EQ(rig.Check(WithoutRow(page, 0).view), "");
  EXPECT_EQ(rig.Show(page.View()), "") << "an unchanged page sends nothing";
  rig.Resize(80, 23);
  EXPECT_NE(rig.Show(page.View()).find("The terminal is too small."), std::string::npos);
  rig.Resize(80, 24);
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(WithoutRow(page, 0).view), "");
  rig.Resize(80, 25);
  rig.Show(page.View());
  EXPECT_EQ(rig.Check(page.View()), "");
}

// Without UTF-8 (LANG=C): xterm's line-drawing set from its acsc, ASCII for
// the rest, one byte a cell; libvterm draws the set as the VT100 would.
TEST(NarrowGlyphs, FramesInTheLineDrawingSetAndEveryCellInItsColumn) {
  Rig rig({ColourMode::Ansi16, true, 80, 25});
  terminal::TerminalFacts facts = rig.presenter.facts;
  facts.utf8 = false;
  facts.lineDrawingOn = "\x1b(0";
  facts.lineDrawingOff = "\x1b(B";
  const std::string acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";  // xterm's
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    facts.lineDrawing[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  terminal::PresenterSetFacts(rig.presenter, facts);
  TestPage page;
  page.Fill(0, 0, 79, 25, 0x1F);
  // ╔═╦═╗ / ║é█░♦° ║ / ╚═╩═╝ as code page 437 bytes.
  const std::string top = "\xC9\xCD\xCB\xCD\xBB", middle = "\xBA\x82\xDB\xB0\x04\xF8\xBA",
                    bottom = "\xC8\xCD\xCA\xCD\xBC";
  page.Write(10, 3, 0x1F, top);
  page.Write(10, 4, 0x1F, middle);
  page.Write(10, 5, 0x1F, bottom);
  page.Write(20, 4, 0x1E, "Text after");
  page.view.cursorRow = 25;
  const std::string& out = rig.Show(page.View());
  for (unsigned char b : out) EXPECT_LT(b, 0x80);
  const std::u32string wantTop = U"┌─┬─┐", wantMiddle = U"│e#▒◆°│", wantBottom = U"└─┴─┘";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 3, 10 + i), wantTop[i]) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 4, 10 + i), wantMiddle[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 5, 10 + i), wantBottom[i]) << i;
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 4, 20), U'T') << "text after the frame in its column, in ASCII";
  // Changes and a redraw keep the set in step: text never comes out as line drawing.
  page.Write(11, 4, 0x1F, "\xCD");
  page.Write(30, 10, 0x1F, "plain q x");
  rig.Show(page.View());
  terminal::PresenterRedraw(rig.presenter);
  rig.Show(page.View());
  EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 4, 11), U'─');
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(terminal_test::VtGlyph(rig.vt, 10, 30 + i), static_cast<char32_t>("plain q x"[i]));
  std::string leave;
  terminal::PresenterLeave(rig.presenter, leave);
  EXPECT_EQ(leave.rfind("\x1b(B", 0), 0u) << "the set is left first";
}

// In a single-byte locale a glyph of the locale's set goes out as its byte
// (outside the line-drawing set), the frames stay in the line-drawing set
// where the set lacks them, and the rest in ASCII; no byte 0x80..0x9F, which
// a terminal takes as a control, whatever the set keeps there.
TEST(NarrowGlyphs, GlyphsOfTheLocalesSetGoOutAsTheirBytes) {
  struct Case {
    const char* codeset;
    std::string cells;  // code page 437
    std::string sent;
  };
  const Case cases[] = {
      // ─é█°─: é and ° are Latin-1's; the full block is not.
      {"ISO-8859-1", "\xC4\x82\xDB\xF8\xC4", "\x1b(0q\x1b(B\xE9#\xB0\x1b(0q"},
      // ═─█: KOI8-R has the double line at 0xA0, the single one and the block only among C1 bytes.
      {"KOI8-R", "\xCD\xC4\xDB\x82", "\xA0\x1b(0q\x1b(B#e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    Rig rig({ColourMode::Ansi16, true, 80, 25});
    terminal::TerminalFacts facts = rig.presenter.facts;
    facts.utf8 = false;
    facts.localeBytes = terminal::SingleByteCharset(c.codeset).byteOfCode;
    facts.lineDrawingOn = "\x1b(0";
    facts.lineDrawingOff = "\x1b(B";
    facts.lineDrawing['q'] = 'q';
    facts.lineDrawing['a'] = 'a';
    terminal::PresenterSetFacts(rig.presenter, facts);
    TestPage page;
    page.Fill(0, 0, 79, 25, 0x1F);
    page.Write(10, 3, 0x1F, c.cells);
    page.view.cursorRow = 25;
    const std::string& out = rig.Show(page.View());
    EXPECT_NE(out.find(c.sent), std::string::npos);
    for (unsigned char b : out) EXPECT_FALSE(b >= 0x80 && b < 0xA0) << "C1 byte " << int(b);
  }
}

}  // namespace
