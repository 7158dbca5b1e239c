// The 36-byte record layout of "Pimo.Dat" and its whole-file round trip.
#include <gtest/gtest.h>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SubjectRecord, LayoutIsByteExact) {
  records::SubjectRecord r = records::MakeRecord("Abc", "Defghijklmnopqr", "F", 258);
  records::RecordBytes b = records::Encode(r);
  std::string expected;
  expected += '\x0F';
  expected += "Abc" + std::string(12, ' ');
  expected += '\x0F';
  expected += "Defghijklmnopqr";
  expected += '\x01';
  expected += 'F';
  expected += '\x02';
  expected += '\x01';
  EXPECT_EQ(std::string(b.begin(), b.end()), expected);
}

TEST(SubjectRecord, BytesAfterTheLengthSurviveARoundTrip) {
  testdir::Scope dir;
  std::string raw(36, '\0');
  raw[0] = 2;  // a short name with stray bytes behind it, as another build might leave
  for (int i = 1; i < 16; ++i) raw[i] = static_cast<char>('a' + i);
  raw[16] = 0;
  raw[32] = 1;
  raw[33] = 'M';
  raw[34] = static_cast<char>(0xFF);
  raw[35] = static_cast<char>(0xFF);
  testdir::WriteFile("Pimo.Dat", raw + raw + "tail");
  std::vector<records::SubjectRecord> records = records::ReadClientFile();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].FirstName.str(), "bc");
  EXPECT_EQ(records[0].ProfileCode, -1);
  records::WriteClientFile(records);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), raw + raw);
}

}  // namespace
