// The backups of "Pimo.Dat" as the command-line tool sees them: listed with
// owner and client count, checked as client files, and restored through the
// locked replacement, which keeps the file it replaces as a backup too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/client_backups.h"
#include "tests/clients/client_fixture.h"

namespace {

using clientfixture::Person;

// The braces choose the vector's iterator-range constructor, which copies the bytes one by one.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ClientBackups, AreListedNewestFirstWithOwnerAndClientCount) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes({}));
  records::WriteClientFile(records::ReadClientFile());  // keeps the owner-only file
  std::vector<records::SubjectRecord> two = records::ReadClientFile();
  two.push_back(records::MakeRecord("Ann", "Lee", "F", 3));
  two.push_back(records::MakeRecord("Bo", "Ray", "M", 4));
  records::WriteClientFile(two);
  // Each write keeps the file it replaces, not the one it writes. This third write keeps the
  // two-client file and the earlier two each kept an owner-only one, so the counts read 2, 0, 0
  // from the newest, and the single client now stored is in no backup.
  records::WriteClientFile({two[0]});

  std::vector<records::ClientBackup> list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].clients, 2);
  EXPECT_EQ(list[1].clients, 0);
  EXPECT_EQ(list[2].clients, 0);
  for (const records::ClientBackup& backup : list) {
    EXPECT_EQ(backup.problem, "") << backup.name;
    // Names come back padded with blanks to their 15 characters.
    EXPECT_EQ(backup.owner.LastName.view(), "Keeper         ");
    EXPECT_EQ(backup.path, records::ClientBackupFolder() + "/" + backup.name);
  }
}

TEST(ClientBackups, ARestoreBringsTheListBackAndKeepsTheFileItReplaces) {
  testdir::Scope dir;
  const std::vector<Person> clients = {{"Ann", "Lee", "F", 3}, {"Bo", "Ray", "M", 4}};
  testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes(clients));
  records::WriteClientFile({records::ReadClientFile()[0]});  // every client deleted
  // Taken before the restore, because these are the bytes that the restore must keep as a backup.
  std::string deleted = testdir::ReadFile("Pimo.Dat");

  std::vector<records::ClientBackup> list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 1u);
  records::RestoreOutcome outcome = records::RestoreClientBackup(list[0].name);
  EXPECT_EQ(outcome.result, records::RestoreResult::Restored) << outcome.detail;
  EXPECT_TRUE(clientfixture::FileHolds(clients));
  list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 2u);
  // The newest backup comes first, so element 0 is the file that the restore has just replaced.
  EXPECT_EQ(testdir::ReadFile(list[0].path), deleted);
}

TEST(ClientBackups, OnlyANamedWholeClientFileIsRestored) {
  testdir::Scope dir;
  const std::string stored = clientfixture::FileBytes({{"Ann", "Lee", "F", 3}});
  testdir::WriteFile("Pimo.Dat", stored);
  // Writing back the same records still leaves a backup, which gives the test a real name to
  // damage.
  records::WriteClientFile(records::ReadClientFile());
  std::string name = records::ListClientBackups()[0].name;
  // 50 bytes are one whole record of 36 and 14 bytes of the next.
  testdir::WriteFile("Pimo.Dat.backups/" + name, stored.substr(0, 50));

  EXPECT_EQ(records::RestoreClientBackup(name).result, records::RestoreResult::Damaged);
  // The path leads to a file that exists, but outside the backup folder, so it does not count as a
  // backup name.
  EXPECT_EQ(records::RestoreClientBackup("../Pimo.Dat").result, records::RestoreResult::NoSuchBackup);
  EXPECT_EQ(records::RestoreClientBackup("20000101T000000Z-0001").result, records::RestoreResult::NoSuchBackup);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), stored);
  // A damaged backup stays in the list and carries its reason.
  EXPECT_EQ(records::ListClientBackups()[0].problem, "50 bytes are not whole records of 36");
}

TEST(ClientBackups, AClientFileIsCheckedRecordByRecord) {
  const std::string owner = clientfixture::OwnerBytes();
  const std::string ann = clientfixture::RecordBytes({"Ann", "Lee", "F", 3});
  const std::string bo = clientfixture::RecordBytes({"Bo", "Ray", "M", 4});
  // The record is taken by value, so each case damages its own copy. Offset 0 holds the length of
  // the first name, 16 that of the last name, 33 the sex, and 34 and 35 the code with its low byte
  // first.
  auto with = [](std::string record, std::size_t at, char byte) {
    record[at] = byte;
    return record;
  };
  // Problems name the record by its place in the file, the owner being record 0. Setting the
  // owner's high code byte to 1 adds 256 to the 77 below it, hence 333.
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {owner + ann + bo, ""},
      {owner, ""},
      {"", "no owner record"},
      {owner + bo + ann, "record 2: out of order"},
      {owner + with(ann, 0, 16), "record 1: first name of 16 characters"},
      {owner + with(ann, 16, 20), "record 1: last name of 20 characters"},
      {owner + with(ann, 33, 'x'), "record 1: sex is not M or F"},
      {with(owner, 35, 1), "record 0: profile code 333 is not 0 to 255"},
  };
  for (const Case& c : cases) EXPECT_EQ(records::ClientFileProblem(Bytes(c.bytes)), c.problem);
  std::string full = owner;
  // The copies are all equal, and the answer expected is the one about their number.
  for (int i = 0; i < 501; ++i) full += ann;
  EXPECT_EQ(records::ClientFileProblem(Bytes(full)), "more than 500 clients");
}

}  // namespace
