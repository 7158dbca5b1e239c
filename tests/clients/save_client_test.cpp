// Saving a client: where it lands in the sorted file, updates of stored
// triples, the file bytes, the screens, and a failed write that loses nothing.
#include <gtest/gtest.h>

#include "clients/save_client.h"
#include "platform/files.h"
#include "platform/test_seam.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "tests/support/client_fixture.h"
#include "tests/support/page.h"

namespace {

using clientfixture::Person;

// One save: fresh goes into a file holding stored, and the file must then hold expected. The
// updated flag picks which of the two notices has to appear.
struct OrderCase {
  const char* name;
  std::vector<Person> stored;
  Person fresh;
  std::vector<Person> expected;
  bool updated;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.name; }

// Order is by last name, then first name, compared by character code, so capitals come before
// small letters. Sex takes no part in the order but does decide identity: Kim Lee M is a new
// client beside Kim Lee F and goes in front of her. A full match changes the code in all matching
// records, even when they are not adjacent. Matching uses the cut values: the 17 and 18 letter
// names lose all after the 15th letter and "MF" becomes "M", so the last case is an update.
const OrderCase OrderCases[] = {
    {"FirstClient", {}, {"Ann", "Lee", "F", 9}, {{"Ann", "Lee", "F", 9}}, false},
    {"PrefixLastNameSortsFirst",
     {{"Tom", "Smithson", "M", 1}},
     {"Tom", "Smith", "M", 2},
     {{"Tom", "Smith", "M", 2}, {"Tom", "Smithson", "M", 1}},
     false},
    {"LongerLastNameAfterItsPrefix",
     {{"Tom", "Smith", "M", 1}},
     {"Tom", "Smithson", "M", 2},
     {{"Tom", "Smith", "M", 1}, {"Tom", "Smithson", "M", 2}},
     false},
    {"CapitalsBeforeSmallLetters",
     {{"Ann", "smith", "F", 1}},
     {"Ann", "Smith", "F", 2},
     {{"Ann", "Smith", "F", 2}, {"Ann", "smith", "F", 1}},
     false},
    {"SmallLettersAfterCapitals",
     {{"Ann", "Smith", "F", 1}},
     {"ann", "Smith", "F", 2},
     {{"Ann", "Smith", "F", 1}, {"ann", "Smith", "F", 2}},
     false},
    {"OtherSexGoesInFront",
     {{"Bob", "Adams", "M", 1}, {"Kim", "Lee", "F", 2}, {"Zoe", "West", "F", 3}},
     {"Kim", "Lee", "M", 4},
     {{"Bob", "Adams", "M", 1}, {"Kim", "Lee", "M", 4}, {"Kim", "Lee", "F", 2}, {"Zoe", "West", "F", 3}},
     false},
    {"FirstNameDecidesAmongEqualLastNames",
     {{"Bob", "Lee", "M", 1}, {"Dan", "Lee", "M", 2}},
     {"Carl", "Lee", "M", 3},
     {{"Bob", "Lee", "M", 1}, {"Carl", "Lee", "M", 3}, {"Dan", "Lee", "M", 2}},
     false},
    {"SmallestBecomesRecordOne",
     {{"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 2}},
     {"Al", "Aaron", "M", 3},
     {{"Al", "Aaron", "M", 3}, {"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 2}},
     false},
    {"LargestGoesLast",
     {{"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 2}},
     {"Zed", "Zzyzx", "M", 3},
     {{"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 2}, {"Zed", "Zzyzx", "M", 3}},
     false},
    {"UpdateChangesOnlyTheCode",
     {{"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 2}, {"Eve", "Cole", "M", 3}},
     {"Eve", "Cole", "F", 200},
     {{"Bob", "Baker", "M", 1}, {"Eve", "Cole", "F", 200}, {"Eve", "Cole", "M", 3}},
     true},
    {"UpdateReachesEveryMatch",
     {{"Eve", "Cole", "F", 2}, {"Eve", "Cole", "F", 5}, {"Max", "Cole", "F", 6}, {"Eve", "Cole", "F", 7}},
     {"Eve", "Cole", "F", 0},
     {{"Eve", "Cole", "F", 0}, {"Eve", "Cole", "F", 0}, {"Max", "Cole", "F", 6}, {"Eve", "Cole", "F", 0}},
     true},
    {"NamesAreCutTo15",
     {{"Abcdefghijklmno", "Abcdefghijklmno", "M", 1}},
     {"Abcdefghijklmnopq", "Abcdefghijklmnoxyz", "MF", 8},
     {{"Abcdefghijklmno", "Abcdefghijklmno", "M", 8}},
     true},
};

// ClientScreen brings the file and screen set-up, and WithParamInterface adds GetParam to it.
class SaveOrder : public clientfixture::ClientScreen, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SaveOrder, StoresTheFileInOrder) {
  const OrderCase& c = GetParam();
  Store(c.stored);
  // One key for the one wait at the notice. A second wait would throw, and a missing one would
  // leave the key for the Remaining check.
  screen::test_seam::Type("x");
  clients::SaveClient(c.fresh.first, c.fresh.last, c.fresh.sex, c.fresh.code);
  EXPECT_TRUE(clientfixture::FileHolds(c.expected));
  EXPECT_TRUE(page::Shows(
      21, 13, 63, c.updated ? "Client Information Database Updated!" : "Client Information Saved In Database!"));
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SaveOrder, ::testing::ValuesIn(OrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The smaller record must end up in the first argument. Codes 1 and 2 tell which record is where,
// and the differing sexes show that equal names stay put whatever the sex.
TEST(OrderPair, ExchangesOnlyRecordsOutOfOrder) {
  struct Pair {
    const char* aFirst;
    const char* aLast;
    const char* bFirst;
    const char* bLast;
    bool exchanged;
  };
  // The last name is compared first: Ann Lees and Zed Lee are exchanged because Lee is a prefix of
  // Lees, although Ann comes before Zed. In the last pair 0x82 is 130 and z is 122; compared as
  // signed characters, 0x82 would be negative and the pair would wrongly stay.
  const Pair pairs[] = {
      {"Ann", "Lee", "Ann", "Lee", false},    {"Bob", "Lee", "Ann", "Lee", true},   {"Ann", "Lee", "Bob", "Lee", false},
      {"Ann", "Lees", "Zed", "Lee", true},    {"Zed", "Lee", "Ann", "Lees", false}, {"Ann", "lee", "Ann", "Lee", true},
      {"Ann", "\x82Lee", "Ann", "zed", true},  // bytes above 127 are larger than letters
  };
  for (const Pair& p : pairs) {
    records::SubjectRecord a = records::MakeRecord(p.aFirst, p.aLast, "M", 1);
    records::SubjectRecord b = records::MakeRecord(p.bFirst, p.bLast, "F", 2);
    clients::OrderPair(a, b);
    EXPECT_EQ(a.ProfileCode == 2, p.exchanged) << p.aFirst << " " << p.aLast << " / " << p.bFirst << " " << p.bLast;
    // Checking the second record too catches a copy that overwrites one client instead of
    // exchanging both.
    EXPECT_EQ(b.ProfileCode == 1, p.exchanged);
  }
}

using SaveScreens = clientfixture::ClientScreen;

TEST_F(SaveScreens, WaitScreenThenTheSavedNotice) {
  Store({{"Bob", "Baker", "M", 1}});
  // With no key queued the throw comes at the wait after the save, so both the saving text and the
  // notice are on the page.
  EXPECT_THROW(clients::SaveClient("Ann", "Lee", "F", 3), screen::test_seam::KeysExhausted);
  page::ExpectTable({
      {27, 11, 62, "Saving Client Information!"},
      {21, 13, 63, "Client Information Saved In Database!"},
      {27, 24, 31, "Press Any Key To Continue "},
  });
  EXPECT_TRUE(page::Blank(18, 9, 61, 10, 51));
  EXPECT_TRUE(page::Blank(62, 10, 63, 16, 0));
  EXPECT_TRUE(page::Blank(1, 1, 80, 8, 30));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

// The room is counted again under the change lock, in the file as it is then
// (another window may have filled it since the menu's check): a new client
// needs room, an update does not, and a refusal writes nothing.
TEST_F(SaveScreens, ANewClientNeedsRoomInTheFileAsItIsAtTheSave) {
  // One below the limit, exactly at it, and well over it.
  for (int count : {499, 500, 620}) {
    std::vector<Person> stored = clientfixture::Numbered(count);
    Store(stored);
    screen::test_seam::Type("xx");
    // This client is already stored, so the save is an update and must succeed even at 500 and
    // 620. It adds no record, which leaves 499 with room for one more.
    clients::SaveClient("Ann", "Client300", "M", 42);
    stored[299].code = 42;
    // Taken after the update, so that a refused save can be compared with it byte for byte.
    const std::string updated = testdir::ReadFile("Pimo.Dat");
    clients::SaveClient("Zed", "Client999", "M", 43);
    if (count < 500) {
      // Client999 sorts after the 499 stored names, so the new record belongs at the end.
      stored.push_back({"Zed", "Client999", "M", 43});
      EXPECT_TRUE(page::Shows(21, 13, 63, "Client Information Saved In Database!")) << count;
    } else {
      EXPECT_TRUE(page::Shows(23, 13, 63, "Sorry!  No More Room In Database..")) << count;
      EXPECT_TRUE(page::Shows(27, 24, 31, "Press Any Key To Continue ")) << count;
      EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), updated) << count;
    }
    EXPECT_TRUE(clientfixture::FileHolds(stored)) << count;
  }
}

TEST_F(SaveScreens, AFileWithoutOwnerIsAReadError) {
  // Five bytes are too few for the owner's record. The save has to end with a read error and not
  // take the file for an empty list.
  testdir::WriteFile("Pimo.Dat", "short");
  EXPECT_EXIT(clients::SaveClient("Ann", "Lee", "F", 3), ::testing::ExitedWithCode(100),
              "Runtime error 100 at read Pimo.Dat");
}

TEST_F(SaveScreens, AFailedWriteLeavesTheOldFile) {
  std::vector<Person> stored = clientfixture::Numbered(5);
  Store(stored);
  screen::test_seam::Type("x");
  // Failing at 72 and not at 0 stops the write partway. Aaron sorts before the stored clients, so
  // the whole list would have shifted, yet the old file must survive intact.
  files::test_seam::Faults.writeFailsAt = 2 * 36;  // rule (3) of platform/file_change.h
  EXPECT_EXIT(clients::SaveClient("Ann", "Aaron", "F", 3), ::testing::ExitedWithCode(101),
              "Runtime error 101 at write Pimo.Dat");
  // The exit happened in a child process, so the fault is still set here and must be cleared for
  // later tests.
  files::test_seam::Faults = {};
  EXPECT_TRUE(clientfixture::FileHolds(stored));
}

}  // namespace
