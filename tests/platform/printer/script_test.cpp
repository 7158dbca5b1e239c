// The scripted printer port that the printing tests drive.
#include <gtest/gtest.h>

#include "platform/printer/test_seam.h"

namespace {

namespace pp = printer_port;

TEST(ScriptedPort, StatusSequenceWithTheLastRepeating) {
  pp::test_seam::PrinterScript script;
  // Reads one to three return 56, 16 and 144, and reads four and five repeat 144. Repeated reads
  // count too, which makes five.
  script.statuses = {56, 16, 144};
  pp::test_seam::UseScript(script);
  EXPECT_EQ(pp::CurrentKind(), pp::Kind::Script);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(pp::Status());
  EXPECT_EQ(seen, (std::vector<int>{56, 16, 144, 144, 144}));
  EXPECT_EQ(pp::test_seam::ScriptStatusReads(), 5);
}

TEST(ScriptedPort, FailingWritesAndBusyAfterEachByte) {
  pp::test_seam::PrinterScript script;
  // Write calls are counted from 0: A is call 0 and succeeds, B fails as calls 1 and 2 and goes
  // out as call 3.
  script.failingWrites = {1, 2};
  // After a successful write the next two status reads return 16, then 144 follows.
  script.busyAfterWrite = 2;
  pp::test_seam::UseScript(script);
  EXPECT_TRUE(pp::Write('A'));
  EXPECT_EQ(pp::TakeIoResult(), 0);
  EXPECT_EQ(pp::Status(), 16);
  EXPECT_EQ(pp::Status(), 16);
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_FALSE(pp::Write('B'));
  EXPECT_EQ(pp::TakeIoResult(), pp::IoWriteFault);
  EXPECT_EQ(pp::TakeIoResult(), 0);
  EXPECT_EQ(pp::Status(), 144);  // a failed write is not followed by busy
  EXPECT_FALSE(pp::Write('B'));
  EXPECT_TRUE(pp::Write('B'));
  // Bytes of failed writes are left out of the output, though their calls are counted.
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "AB");
  EXPECT_EQ(pp::test_seam::ScriptWriteCalls(), 4);
}

TEST(ScriptedPort, TroubleBeforeAGivenByte) {
  pp::test_seam::PrinterScript script;
  // The key is the number of bytes already written: after a the status is still 144, and after b
  // the list 40, 40, 144 begins, ahead of the third byte.
  script.statusesFromByte[2] = {40, 40, 144};
  pp::test_seam::UseScript(script);
  pp::Write('a');
  EXPECT_EQ(pp::Status(), 144);
  pp::Write('b');
  EXPECT_EQ(pp::Status(), 40);
  EXPECT_EQ(pp::Status(), 40);
  EXPECT_EQ(pp::Status(), 144);
  pp::Write('c');
  EXPECT_EQ(pp::Status(), 144);
}

TEST(ScriptedPort, EndJobSplitsTheOutputIntoJobs) {
  pp::test_seam::UseScript({});
  pp::Write('1');
  pp::EndJob(false);
  pp::Write('2');
  pp::Write('3');
  pp::EndJob(true);
  // Ending a job without any bytes still records one, so the list has three entries.
  pp::EndJob(false);
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 3u);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[0].bytes, "1");
  EXPECT_FALSE(pp::test_seam::ScriptJobs()[0].canceled);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[1].bytes, "23");
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[1].canceled);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[2].bytes, "");
  // The bytes of the canceled job stay in the whole output.
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "123");
  // Setting a script also clears the output and the jobs, so each test starts fresh without a
  // fixture.
  pp::test_seam::UseScript({});
  EXPECT_TRUE(pp::test_seam::ScriptOutput().empty());
  EXPECT_TRUE(pp::test_seam::ScriptJobs().empty());
}

}  // namespace
