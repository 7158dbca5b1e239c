// Files and screen for the tests of client files and the screens that change them.
#include "tests/support/client_fixture.h"

#include <algorithm>
#include <cstdio>

#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/client_record.h"
#include "tests/support/headless_screen.h"

namespace clientfixture {

// Set byte by byte, because the bytes behind a short name have to be chosen here. Each name is a
// length byte and 15 characters, at 0 and 16; the sex has its length at 32 and its letter at 33;
// the code is at 34. Length 3 makes the name "Own", and the twelve x are the stray bytes.
std::string OwnerBytes() {
  std::string raw(36, '\0');
  raw[0] = 3;
  std::string first = "Ownxxxxxxxxxxxx";
  raw.replace(1, 15, first);
  raw[16] = 15;
  raw.replace(17, 15, "Keeper         ");
  raw[32] = 1;
  raw[33] = 'F';
  raw[34] = 77;
  return raw;
}

std::string RecordBytes(const Person& p) { return clientrecord::Record(p.first, p.last, p.sex, p.code); }

std::string FileBytes(const std::vector<Person>& clients) {
  std::string bytes = OwnerBytes();
  for (const Person& p : clients) bytes += RecordBytes(p);
  return bytes;
}

::testing::AssertionResult FileHolds(const std::vector<Person>& clients) {
  std::string actual = testdir::ReadFile("Pimo.Dat");
  std::string expected = FileBytes(clients);
  if (actual == expected) return ::testing::AssertionSuccess();
  // Rounds up so that a cut-off last record is compared too: 80 bytes give 80 / 36 + 1 = 3
  // records. After an exact multiple the extra round compares two empty strings.
  std::size_t records = std::max(actual.size(), expected.size()) / 36 + 1;
  for (std::size_t n = 0; n < records; ++n) {
    // substr throws when it starts behind the end, so a record that one side lacks is taken as
    // empty.
    std::string a = n * 36 < actual.size() ? actual.substr(n * 36, 36) : "";
    std::string e = n * 36 < expected.size() ? expected.substr(n * 36, 36) : "";
    if (a != e)
      return ::testing::AssertionFailure() << "file of " << actual.size() << " bytes, expected " << expected.size()
                                           << "; record " << n << " reads '" << a << "', expected '" << e << "'";
  }
  return ::testing::AssertionFailure() << "file differs";
}

std::vector<Person> Numbered(int count) {
  std::vector<Person> list;
  for (int i = 1; i <= count; ++i) {
    char name[24];
    // Three digits keep the order of the names equal to the order of the numbers up to 999.
    std::snprintf(name, sizeof name, "Client%03d", i);
    list.push_back({"Ann", name, i % 2 ? "F" : "M", i % 256});
  }
  return list;
}

std::vector<Person> StoredClients() {
  std::vector<records::SubjectRecord> records = records::ReadClientFile();
  std::vector<Person> list;
  // Starting at 1 also gives an empty list when there are no records at all.
  for (std::size_t i = 1; i < records.size(); ++i) {
    const records::SubjectRecord& r = records[i];
    list.push_back(
        {screen::TrimRight(r.FirstName).str(), screen::TrimRight(r.LastName).str(), r.Sex.str(), r.ProfileCode});
  }
  return list;
}

void ClientScreen::SetUp() {
  // The colour is a global that a previous test may have changed, so each test sets its starting
  // state anew.
  headless::StartScreen();
  screen::test_seam::Clear();
  console::CurrentAttr = 30;
}

// Written directly, not through the record code, so the owner's stray bytes reach the file
// unchanged.
void ClientScreen::Store(const std::vector<Person>& clients) { testdir::WriteFile("Pimo.Dat", FileBytes(clients)); }

}  // namespace clientfixture
