// Record files, text files and the run-time error report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <array>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

using files::Access;

// Ten bytes in records of 4 make two whole records, AAAA and BBBB, and a tail CC that neither the
// size nor the end test counts.
TEST(RecordFiles, ReadWriteSeekSizeAndEnd) {
  testdir::Scope dir;
  testdir::WriteFile("r.dat", "AAAABBBBCC");
  files::RecordFile f;
  files::Open(f, "r.dat", 4, Access::ReadWrite);
  EXPECT_EQ(files::Size(f), 2);  // the two-byte tail is no record
  std::array<char, 4> rec{};
  files::Read(f, rec.data());
  EXPECT_EQ(std::string(rec.data(), 4), "AAAA");
  EXPECT_FALSE(files::AtEnd(f));
  files::Read(f, rec.data());
  // True with CC still unread: the end is reached when no whole record is left.
  EXPECT_TRUE(files::AtEnd(f));
  // Seek takes a zero-based record number, not a byte offset, so record 1 is bytes 4 to 7. The
  // write replaces BBBB in place and leaves the tail as it was.
  files::Seek(f, 1);
  files::Write(f, "ZZZZ");
  files::Close(f);
  EXPECT_EQ(testdir::ReadFile("r.dat"), "AAAAZZZZCC");
}

TEST(RecordFiles, TryOpenReportsTheErrorInsteadOfEnding) {
  testdir::Scope dir;
  files::RecordFile f;
  EXPECT_EQ(files::TryOpen(f, "missing.dat", 36, Access::ReadWrite), 2);
}

// A whole file in one read: what it holds up to the limit and one byte more,
// or the DOS number, the failed step and the cause in words.
TEST(WholeFiles, ReadUpToOneBytePastTheLimitOrSayWhyNot) {
  testdir::Scope dir;
  const std::string large(100000, 'x');  // larger than the first buffer of a small limit
  testdir::WriteFile("empty", "");
  testdir::WriteFile("small", "abc");
  testdir::WriteFile("large", large);
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("gone", "dangling");
  struct Case {
    const char* name;
    std::size_t limit;
    std::string bytes;
    int code;
    std::string_view step;
    std::string reason;
  };
  // A result longer than its limit tells the caller that the file is too large. For "abc", limit 3
  // gives 3 bytes, which fits; limit 2 also gives 3, one past the limit; limit 1 gives "ab", cut
  // but still one too many.
  for (const Case& c :
       {Case{"empty", files::NoLimit, "", 0, "", ""}, Case{"small", files::NoLimit, "abc", 0, "", ""},
        Case{"small", 3, "abc", 0, "", ""}, Case{"small", 2, "abc", 0, "", ""}, Case{"small", 1, "ab", 0, "", ""},
        Case{"large", files::NoLimit, large, 0, "", ""}, Case{"large", 70000, large.substr(0, 70001), 0, "", ""},
        Case{"missing", files::NoLimit, "", 2, "open", "No such file or directory"},
        Case{"dangling", files::NoLimit, "", 2, "open", "a link to a missing file"},
        Case{"folder", files::NoLimit, "", 5, "open", "not a regular file"}}) {
    files::WholeFile file = files::ReadWholeFile(c.name, c.limit);
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), c.bytes) << c.name << " " << c.limit;
    EXPECT_EQ(file.code, c.code) << c.name;
    EXPECT_EQ(file.step, c.step) << c.name;
    EXPECT_EQ(file.reason, c.reason) << c.name;
    // A dangling link shares code 2 with an absent file, but only the absent name counts as
    // missing.
    EXPECT_EQ(file.missing, std::string(c.name) == "missing") << c.name;
  }
}

// Each failing call ends its process, so EXPECT_EXIT runs it in a child and matches the exit code
// and the standard error text.
TEST(RunTimeErrorReport, EndsWithTheDosNumberAndNamesTheOperation) {
  testdir::Scope dir;
  EXPECT_EXIT(
      {
        files::RecordFile f;
        files::Open(f, "Questions.Dat", 1, Access::ReadOnly);
      },
      ::testing::ExitedWithCode(2),
      "^Runtime error 2 at open Questions.Dat\ntest_platform: " + dir.path +
          "/Questions.Dat: No such file or directory\n$");
  testdir::WriteFile("Codes.Fmt", "abc");
  // Seeking far past the three bytes does not fail by itself; the read that follows reports 100.
  EXPECT_EXIT(
      {
        files::RecordFile f;
        files::Open(f, "Codes.Fmt", 1, Access::ReadOnly);
        files::Seek(f, 6666);
        char b;
        files::Read(f, &b);
      },
      ::testing::ExitedWithCode(100), "Runtime error 100 at read Codes.Fmt");
  // A record file that was never opened gives 103, and the null buffer is not reached.
  EXPECT_EXIT(
      {
        files::RecordFile f;
        files::Read(f, nullptr);
      },
      ::testing::ExitedWithCode(103), "Runtime error 103");
}

TEST(TextFiles, LinesAreCutAtTheMaximumAndTheRestSkipped) {
  testdir::Scope dir;
  testdir::WriteFile("t.txt", "first line is long\r\nsecond\nthird\rfourth\r\n\x1Ahidden\r\n");
  std::array<char, files::TextBufferSize> buffer;
  files::TextFile t;
  files::OpenText(t, "t.txt", buffer);
  // The cut drops " line is long" together with its line end, so the next character is the 's' of
  // "second".
  EXPECT_EQ(files::ReadLine(t, 5), "first");
  EXPECT_EQ(files::ReadChar(t), 's');
  EXPECT_EQ(files::ReadChar(t), 'e');
  // ReadLine goes on from where ReadChar stopped, here in the middle of a line.
  EXPECT_EQ(files::ReadLine(t, 80), "cond");
  EXPECT_EQ(files::ReadLine(t, 80), "third");
  files::SkipLine(t);                // "fourth"
  EXPECT_TRUE(files::TextAtEnd(t));  // a Ctrl-Z ends the text
  // Reading at the end is no error and can be repeated: a character read gives Ctrl-Z, a line read
  // gives an empty line, and "hidden" never shows.
  EXPECT_EQ(files::ReadChar(t), files::CtrlZ);
  EXPECT_EQ(files::ReadLine(t, 80), "");
  files::CloseText(t);
}

TEST(TextFiles, ReadsAcrossBufferRefills) {
  testdir::Scope dir;
  std::string content;
  for (int i = 0; i < 1000; ++i) content += "line " + std::to_string(i) + "\r\n";
  testdir::WriteFile("big.txt", content);
  std::array<char, 16> small;
  files::TextFile t;
  files::OpenText(t, "big.txt", small);
  int count = 0;
  std::string last;
  while (!files::TextAtEnd(t)) {
    last = files::ReadLine(t, 80);
    ++count;
  }
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(last, "line 999");
  files::CloseText(t);
}

TEST(TextFiles, AnUncheckedReadFailureEndsTheTextWithItsResult) {
  testdir::Scope dir;
  std::array<char, 16> buffer;
  files::TextFile t;
  // Reading a directory fails (EISDIR): a stand-in for a disk error part-way.
  t.fd = ::open(".", O_RDONLY | O_DIRECTORY);
  t.name = "Inform.Dat";
  t.buffer = buffer;
  // Unchecked, the failure is kept in ioResult instead of ending the process, and the text then
  // counts as ended, so a loop until TextAtEnd stops.
  t.checked = false;
  EXPECT_EQ(files::ReadLine(t, 70), "");
  EXPECT_TRUE(files::TextAtEnd(t));
  EXPECT_EQ(t.ioResult, 5);
  files::CloseText(t);
}

}  // namespace
