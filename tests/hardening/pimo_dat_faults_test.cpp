// Every change of "Pimo.Dat" that PIMO makes, run as the user makes it, with
// the disk failing in the write at each record boundary in turn (full, or
// an I/O error), at the flush and at the rename: the program ends with the
// run-time error report, the old file stays byte for byte, and no temporary
// file is left behind (rules (3) and (5) of platform/file_change.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/test_seam.h"
#include "records/subject_record.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "shell/startup.h"
#include "tests/support/client_record.h"
#include "tests/support/question_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace script = screen::test_seam;

using clientrecord::Record;

const std::string Owner = Record("Ann", "Lee", "F", 7);
const std::string Stored =
    Owner + Record("Al", "Adams", "M", 1) + Record("Bea", "Baker", "F", 2) + Record("Cy", "Cole", "M", 3);

void Answer() {
  for (int i = 0; i < 4; ++i) script::Type("\r");
}

struct Change {
  const char* name;
  std::string old;             // "Pimo.Dat" before
  std::function<void()> keys;  // from the start of PIMO to the change
  std::size_t records;         // in the file the change writes
};

const Change Changes[] = {
    {"owner at the first start", "",
     [] {
       script::Type("bo\rray\rm\ry\r");
       Answer();
     },
     1},
    {"owner again (key 1)", Stored,
     [] {
       script::Type(
           "1\r"
           "carl\rmoor\rm\ry\r");
       Answer();
     },
     4},
    {"new client (key 2)", Stored,
     [] {
       script::Type(
           "2\r"
           "zoe\rmarsh\rf\ry\r");
       Answer();
     },
     5},
    {"client evaluated again (key 2)", Stored,
     [] {
       script::Type(
           "2\r"
           "bea\rbaker\rf\ry\r");
       Answer();
     },
     4},
    {"one client removed", Stored,
     [] {
       script::Type(
           "3\r"
           "1\r");
       script::Extended(keys::Down);
       script::Type(
           "\r"
           "y");
     },
     3},
    {"all clients removed", Stored,
     [] {
       script::Type(
           "3\r"
           "2\r"
           "y\r");
     },
     1},
};

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

class PimoDatFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::WriteQuestions({testdata::SeadQuestion("Is $F1 quick?"), testdata::SeadQuestion("Is $S1 calm?")});
    testdata::WriteCodes();
  }
  // Starts PIMO with the change's keys on its old file; the plan takes effect in here.
  void Start(const Change& change, const files::test_seam::FaultPlan& plan) {
    testdir::WriteFile("Pimo.Dat", change.old);
    screen::test_seam::StartHeadless(3);
    change.keys();
    files::test_seam::Faults = plan;
  }
  void TearDown() override { files::test_seam::Faults = {}; }
  testdir::Scope dir;
};

TEST_F(PimoDatFaults, EveryFailingStepEndsWithTheReportAndKeepsTheOldFile) {
  for (const Change& change : Changes) {
    SCOPED_TRACE(change.name);
    struct Fault {
      files::test_seam::FaultPlan plan;
      std::string step;
      int code = 101;
    };
    std::vector<Fault> faults;
    const long size = static_cast<long>(change.records * records::RecordSize);
    for (long at = 0; at < size; at += static_cast<long>(records::RecordSize))
      for (int error : {ENOSPC, EIO}) faults.push_back({{.writeFailsAt = at, .writeError = error}, "write"});
    faults.push_back({{.failFlush = true}, "flush"});
    faults.push_back({{.failRename = true}, "rename"});
    // (4): a backup that cannot be made fails the change like a failed write
    // (an empty file, before the first owner, has nothing to keep).
    if (!change.old.empty()) {
      faults.push_back({{.backupError = ENOSPC}, "backup"});
      faults.push_back({{.backupError = EACCES}, "backup", 5});
    }

    for (const auto& [plan, step, code] : faults) {
      SCOPED_TRACE(step + " " + std::to_string(plan.writeFailsAt) + " error " + std::to_string(plan.writeError));
      testdir::WriteFile("Pimo.Dat", change.old);
      const std::set<std::string> before = Entries();
      EXPECT_EXIT(
          {
            Start(change, plan);
            shell::RunPimo(1);
          },
          ::testing::ExitedWithCode(code), "Runtime error " + std::to_string(code) + " at " + step + " Pimo.Dat");
      EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), change.old);
      EXPECT_EQ(Entries(), before);
    }

    // A cut at the content's end is never reached: every record boundary before
    // it was swept, and the change goes through.
    Start(change, {.writeFailsAt = size, .writeError = ENOSPC});
    EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
    std::string written = testdir::ReadFile("Pimo.Dat");
    EXPECT_EQ(written.size(), change.records * records::RecordSize);
    EXPECT_NE(written, change.old);
  }
}

// The rename is in place but the directory could not be flushed: the change
// is not durable, so it is never reported done (6).
TEST_F(PimoDatFaults, AFailedFlushOfTheDirectoryIsReportedNotDone) {
  for (const Change& change : Changes) {
    SCOPED_TRACE(change.name);
    testdir::WriteFile("Pimo.Dat", change.old);
    EXPECT_EXIT(
        {
          Start(change, {.failDirectoryFlush = true});
          shell::RunPimo(1);
        },
        ::testing::ExitedWithCode(101), "Runtime error 101 at flush Pimo.Dat");
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat").size(), change.records * records::RecordSize);
  }
}

}  // namespace
