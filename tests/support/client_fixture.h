// Shared set-up for the client tests: a fresh directory with a "Pimo.Dat" of
// given clients behind an owner with stray bytes, and the headless screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"

namespace clientfixture {

struct Person {
  std::string first;
  std::string last;
  std::string sex;
  int code = 0;
};

// An owner record as another build may have left it: a short name with
// bytes behind its length, which every rewrite must keep.
std::string OwnerBytes();
std::string RecordBytes(const Person& p);
std::string FileBytes(const std::vector<Person>& clients);
// Checks "Pimo.Dat" byte for byte against the owner and these clients; a
// failure names the first record that differs instead of dumping the file.
::testing::AssertionResult FileHolds(const std::vector<Person>& clients);
// Clients named "Client001".. in sorted order, for long lists.
std::vector<Person> Numbered(int count);
// The clients in the file, in file order (the owner left out).
std::vector<Person> StoredClients();

class ClientScreen : public ::testing::Test {
 protected:
  void SetUp() override;
  void Store(const std::vector<Person>& clients);
  testdir::Scope dir;
};

}  // namespace clientfixture
