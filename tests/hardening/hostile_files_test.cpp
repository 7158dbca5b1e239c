// Data files full of terminal controls (ESC, CSI and OSC sequences, C1 codes,
// every byte 0 to 255) shown by the screens that read them, then presented to
// a headless terminal: it shows exactly the page, each byte as its glyph, and
// nothing in a file changes its title, modes or cursor, rings it or makes it
// answer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <vterm.h>

#include "billboard/billboard.h"
#include "clients/chooser.h"
#include "evaluation/questionnaire.h"
#include "platform/terminal/presenter.h"
#include "records/subject.h"
#include "records/subject_record.h"
#include "replay/vterm_screen.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/video.h"
#include "screen/writer.h"
#include "shell/main_menu.h"
#include "tests/support/client_file.h"
#include "tests/support/headless_screen.h"
#include "tests/support/report_files.h"
#include "tests/support/temp_dir.h"
#include "viewer/viewer.h"

namespace {

using terminal::ColourMode;

// Sequences a terminal would obey, then every byte that may stand inside a line
// (line ends and Ctrl-Z are the file's own structure).
std::string Hostile() {
  std::string bytes =
      "\x1b[2J\x1b[H\x1b]0;owned\x07\x1b]52;c;ZXZpbA==\x07\x1b[?1049h\x1b[?25l\x1b[6n\x1b[c\x1b[?1000h"
      "\x9b"
      "31m\x9d"
      "2;t\x9c\x1bP+q544e\x1b\\\x1b[5;1H\x1b"
      "c\x1b(0\x0e\x07\x08\x7f";
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != 26) bytes += static_cast<char>(b);
  return bytes;
}

// Cuts text into lines of at most n bytes.
std::vector<std::string> Lines(const std::string& text, std::size_t n) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += n) lines.push_back(text.substr(at, n));
  return lines;
}

std::set<int> BytesOnPage(const terminal::PageView& page) {
  std::set<int> seen;
  for (int i = 0; i < page.columns * page.rows; ++i) seen.insert(page.cells[2 * i]);
  return seen;
}

// A headless terminal that notes everything a stray control could change.
struct Watched {
  terminal_test::VtScreen vt;
  int bells = 0;
  std::set<int> props;  // terminal properties set, other than the cursor's
};

int SetProp(VTermProp prop, VTermValue* value, void* user) {
  auto* w = static_cast<Watched*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) w->vt.cursorVisible = value->boolean;
  else if (prop != VTERM_PROP_CURSORSHAPE && prop != VTERM_PROP_CURSORBLINK) w->props.insert(prop);
  return 1;
}

int Bell(void* user) {
  ++static_cast<Watched*>(user)->bells;
  return 1;
}

const VTermScreenCallbacks Callbacks = {nullptr, nullptr, nullptr, SetProp, Bell, nullptr, nullptr, nullptr};

// Presents the page to a fresh terminal in each colour mode and checks it shows
// the page and nothing else.
void ExpectTerminalShowsExactlyThePage() {
  terminal::PageView page = console::CurrentPageView();
  for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Ansi16, ColourMode::Monochrome}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Watched w;
    w.vt.vt = vterm_new(25, 80);
    w.vt.rows = 25;
    w.vt.columns = 80;
    vterm_set_utf8(w.vt.vt, 1);
    w.vt.screen = vterm_obtain_screen(w.vt.vt);
    vterm_screen_set_callbacks(w.vt.screen, &Callbacks, &w);
    vterm_screen_reset(w.vt.screen, 1);

    terminal::Presenter presenter;
    terminal::TerminalFacts facts;
    facts.mode = mode;
    terminal::PresenterSetFacts(presenter, facts);
    std::string out;
    terminal::PresenterRender(presenter, page, out);
    terminal_test::VtFeed(w.vt, out);

    EXPECT_EQ(terminal_test::VtCompare(w.vt, page, mode), "");
    EXPECT_TRUE(w.props.empty()) << "a property changed, first " << *w.props.begin();
    EXPECT_EQ(w.bells, 0);
    char reply[64];
    EXPECT_EQ(vterm_output_read(w.vt.vt, reply, sizeof reply), 0u) << "the terminal was made to answer";
    terminal_test::VtClose(w.vt);
  }
  EXPECT_EQ(screen::test_seam::Bells(), 0u);
}

class HostileFiles : public headless::ScreenTest {
 protected:
};

TEST_F(HostileFiles, QuestionsShowAsGlyphs) {
  const std::string hostile = Hostile();
  std::vector<std::string> parts = Lines(hostile, 78);
  ASSERT_LE(parts.size(), 5u);
  parts.resize(5);
  testdir::WriteFile("Questions.Dat", testdir::CrLf({parts[0], "", "S-" + parts[1], "E-" + parts[2], "A-" + parts[3],
                                                     "D-" + parts[4], "", "", ""}));
  evaluation::QuestionScreen();
  EXPECT_THROW(evaluation::RunQuestionnaire(records::Subject{"Ann", "Lee", "F"}),
               screen::test_seam::KeysExhausted);  // at the first question

  std::set<int> seen = BytesOnPage(console::CurrentPageView());
  for (unsigned char b : hostile) EXPECT_TRUE(seen.count(b)) << "byte " << int(b) << " is not on the page";
  ExpectTerminalShowsExactlyThePage();
}

TEST_F(HostileFiles, AReportFragmentShowsAsGlyphsInTheViewer) {
  reporttest::ReportFiles files;
  files.Fragment(1, Lines(Hostile(), 60));
  EXPECT_THROW(viewer::ViewReport(1), screen::test_seam::KeysExhausted);
  std::set<int> seen = BytesOnPage(console::CurrentPageView());
  for (int b : {0x1b, 0x9b, 0x9d, 0x07, 0x08, 0x7f}) EXPECT_TRUE(seen.count(b)) << "byte " << b;
  ExpectTerminalShowsExactlyThePage();
}

TEST_F(HostileFiles, InformationScreenShowsAsGlyphs) {
  const std::string hostile = Hostile();
  testdir::WriteFile("Inform.Dat", testdir::CrLf(Lines(hostile, 70)));
  billboard::InformScreen();
  std::set<int> seen = BytesOnPage(console::CurrentPageView());
  for (unsigned char b : hostile) EXPECT_TRUE(seen.count(b)) << "byte " << int(b) << " is not on the page";
  ExpectTerminalShowsExactlyThePage();
}

TEST_F(HostileFiles, NamesFromTheClientFileShowAsGlyphs) {
  // Names of 15 bytes cut from the hostile text: the owner in the main menu's
  // note, the clients in the chooser's window (14 of them show).
  const std::string hostile = Hostile();
  std::vector<std::string> names = Lines(hostile, 15);
  names.resize(28, "x");
  std::vector<records::SubjectRecord> records = {records::MakeRecord(names[0], names[1], "F", 7)};
  for (std::size_t i = 0; i + 1 < names.size(); i += 2)
    records.push_back(records::MakeRecord(names[i], names[i + 1], "M", 1));
  clientfile::Write(records);

  shell::MainMenuScreen();
  ExpectTerminalShowsExactlyThePage();

  EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
  std::set<int> seen = BytesOnPage(console::CurrentPageView());
  for (unsigned char b : hostile) {
    EXPECT_TRUE(b == ' ' || seen.count(b)) << "byte " << int(b) << " is not on the page";
  }
  ExpectTerminalShowsExactlyThePage();
}

}  // namespace
