// PIMO's own screens cell by cell: the personal-data form, both menus, the
// farewell and the start-up pause.
#include <gtest/gtest.h>

#include <string>

#include "records/subject_record.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "shell/farewell.h"
#include "shell/main_menu.h"
#include "shell/personal_form.h"
#include "shell/startup.h"
#include "tests/support/client_file.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/temp_dir.h"

namespace {

// One byte, 0xDB, the full block of code page 437; the tests expect it where the next typed
// character will go.
const std::string Block(1, '\xdb');

class Screens : public headless::ScreenTest {
 protected:
  // Replaces "Pimo.Dat" with a single record. The first record is the owner, so the menu has a
  // name to show and no clients.
  void WriteOwner(std::string_view first, std::string_view last) {
    clientfile::Write({records::MakeRecord(first, last, "F", 1)});
  }
};

TEST_F(Screens, PersonalFormDrawsTitleBoxLabelsAndQuestion) {
  // With no keys typed, the form draws everything and then asks for a key. The exception ends that
  // wait and leaves the finished screen to be checked.
  EXPECT_THROW(shell::PersonalForm(), screen::test_seam::KeysExhausted);
  // Centres the line as the fixed titles are: the 38 characters of the title start at 40 - 19 =
  // 21. The cast keeps the subtraction signed.
  int creditColumn = 40 - static_cast<int>(shell::CreditLine.size()) / 2;
  // Each row is column, row, colour and text. The field being entered starts one column early,
  // with a blank at 38 and the block at 39, while the waiting fields are 15 blanks from 39.
  page::ExpectTable({
      {21, 3, 30, "Personal Inner Motivational Objectives"},
      {39, 5, 30, "By"},
      {creditColumn, 7, 30, shell::CreditLine},
      {26, 13, 49, "First Name :"},
      {27, 15, 49, "Last Name :"},
      {27, 17, 49, "Sex (M/F) :"},
      {26, 24, 31, "Is This Data Correct (Y/N) ?"},
      {38, 13, 48, " " + Block + std::string(13, ' ')},
      {39, 15, 48, std::string(15, ' ')},
      {39, 17, 48, std::string(15, ' ')},
      {54, 24, 30, std::string(15, ' ')},  // the answer place covers the question's last blank
  });
  EXPECT_TRUE(page::Blank(23, 12, 57, 12, 51));
  EXPECT_TRUE(page::Blank(54, 13, 57, 18, 51));
  // The shadow in colour 0 lies two columns right of the box and one row below it: the box fills
  // columns 23 to 57 and rows 12 to 18, the shadow reaches column 59 and row 19.
  EXPECT_TRUE(page::Blank(58, 13, 59, 19, 0));
  EXPECT_TRUE(page::Blank(25, 19, 57, 19, 0));
  EXPECT_TRUE(page::Blank(1, 8, 80, 11, 30));
  EXPECT_EQ(page::Border(), 1);
  EXPECT_EQ(page::HardwareCursor().col, 39);
  EXPECT_EQ(page::HardwareCursor().row, 13);
}

TEST_F(Screens, PersonalFormStartsAgainAfterN) {
  screen::test_seam::Type("ann\rLEE\rf\rn\r");
  // The answer N does not return; the form goes round again and throws only when it asks for a key
  // of the second round.
  EXPECT_THROW(shell::PersonalForm(), screen::test_seam::KeysExhausted);
  // Every field and the answer are blank again; entry is back at the first name.
  EXPECT_TRUE(page::Shows(38, 13, 48, " " + Block + std::string(13, ' ')));
  EXPECT_TRUE(page::Blank(39, 15, 53, 15, 48));
  EXPECT_TRUE(page::Blank(39, 17, 53, 17, 48));
  EXPECT_TRUE(page::Blank(54, 24, 68, 24, 30));

  // The second round mixes in keys the fields must refuse: "7r-a y" has to become "Ray", without
  // digit, hyphen or blank, and "Xm" has to become "M". The form also has to put the letters into
  // the right case.
  screen::test_seam::Type(
      "ann\rLEE\rf\rn\r"
      "bOB\r7r-a y\rXm\ry\r");
  records::Subject subject = shell::PersonalForm();
  // Nothing may be left over: a key still waiting would mean that the form returned before the
  // final Enter.
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  EXPECT_EQ(subject.FirstName.str(), "Bob");
  EXPECT_EQ(subject.LastName.str(), "Ray");
  EXPECT_EQ(subject.Sex.str(), "M");
  // The blank after each value shows that the block is gone from a field once it has been entered.
  page::ExpectTable({{39, 13, 48, "Bob "}, {39, 15, 48, "Ray "}, {39, 17, 48, "M "}, {55, 24, 23, "Y "}});
  EXPECT_EQ(console::CurrentAttr, 63);
}

TEST_F(Screens, MainMenuScreenNamesTheOwner) {
  WriteOwner("Ann", "Leeroy");  // 10 characters: a note of 55 from column 13
  shell::MainMenuScreen();
  // The capital letters of the title have a colour of their own, 62 against 63, so the line is
  // checked as separate runs that join without a gap: ")ersonal (" is 10 characters from column
  // 19, and "I" follows at 29.
  page::ExpectTable({
      {17, 3, 63, "("},
      {18, 3, 62, "P"},
      {19, 3, 63, ")ersonal ("},
      {29, 3, 62, "I"},
      {30, 3, 63, ")nner ("},
      {37, 3, 62, "M"},
      {38, 3, 63, ")otivational ("},
      {52, 3, 62, "O"},
      {53, 3, 63, ")bjectives"},
      {36, 4, 63, "Main Menu"},
      {29, 9, 30, "1"},
      {30, 9, 31, ".  Owner Evaluation"},
      {29, 11, 30, "2"},
      {30, 11, 31, ".  Client Evaluation"},
      {29, 13, 30, "3"},
      {30, 13, 31, ".  Remove Client Report"},
      {29, 15, 30, "4"},
      {30, 15, 31, ".  Print Client List"},
      {29, 17, 30, "5"},
      {30, 17, 31, ".  Print Client Report"},
      {29, 19, 30, "E"},
      {30, 19, 31, ".  Exit PIMO Program"},
      {33, 22, 31, "Your Choice : "},
      {13, 25, 30, "NOTE:  This Software Is Only Configured For Ann Leeroy!"},
  });
  EXPECT_TRUE(page::Blank(1, 25, 12, 25, 30));
  EXPECT_TRUE(page::Blank(68, 25, 80, 25, 30));
  EXPECT_TRUE(page::Blank(5, 2, 16, 5, 51));
  EXPECT_TRUE(page::Blank(76, 3, 77, 6, 0));
  EXPECT_TRUE(page::Blank(7, 6, 75, 6, 0));
  EXPECT_TRUE(page::Blank(1, 7, 80, 8, 30));
  EXPECT_EQ(page::Border(), 1);
  // The prompt is 14 characters from column 33, so entry starts at 33 + 14 = 47.
  EXPECT_EQ(page::HardwareCursor().col, 47);
  EXPECT_EQ(page::HardwareCursor().row, 22);
}

TEST_F(Screens, TheNoteCoversPleaseWaitAndIsCutTo80) {
  WriteOwner("A", "B");  // "NOTE: ... A B!" is 48 characters, columns 16..63
  shell::MainMenuScreen();
  EXPECT_TRUE(page::Shows(16, 25, 30, "NOTE:  This Software Is Only Configured For A B!"));
  // The row right of the shorter note must be blank too, so that nothing drawn there earlier shows
  // through.
  EXPECT_TRUE(page::Blank(64, 25, 80, 25, 30));

  // Names of 15 and 15 make 44 + 31 + 1 = 76 characters.
  WriteOwner("Abcdefghijklmno", "Pqrstuvwxyzabcd");
  // Drawn over the previous menu without clearing first. The start again follows from the length:
  // 40 - 76 / 2 = 2.
  shell::MainMenuScreen();
  EXPECT_TRUE(page::Shows(2, 25, 30, "NOTE:  This Software Is Only Configured For Abcdefghijklmno Pqrstuvwxyzabcd!"));
}

TEST_F(Screens, RemovalMenuAsksItsOneQuestion) {
  // A colour the menu does not use, so that the blank rows in colour 30 below cannot come from the
  // caller's setting.
  console::CurrentAttr = 7;
  screen::SetBorder(1);
  EXPECT_THROW(shell::RemovalMenu(), screen::test_seam::KeysExhausted);
  page::ExpectTable({
      {17, 3, 63, "("},
      {18, 3, 62, "P"},
      {19, 3, 63, ")ersonal ("},
      {29, 3, 62, "I"},
      {37, 3, 62, "M"},
      {52, 3, 62, "O"},
      {53, 3, 63, ")bjectives"},
      {30, 4, 63, "Client Removal Menu"},
      {29, 12, 30, "1"},
      {30, 12, 31, ".  Remove Single Client"},
      {29, 15, 30, "2"},
      {30, 15, 31, ".  Remove All Clients"},
      {29, 18, 30, "E"},
      {30, 18, 31, ".  Exit To Main Menu"},
      {33, 24, 31, "Your Choice : "},
      {47, 24, 31, Block},
  });
  EXPECT_TRUE(page::Blank(1, 7, 80, 11, 30));
  EXPECT_TRUE(page::Blank(1, 25, 80, 25, 30));
  EXPECT_EQ(page::Border(), 1);

  // With one client to choose: the chooser left with Esc, the deletion answered N.
  clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 1), records::MakeRecord("Bo", "Ray", "M", 2)});
  // Three ways back to the caller: E at once, the chooser and Esc, and the refused deletion
  // followed by one more key. Each call must return by itself; a wait for a further key would
  // throw.
  for (const char* keys : {"e\r", "1\r\x1b", "2\rn\rx"}) {
    screen::test_seam::Type(std::string("3\b") + keys);  // 3 is not a choice; Backspace has nothing to take
    // Set again on each pass, otherwise the 30 left by the pass before would satisfy the check
    // below.
    console::CurrentAttr = 7;
    shell::RemovalMenu();
    EXPECT_EQ(screen::test_seam::Remaining(), 0u) << keys;
    EXPECT_EQ(console::CurrentAttr, 30) << keys;
  }
}

TEST_F(Screens, FarewellLeavesItsLineOnABlackScreen) {
  // Starts from border 1 and colour 30, so the black rows and the border 0 checked below have to
  // come from the farewell itself.
  screen::SetBorder(1);
  console::CurrentAttr = 30;
  console::ConsoleClear();
  shell::FarewellScreen();
  page::ExpectTable({
      {18, 2, 15, "Thank You For Using "},
      {38, 2, 14, "PIMO"},
      {42, 2, 15, ".  Have A Nice Day!"},
  });
  EXPECT_TRUE(page::Blank(1, 1, 80, 1, 7));
  EXPECT_TRUE(page::Blank(1, 2, 17, 2, 7));
  EXPECT_TRUE(page::Blank(61, 2, 80, 2, 7));
  EXPECT_TRUE(page::Blank(1, 3, 80, 25, 7));
  EXPECT_EQ(page::Border(), 0);
  EXPECT_EQ(page::HardwareCursor().col, 1);
  EXPECT_EQ(page::HardwareCursor().row, 1);
}

TEST_F(Screens, ThePauseShowsOverTheScreenItFinds) {
  // What the program before left on the screen stays visible above the prompt.
  screen::WriteAt(10, 12, 0x1F, "Information screen");
  // Fills all 80 columns of the prompt's row, so the checks can tell which cells the prompt
  // replaces: its 25 characters take columns 27 to 51, and 26 dashes remain on the left and 29 on
  // the right.
  screen::WriteAt(1, 25, 0x4E, std::string(80, '-'));
  WriteOwner("Ann", "Lee");
  EXPECT_THROW(shell::RunPimo(2), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(10, 12, 0x1F, "Information screen"));
  EXPECT_TRUE(page::Shows(27, 25, 31, "Press Any Key To Continue"));
  EXPECT_TRUE(page::Shows(1, 25, 0x4E, std::string(26, '-')));
  EXPECT_TRUE(page::Shows(52, 25, 0x4E, std::string(29, '-')));
  // Row 26 is one below the 25 rows of the screen, which keeps the hardware cursor out of sight
  // during the pause.
  EXPECT_EQ(page::HardwareCursor().row, 26);
  EXPECT_FALSE(console::BreakCheck);
}

}  // namespace
