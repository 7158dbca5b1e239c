// The operations on "Pimo.Dat" itself: the owner record, whether there are
// clients, the room check with its notice, and the owner's name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

#include "clients/client_file.h"
#include "platform/files.h"
#include "platform/test_seam.h"
#include "records/subject.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/temp_dir.h"

namespace {

// A record written out by hand, so that the layout is checked independently.
std::string Record(const std::string& first, const std::string& last, char sex, int code) {
  // The fields add up to 36 bytes: a length byte and 15 characters for each name, a length byte
  // and a letter for the sex, and two bytes of code, low byte first. Names must not exceed 15
  // characters, or the unsigned 15 - size wraps around.
  std::string r;
  r += '\x0F';
  r += first + std::string(15 - first.size(), ' ');
  r += '\x0F';
  r += last + std::string(15 - last.size(), ' ');
  r += '\x01';
  r += sex;
  r += static_cast<char>(code & 0xFF);
  r += static_cast<char>((code >> 8) & 0xFF);
  return r;
}

// A client as another build might leave it: a short name with stray bytes behind its length.
std::string OddClient() {
  // Code 300 needs both code bytes, and offset 10 lies in the padding behind "Zed". Code that
  // rebuilt this record from its visible values could lose the stray byte, so comparing raw bytes
  // shows whether it was copied untouched.
  std::string r = Record("Zed", "Young", 'M', 300);
  r[0] = 3;
  r[10] = '\x7F';
  return r;
}

std::string Clients(int count) {
  std::string all;
  // The remainders keep the last name within its field and the code within one byte. Records
  // therefore repeat and are not in order, which suits tests that only count or compare bytes.
  for (int i = 0; i < count; ++i) all += Record("Client", "Number" + std::to_string(i % 10), 'F', i % 256);
  return all;
}

class ClientFile : public headless::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The tests that inspect the notice expect this attribute in the cleared rows above its box.
    console::CurrentAttr = 30;  // as the questionnaire leaves it
  }
  records::Subject owner{"Ann", "Lee", "F"};
};

TEST_F(ClientFile, SaveOwnerWritesRecordZeroOfAnEmptyFile) {
  testdir::WriteFile("Pimo.Dat", "");
  screen::test_seam::Type("x");
  // 0x1A7 is more than 255, so the test also sees the high byte: A7 is stored first, then 01.
  clients::SaveOwner(owner, 0x1A7);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Record("Ann", "Lee", 'F', 0x1A7));
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
}

TEST_F(ClientFile, SaveOwnerReplacesOnlyRecordZero) {
  std::string clients = OddClient() + Clients(3);
  testdir::WriteFile("Pimo.Dat", Record("Old", "Owner", 'M', 5) + clients);
  // A mode set by hand shows whether the save carries the file's permissions over to the new
  // contents.
  chmod("Pimo.Dat", 0640);
  // This name fills all 15 characters, so no padding is left behind it.
  owner = {"Fifteenletterss", "Lee", "F"};
  screen::test_seam::Type("x");
  clients::SaveOwner(owner, 200);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Record("Fifteenletterss", "Lee", 'F', 200) + clients);
  struct stat st {};
  ASSERT_EQ(stat("Pimo.Dat", &st), 0);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ClientFile, SaveOwnerShowsItsNoticeAndWaitsForAKey) {
  testdir::WriteFile("Pimo.Dat", "");
  // No key is queued, so the save stops at its closing wait and leaves the notice on the page to
  // be checked.
  EXPECT_THROW(clients::SaveOwner(owner, 1), screen::test_seam::KeysExhausted);
  page::ExpectTable({
      {27, 11, 62, "Saving Owners Information!"},
      {27, 13, 63, "Owner Information Updated!"},
      {27, 24, 31, "Press Any Key To Continue"},
  });
  EXPECT_TRUE(page::Blank(18, 9, 61, 10, 51));
  EXPECT_TRUE(page::Blank(62, 10, 63, 16, 0));
  EXPECT_TRUE(page::Blank(20, 16, 61, 16, 0));
  EXPECT_TRUE(page::Blank(1, 1, 80, 8, 30));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST_F(ClientFile, AFailedSaveLeavesEveryRecordAsItWas) {
  std::string old = Record("Old", "Owner", 'M', 5) + Clients(4);
  testdir::WriteFile("Pimo.Dat", old);
  screen::test_seam::Type("x");
  // The fault is set inside the statement that EXPECT_EXIT runs in a child process, so it cannot
  // reach later tests. The file is then read by the parent after the child has ended with code
  // 101.
  EXPECT_EXIT(
      {
        files::test_seam::Faults.writeFailsAt = 2 * 36 + 10;  // full inside the third record: rule (3)
        clients::SaveOwner(owner, 9);
      },
      ::testing::ExitedWithCode(101), "Runtime error 101 at write Pimo.Dat");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), old);
}

TEST_F(ClientFile, HasClientsLooksPastTheOwner) {
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1));
  EXPECT_FALSE(clients::HasClients());
  // Ten bytes behind the owner are less than a record of 36 and do not count as a client.
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1) + "short tail");
  EXPECT_FALSE(clients::HasClients());
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1) + OddClient());
  EXPECT_TRUE(clients::HasClients());
  testdir::WriteFile("Pimo.Dat", "");
  // Without an owner record there is nothing to look past, so an empty file is a read error and
  // not a plain "no".
  EXPECT_EXIT(clients::HasClients(), ::testing::ExitedWithCode(100), "Runtime error 100 at read Pimo.Dat");
}

TEST_F(ClientFile, CheckRoomPassesUpTo499ClientsSilently) {
  // With 499 clients there is still room for one more, which makes 500 the full file.
  for (int clients : {0, 499}) {
    testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1) + Clients(clients));
    EXPECT_TRUE(clients::CheckRoom()) << clients;
    // The whole page is still blank in attribute 7, so the check drew nothing.
    EXPECT_TRUE(page::Blank(1, 1, 80, 25, 7)) << clients;
    EXPECT_EQ(page::HardwareCursor().row, 26);
  }
}

TEST_F(ClientFile, CheckRoomRefusesFrom500ClientsWithTheNotice) {
  for (int clients : {500, 620}) {  // a longer file than PIMO writes is refused the same way
    // Clears the notice of the previous round, which could otherwise satisfy the checks of this
    // one.
    screen::InitScreen();
    testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1) + Clients(clients));
    screen::test_seam::Type("x");
    EXPECT_FALSE(clients::CheckRoom()) << clients;
    EXPECT_EQ(screen::test_seam::Remaining(), 0u);
    page::ExpectTable({
        {23, 13, 63, "Sorry!  No More Room In Database.."},
        {27, 24, 31, "Press Any Key To Continue "},
    });
  }
}

TEST_F(ClientFile, TheNoticeIsDrawnOverTheScreen) {
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", 'F', 1) + Clients(500));
  // A mark outside the box: it survives only if the notice is drawn without clearing the page
  // first.
  screen::WriteAt(1, 1, 30, "kept");
  // With no key queued the check stops at its wait, while the notice is still on the page.
  EXPECT_THROW(clients::CheckRoom(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(1, 1, 30, "kept"));
  EXPECT_TRUE(page::Blank(18, 9, 61, 12, 51));
  EXPECT_TRUE(page::Blank(62, 10, 63, 16, 0));
  EXPECT_TRUE(page::Shows(23, 13, 63, "Sorry!  No More Room In Database.."));
  EXPECT_TRUE(page::Shows(27, 24, 31, "Press Any Key To Continue "));
}

TEST_F(ClientFile, OwnerNameIsBothNamesWithoutTheirBlanks) {
  std::string owner = Record("Ann", "Lee", 'F', 1);
  // The client behind the owner must not affect the answer.
  testdir::WriteFile("Pimo.Dat", owner + OddClient());
  // The stored length is 15 for both names, so the blanks that pad them count as part of the name
  // and have to be trimmed.
  EXPECT_EQ(clients::OwnerName().str(), "Ann Lee");
  // With length 2 only "An" of "Ann" belongs to the name, although the third letter is still in
  // the file.
  owner[0] = 2;  // a shorter length byte is honoured
  testdir::WriteFile("Pimo.Dat", owner);
  EXPECT_EQ(clients::OwnerName().str(), "An Lee");
}

}  // namespace
