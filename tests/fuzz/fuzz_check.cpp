// The data set checker over any bytes as one file of a clean data set (the
// first byte picks the file, or lays the rest over the profile table): it
// ends, throws nothing, and prints only plain text, whatever the file holds.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/support.h"
#include "tests/support/minimal_set.h"
#include "tools/check/check.h"

namespace {

const std::filesystem::path SetDir = "set";

bool Printable(const std::string& text) {
  for (char c : text)
    if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  static const minimalset::Files clean = minimalset::Clean();
  static std::vector<std::string> names;
  if (names.empty()) {
    std::filesystem::create_directory(SetDir);
    minimalset::Write(SetDir, clean);
    for (const auto& [name, bytes] : clean) names.push_back(name);
    names.push_back("21-2.Typ");  // a fragment no code reaches
    names.push_back("Pimo.Dat");  // checked as PIMO would read it
  }
  if (size == 0) return 0;

  // One pick beyond the names lays the bytes over the table from offset 1111.
  const std::size_t pick = data[0] % (names.size() + 1);
  const std::string name = pick < names.size() ? names[pick] : "Codes.Fmt";
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (pick == names.size()) {
    std::string table = clean.at(name);
    if (table.size() < 1111 + bytes.size()) table.resize(1111 + bytes.size());
    table.replace(1111, bytes.size(), bytes);
    bytes = table;
  }
  minimalset::Write(SetDir, {{name, bytes}});

  std::string dir = SetDir.string();
  char program[] = "pimo-check";
  char* argv[] = {program, dir.data()};
  std::ostringstream out, err;
  int code = check::RunCheck(2, argv, out, err);
  if (code != 0 && code != 1) __builtin_trap();
  if (!Printable(out.str()) || !err.str().empty()) __builtin_trap();

  // Back to the clean set for the next input.
  if (clean.contains(name)) minimalset::Write(SetDir, {{name, clean.at(name)}});
  else std::filesystem::remove(SetDir / name);
  return 0;
}
