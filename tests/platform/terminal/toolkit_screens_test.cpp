// Toolkit screens drawn on the headless console, presented after every step
// and compared cell by cell in libvterm, in every colour mode and in mode 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/presenter.h"
#include "replay/vterm_screen.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/test_seam.h"
#include "screen/video.h"
#include "screen/writer.h"
#include "tests/platform/terminal/toolkit_menu.h"

namespace {

using terminal::ColourMode;

// Each draw works on the page the step before it left, so the order in Steps matters; what names
// the step when a comparison fails.
struct Step {
  const char* what;
  void (*draw)();
};

// The demo program's menu with a status line under it.
void MainMenu() {
  toolkit_menu::Draw();
  console::CurrentAttr = 30;
  screen::CenterAt("Please Wait...", 25);
  console::ConsoleGoto(47, 22);
}

// Rows 7 to 20 start out with clients 7 to 20. Three scrolls up, each followed by a new row 20,
// leave clients 10 to 23; the scroll down then empties row 7 and drops client 23. It starts at
// column 8, so column 7 stays put.
void ListScrolled() {
  screen::FillWindow(7, 7, 74, 20, 15);
  for (int r = 7; r <= 20; ++r) screen::WriteAt(8, r, 15, "Client " + std::to_string(r) + "  \xb3  Smith, John");
  screen::WriteAt(8, 7, 112, "Client 7 (chosen)");
  for (int i = 0; i < 3; ++i) {
    screen::ScrollUp(7, 7, 74, 20, 15, 1);
    screen::WriteAt(8, 20, 15, "Client " + std::to_string(21 + i));
  }
  screen::ScrollDown(8, 7, 74, 20, 15, 1);
  screen::ParkCursor();
}

void PrinterQuestion() {
  screen::ShadowBox(15, 9, 65, 15);
  screen::WriteAt(23, 12, 63, "Send Report To Printer ( Y / N ) :");
  // The question covers columns 23 to 56; the block stands at 58 after one blank, and the cursor
  // goes onto it.
  screen::WriteAt(58, 12, 48, "\xdb");
  console::ConsoleGoto(58, 12);
}

// The buffer takes 2000 cells of two bytes each. The page is presented only after the step
// returns, when the fill and the glyph line have been undone, so the word in row 2 is all that
// differs.
void SavedAndRestored() {
  static std::vector<std::uint8_t> saved(4000);
  screen::SaveCells(1, 1, 2000, saved.data());
  screen::FillWindow(1, 1, 80, 25, 0x87);
  screen::WriteAt(1, 1, 0x8F, "\x04\x03\xb1\xdb\xc9\xcd\xbb blinking and every glyph: \x01\x02\x7f\xff\x00");
  screen::RestoreCells(1, 1, 2000, saved.data());
  screen::WriteAt(2, 2, 0x4E, "restored");
}

void Farewell() {
  screen::SetBorder(0);
  console::CurrentAttr = 7;
  console::ConsoleClear();
  screen::WriteAt(18, 2, 15, "Thank You For Using     .  Have A Nice Day!");
  // Goes into the gap of the line above: "Using" ends in column 36 and the full stop stands in
  // column 42.
  screen::WriteAt(38, 2, 14, "PIMO");
}

const Step Steps[] = {{"main menu", MainMenu},
                      {"list scrolled", ListScrolled},
                      {"printer question", PrinterQuestion},
                      {"saved and restored", SavedAndRestored},
                      {"farewell", Farewell}};

// One presenter and one terminal serve all the steps, so each render builds on the screen the last
// one left, and a changed cell that is not sent shows up in the comparison.
void PresentSteps(std::uint8_t biosMode, ColourMode mode, bool bce, int columns, int rows) {
  screen::test_seam::StartHeadless(biosMode);
  screen::InitScreen();
  terminal::Presenter presenter;
  terminal::TerminalFacts facts;
  facts.mode = mode;
  facts.backColourErase = bce;
  facts.columns = columns;
  facts.rows = rows;
  terminal::PresenterSetFacts(presenter, facts);
  terminal_test::VtScreen vt;
  terminal_test::VtOpen(vt, columns, rows);
  // What the previous program left: it stays until the page has been written.
  terminal_test::VtFeed(vt, "\x1b[1;1Hleft by the previous program");
  screen::WriteAt(27, 25, 31, "Press Any Key To Continue");
  screen::ParkCursor();
  std::string out;
  terminal::PresenterRender(presenter, console::CurrentPageView(), out);
  terminal_test::VtFeed(vt, out);
  EXPECT_EQ(terminal_test::VtCompare(vt, console::CurrentPageView(), mode), "");
  // Cells count from 0 here but from 1 in WriteAt; this is the first letter of the old text.
  EXPECT_EQ(terminal_test::VtGlyph(vt, 0, 0), U'l');
  for (const Step& step : Steps) {
    step.draw();
    out.clear();
    terminal::PresenterRender(presenter, console::CurrentPageView(), out);
    terminal_test::VtFeed(vt, out);
    EXPECT_EQ(terminal_test::VtCompare(vt, console::CurrentPageView(), mode), "")
        << step.what << " in BIOS mode " << int(biosMode) << ", terminal mode " << int(mode) << (bce ? " bce" : "");
  }
  terminal_test::VtClose(vt);
}

// Nine runs of six renders each: one before the steps and one after each of the five.
TEST(ToolkitScreens, LookLikeThePageInEveryMode) {
  for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256, ColourMode::Ansi16}) {
    PresentSteps(3, mode, true, 80, 25);
    PresentSteps(3, mode, false, 100, 30);
  }
  PresentSteps(1, ColourMode::Ansi16, true, 80, 25);  // 40 columns
  PresentSteps(7, ColourMode::Monochrome, false, 80, 25);
  PresentSteps(7, ColourMode::Monochrome, true, 90, 28);
}

}  // namespace
