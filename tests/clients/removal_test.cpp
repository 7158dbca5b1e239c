// Removing one client through the chooser, and the whole list: the
// questions, the answers, the screens and the file bytes after each.
#include <gtest/gtest.h>

#include "clients/chooser.h"
#include "clients/removal.h"
#include "platform/files.h"
#include "platform/test_seam.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "tests/support/client_fixture.h"
#include "tests/support/page.h"

namespace {

using clientfixture::Person;
namespace script = screen::test_seam;

// The last names ascend, so the list is already in sorted order, and the codes all differ, so a
// record that moved or took its neighbour's data fails the file check.
const std::vector<Person> Four = {
    {"Al", "Adams", "M", 1}, {"Bea", "Baker", "F", 2}, {"Cy", "Cole", "M", 3}, {"Dee", "Dunn", "F", 4}};

// Keys are queued before the call that reads them. When they run out, KeysExhausted stops the
// screen code at its next wait and leaves that page to be checked.
class Removal : public clientfixture::ClientScreen {
 protected:
  // Chooses client `number` with Down presses and answers the question.
  void ChooseAndAnswer(int number, std::string_view answer) {
    for (int i = 1; i < number; ++i) script::Extended(keys::Down);
    script::Key(keys::Enter);
    script::Type(answer);
  }
};

TEST_F(Removal, OneClientLeavesTheOthersInOrder) {
  struct Case {
    const char* name;
    std::vector<Person> stored;
    int number;
  };
  const Case cases[] = {
      {"first", Four, 1},
      {"middle", Four, 3},
      {"last", Four, 4},
      {"only", {{"Ann", "Lee", "F", 9}}, 1},
  };
  for (const Case& c : cases) {
    // The x queued at the end of the previous round is still waiting; without Clear the next
    // chooser would read it before its own keys.
    script::Clear();
    Store(c.stored);
    ChooseAndAnswer(c.number, "y");
    // The y is the last key, so the throw comes at the notice's own wait, with the notice still on
    // the page.
    EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted) << c.name;
    std::vector<Person> expected = c.stored;
    // Numbers count from 1: 3 erases begin() + 2, Cy Cole.
    expected.erase(expected.begin() + (c.number - 1));
    EXPECT_TRUE(clientfixture::FileHolds(expected)) << c.name;
    EXPECT_TRUE(page::Shows(17, 12, 14, "Client Removed From Database!  Press Any Key To Continue")) << c.name;
    script::Type("x");
    EXPECT_EQ(script::Remaining(), 1u);  // the chooser returned at the removal's last key
  }
}

TEST_F(Removal, AnOverFullFileLosesOnlyTheChosenClient) {
  std::vector<Person> stored = clientfixture::Numbered(610);
  Store(stored);
  // End has to reach the last of all 610 records, because pop_back below expects that one to go
  // and 609 to stay.
  script::Extended(keys::End);
  script::Key(keys::Enter);
  script::Type("y");
  EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(17, 12, 14, "Client Removed From Database!  Press Any Key To Continue"));
  stored.pop_back();
  EXPECT_TRUE(clientfixture::FileHolds(stored));
}

TEST_F(Removal, QuestionBoxOverTheChooser) {
  Store(Four);
  ChooseAndAnswer(2, "");
  EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
  // Two corners and 68 bars fill columns 10 to 79, where the sides are checked below.
  const std::string top = "\xC9" + std::string(68, '\xCD') + "\xBB";
  const std::string bottom = "\xC8" + std::string(68, '\xCD') + "\xBC";
  // This is 38 characters long, so it starts at 43 - 19 = 24, after 13 spaces in columns 11 to 23.
  const std::string question = "Remove Bea Baker From Database (Y/N)? ";
  page::ExpectTable({
      {10, 10, 15, top},
      {10, 14, 15, bottom},
      {11, 12, 14, std::string(43 - 38 / 2 - 11, ' ')},
      {43 - 38 / 2, 12, 14, question},
  });
  for (int row = 11; row <= 13; ++row) {
    EXPECT_TRUE(page::Shows(10, row, 15, "\xBA"));
    EXPECT_TRUE(page::Shows(79, row, 15, "\xBA"));
  }
  EXPECT_TRUE(page::Blank(11, 11, 78, 11, 7));
  EXPECT_TRUE(page::Blank(11, 13, 78, 13, 7));
  EXPECT_TRUE(page::Blank(9, 10, 9, 14, 7));   // the chooser frame is covered there
  EXPECT_TRUE(page::Shows(6, 9, 14, "\xBA"));  // and stands outside the box
  EXPECT_TRUE(page::Shows(80, 12, 30, " "));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST_F(Removal, AThirtySevenCharacterQuestionStartsAtColumn25) {
  Store({{"Anna", "Lee", "F", 1}});
  ChooseAndAnswer(1, "");
  EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
  // 37 / 2 rounds down to 18, which gives 43 - 18 = 25.
  EXPECT_TRUE(page::Shows(25, 12, 14, "Remove Anna Lee From Database (Y/N)? "));
  EXPECT_TRUE(page::Shows(24, 12, 14, " "));
}

TEST_F(Removal, NoAnswersLeaveTheFileAlone) {
  // In the third script Enter, Escape, x and 5 must not count as answers. If one did, the keys
  // left over would dismiss the notice and nothing would be thrown there.
  for (const char* answer : {"n", "N",
                             "\r\x1b"
                             "x5n"}) {
    Store(Four);
    ChooseAndAnswer(3, answer);
    EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
    EXPECT_TRUE(clientfixture::FileHolds(Four));
    EXPECT_TRUE(page::Shows(11, 12, 14, std::string(11, ' ')));
    EXPECT_TRUE(page::Shows(22, 12, 14, "Deletion Aborted!  Press Any Key To Continue"));
  }
}

TEST_F(Removal, DeleteAllKeepsTheOwnerAlone) {
  Store(clientfixture::Numbered(500));
  // y and Enter confirm, and x dismisses the notice, so this call returns normally with no key
  // left.
  script::Type("y\rx");
  clients::DeleteAllClients();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), clientfixture::OwnerBytes());
  page::ExpectTable({
      {30, 11, 63, "Client List Deleted!"},
      {27, 13, 62, "Press Any Key To Continue"},
  });
  EXPECT_TRUE(page::Blank(15, 12, 65, 12, 51));  // the question is gone
  EXPECT_TRUE(page::Blank(1, 1, 80, 8, 31));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST_F(Removal, DeleteAllAnsweredNo) {
  std::vector<Person> stored = clientfixture::Numbered(3);
  Store(stored);
  // x with Enter must leave the question open. If it aborted, the n would dismiss the notice and
  // the call would return instead of throwing.
  script::Type("x\rn\r");
  EXPECT_THROW(clients::DeleteAllClients(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(clientfixture::FileHolds(stored));
  EXPECT_TRUE(page::Shows(26, 11, 63, "Client List Deletion Aborted!"));
  EXPECT_TRUE(page::Shows(27, 13, 62, "Press Any Key To Continue"));
}

TEST_F(Removal, TheQuestionOfDeleteAll) {
  Store(Four);
  EXPECT_THROW(clients::DeleteAllClients(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(22, 12, 63, "Delete Entire Client List ( Y / N ) :"));
  EXPECT_TRUE(page::Shows(60, 12, 48, "\xDB"));
  EXPECT_TRUE(page::Blank(66, 10, 67, 16, 0));
}

// A write that fails ends the program and leaves the file as it was (rule (3)
// of platform/file_change.h).
TEST_F(Removal, AFailedWriteLosesNoClient) {
  Store(Four);
  // The write fails at its very start.
  files::test_seam::Faults.writeFailsAt = 0;
  ChooseAndAnswer(1, "y");
  EXPECT_EXIT(clients::ChooseClient(clients::Purpose::Remove), ::testing::ExitedWithCode(101),
              "Runtime error 101 at write Pimo.Dat");
  // EXPECT_EXIT runs its statement in a child process, so the keys read there are still queued in
  // this one and would come before the y for DeleteAllClients.
  script::Clear();
  script::Type("y\r");
  EXPECT_EXIT(clients::DeleteAllClients(), ::testing::ExitedWithCode(101), "Runtime error 101 at write Pimo.Dat");
  // The fault setting is global and would otherwise carry over into later tests.
  files::test_seam::Faults = {};
  EXPECT_TRUE(clientfixture::FileHolds(Four));
}

}  // namespace
