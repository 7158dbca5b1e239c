// pimo-clients forget: a client taken out of "Pimo.Dat" and out of every
// backup, each file replaced whole, under the change lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/client_backups.h"
#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/run_tool.h"

namespace {

using records::MakeRecord;
using records::SubjectRecord;
using tooltest::RunTool;

// Builds a history by saving one list after another, each save after the first leaving the list
// before it as a backup, and then runs forget on the result. Holds looks for a person's exact
// record in a file's bytes, and Backups takes a snapshot of the folder that can be compared before
// and after. The tests check both sides of the command: the client is gone from each file, and
// everything else, from other clients to names and permissions, is as it was.
const SubjectRecord Olga = MakeRecord("Olga", "Owner", "F", 23);
const SubjectRecord Ann = MakeRecord("Ann", "Lee", "F", 31);
// Same name as Ann but another sex, which makes a different client; the test of ambiguous names
// depends on it.
const SubjectRecord AnnM = MakeRecord("Ann", "Lee", "M", 12);
const SubjectRecord Bob = MakeRecord("Bob", "Ray", "M", 14);

// Compares whole encoded records, so someone with the same name but another sex or profile code
// does not match.
bool Holds(const std::string& bytes, const SubjectRecord& person) {
  const records::RecordBytes record = records::Encode(person);
  // Starts at the second record because the first is the owner's. With three records of 36 bytes
  // it looks at 36 and 72 and stops at 108, and an incomplete record at the end is never read.
  for (std::size_t at = records::RecordSize; at + records::RecordSize <= bytes.size(); at += records::RecordSize)
    if (bytes.compare(at, records::RecordSize, std::string(record.begin(), record.end())) == 0) return true;
  return false;
}

// Every backup by name with its bytes.
std::vector<std::pair<std::string, std::string>> Backups() {
  // Keeps the order of ListClientBackups, so two snapshots can be compared index by index.
  std::vector<std::pair<std::string, std::string>> all;
  for (const records::ClientBackup& b : records::ListClientBackups())
    all.emplace_back(b.name, testdir::ReadFile(b.path));
  return all;
}

TEST(ClientToolForget, TakesAClientOutOfTheFileAndEveryBackup) {
  testdir::Scope dir;
  clientfile::Write({Olga});
  clientfile::Write({Olga, Ann});
  clientfile::Write({Olga, Ann, Bob});
  clientfile::Write({Olga, Bob});  // Ann removed in PIMO: three backups, two of them hold her
  const auto before = Backups();
  ASSERT_EQ(before.size(), 3u);
  const std::string current = testdir::ReadFile("Pimo.Dat");

  tooltest::ToolRun run = RunTool({".", "forget", "ann lee"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The count covers only files that were changed. "Pimo.Dat" no longer held Ann, and the oldest
  // of the three backups was saved before she was added.
  EXPECT_EQ(run.out, "Ann Lee (F) forgotten: 2 files held them (not Pimo.Dat, 2 backups)\n");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current);
  const auto after = Backups();
  ASSERT_EQ(after.size(), before.size());  // no backup made, none lost
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    EXPECT_FALSE(Holds(after[i].second, Ann)) << after[i].first;
    // Bob is in one of the three backups and has to stay in exactly that one.
    EXPECT_EQ(Holds(after[i].second, Bob), Holds(before[i].second, Bob)) << after[i].first;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(after[i].second.data()), after[i].second.size());
    // An empty answer means no damage: taking a record out must leave a valid client file.
    EXPECT_EQ(records::FindDamage(bytes), "") << after[i].first;
    struct stat st {};
    ASSERT_EQ(::stat(("Pimo.Dat.backups/" + after[i].first).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  // Counts every entry of the folder, so it also sees a stray file that the backup list might pass
  // over.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator("Pimo.Dat.backups"), std::filesystem::directory_iterator()),
      3);  // no temporary left

  tooltest::ToolRun again = RunTool({".", "forget", "Ann Lee"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "pimo-clients: no client is named Ann Lee in Pimo.Dat or its backups; nothing was forgotten\n");

  // By number: client 1 of "Pimo.Dat", which itself gets no new backup.
  tooltest::ToolRun byNumber = RunTool({".", "forget", "#1"});
  EXPECT_EQ(byNumber.status, 0) << byNumber.err;
  EXPECT_EQ(byNumber.out, "Bob Ray (M) forgotten: 2 files held them (Pimo.Dat, 1 backup)\n");
  // One record is left, the owner's.
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat").size(), records::RecordSize);
  // Still three: a backup of the replaced file would have kept the very client to be forgotten.
  EXPECT_EQ(Backups().size(), 3u);
  // With no clients left the range in the message runs from #1 to #0.
  EXPECT_EQ(RunTool({".", "forget", "#1"}).err, "pimo-clients: there is no client #1 (the clients are #1 to #0)\n");
}

TEST(ClientToolForget, RefusesAnAmbiguousNameADamagedFileAndALock) {
  testdir::Scope dir;
  // The second save leaves the male Ann Lee only in the backup and the female one as client 1, so
  // the name alone fits two clients in different places.
  clientfile::Write({Olga, AnnM});
  clientfile::Write({Olga, Ann});
  const std::string current = testdir::ReadFile("Pimo.Dat");
  tooltest::ToolRun both = RunTool({".", "forget", "Ann Lee"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err,
            "pimo-clients: several clients are named Ann Lee; nothing was forgotten:\n"
            "  Ann Lee (F), pimo-clients forget #1\n"
            "  Ann Lee (M), only in backups\n");

  files::ChangeLock held;
  ASSERT_EQ(records::LockClientFile(held), files::LockResult::Locked);
  // Asks by number, which is not ambiguous, so only the lock can stop it.
  tooltest::ToolRun busy = RunTool({".", "forget", "#1"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_EQ(busy.err, "pimo-clients: Pimo.Dat is being changed by another program; nothing was forgotten\n");
  // Without this the next run would report the lock instead of the damage.
  files::Unlock(held);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current);

  // 40 bytes are one whole record of 36 and 4 bytes of the next.
  testdir::WriteFile("Pimo.Dat", current.substr(0, 40));
  tooltest::ToolRun damaged = RunTool({".", "forget", "#1"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err,
            "pimo-clients: Pimo.Dat is cut short: 40 bytes are not whole records of 36; nothing was forgotten\n");
  // A missing argument is a wrong call and gives status 2, apart from the 1 of a refused request.
  EXPECT_EQ(RunTool({".", "forget"}).status, 2);
}

}  // namespace
