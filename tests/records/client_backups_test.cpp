// The backups of "Pimo.Dat" as the command-line tool sees them: listed with
// owner and client count, checked as client files, and restored through the
// locked replacement, which keeps the file it replaces as a backup too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/client_backups.h"
#include "tests/support/client_fixture.h"

namespace {

using clientfixture::Person;

// Each write through WriteClientFile backs up the file it replaces, so three writes leave three
// backups. They replace the owner-only file twice and the two-client file last, which read newest
// first gives the counts 2, 0, 0.
TEST(ClientBackups, AreListedNewestFirstWithOwnerAndClientCount) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes({}));
  records::WriteClientFile(records::ReadClientFile());  // keeps the owner-only file
  std::vector<records::SubjectRecord> two = records::ReadClientFile();
  two.push_back(records::MakeRecord("Ann", "Lee", "F", 3));
  two.push_back(records::MakeRecord("Bo", "Ray", "M", 4));
  records::WriteClientFile(two);
  // The file with one client that this write leaves is not in the list, because only replaced
  // files become backups.
  records::WriteClientFile({two[0]});

  std::vector<records::ClientBackup> list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].clients, 2);
  EXPECT_EQ(list[1].clients, 0);
  EXPECT_EQ(list[2].clients, 0);
  for (const records::ClientBackup& backup : list) {
    EXPECT_EQ(backup.problem, "") << backup.name;
    // view() shows the whole stored field: "Keeper" and nine blanks fill its 15 characters.
    EXPECT_EQ(backup.owner.LastName.view(), "Keeper         ");
    EXPECT_EQ(backup.path, records::ClientBackupFolder() + "/" + backup.name);
  }
}

TEST(ClientBackups, ARestoreBringsTheListBackAndKeepsTheFileItReplaces) {
  testdir::Scope dir;
  const std::vector<Person> clients = {{"Ann", "Lee", "F", 3}, {"Bo", "Ray", "M", 4}};
  testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes(clients));
  // Record 0 is the owner, so writing it alone drops both clients. The file with Ann and Bo
  // becomes the only backup.
  records::WriteClientFile({records::ReadClientFile()[0]});  // every client deleted
  std::string deleted = testdir::ReadFile("Pimo.Dat");

  std::vector<records::ClientBackup> list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 1u);
  records::RestoreOutcome outcome = records::RestoreClientBackup(list[0].name);
  EXPECT_EQ(outcome.result, records::RestoreResult::Restored) << outcome.detail;
  EXPECT_EQ(outcome.clients, 2);
  EXPECT_EQ(outcome.owner.LastName.view(), "Keeper         ");
  EXPECT_TRUE(clientfixture::FileHolds(clients));
  list = records::ListClientBackups();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(outcome.kept, list[0].name);
  // The restore went through a backup of its own: the newest entry holds, byte for byte, the
  // owner-only file that was in place before it.
  EXPECT_EQ(testdir::ReadFile(list[0].path), deleted);
}

TEST(ClientBackups, OnlyANamedWholeClientFileIsRestored) {
  testdir::Scope dir;
  const std::string stored = clientfixture::FileBytes({{"Ann", "Lee", "F", 3}});
  testdir::WriteFile("Pimo.Dat", stored);
  records::WriteClientFile(records::ReadClientFile());
  std::string name = records::ListClientBackups()[0].name;
  // The backup keeps its valid name but loses its end: 50 bytes are one record of 36 and 14 bytes
  // of the next.
  testdir::WriteFile("Pimo.Dat.backups/" + name, stored.substr(0, 50));

  EXPECT_EQ(records::RestoreClientBackup(name).result, records::RestoreResult::Damaged);
  // This path leads to a file that exists, but a name that steps out of the backup folder is
  // refused as a name. The next one has the right form and merely matches no backup.
  EXPECT_EQ(records::RestoreClientBackup("../Pimo.Dat").result, records::RestoreResult::BadName);
  EXPECT_EQ(records::RestoreClientBackup("20000101T000000Z-0001").result, records::RestoreResult::NoSuchBackup);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), stored);
  EXPECT_EQ(records::ListClientBackups()[0].problem, "is cut short: 50 bytes are not whole records of 36");

  // Longer than any file PIMO writes: only the first bytes are read, and they say so.
  std::string tooLong = clientfixture::OwnerBytes();
  // The owner and 600 clients make 601 whole records, so the length check that caught the 50 bytes
  // does not apply here and the limit of 500 clients has to.
  for (int n = 0; n < 600; ++n) tooLong += clientfixture::RecordBytes({"Ann", "Lee", "F", 3});
  testdir::WriteFile("Pimo.Dat.backups/" + name, tooLong);
  EXPECT_EQ(records::ListClientBackups()[0].problem, "holds more than the 500 clients PIMO keeps");
  records::RestoreOutcome refused = records::RestoreClientBackup(name);
  EXPECT_EQ(refused.result, records::RestoreResult::Damaged);
  EXPECT_EQ(refused.detail, "holds more than the 500 clients PIMO keeps");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), stored);
}

}  // namespace
