// The launcher's manifest as any bytes: parsing never fails and keeps only
// well-formed entries, writing them back reads the same, and the plan made
// from them gives every installed file one step by the update's rule.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/data_set/manifest.h"

namespace {

using data_set::Action;

std::string SumOf(std::uint8_t seed) { return std::string(64, "0123456789abcdef"[seed & 15]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t shape = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::map<std::string, data_set::Entry> manifest = data_set::ParseManifest(text);

  std::vector<data_set::Entry> entries;
  for (const auto& [name, entry] : manifest) {
    if (name != entry.name || !data_set::IsDataFileName(name) || entry.release.size() != 64) __builtin_trap();
    if (entry.copied != data_set::NotCopied && entry.copied.size() != 64) __builtin_trap();
    entries.push_back(entry);
  }
  if (data_set::ParseManifest(data_set::FormatManifest(entries)) != manifest) __builtin_trap();

  // An installed set and a directory made from the entries: the release changed
  // some, the user edited some, some are missing, one file is new.
  std::vector<std::pair<std::string, std::string>> installed;
  std::map<std::string, std::string> present;
  std::size_t n = 0;
  for (const data_set::Entry& entry : entries) {
    const std::uint8_t pick = static_cast<std::uint8_t>(shape + 37 * n++);
    const std::string release = pick & 1 ? SumOf(pick) : entry.release;
    installed.emplace_back(entry.name, release);
    if (pick & 2) continue;  // missing
    present[entry.name] = pick & 4 ? SumOf(pick >> 3) : entry.copied == data_set::NotCopied ? release : entry.copied;
  }
  installed.emplace_back("New.Dat", SumOf(shape));

  const std::vector<data_set::Step> steps = data_set::Plan(manifest, installed, present);
  if (steps.size() != installed.size()) __builtin_trap();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& [name, release] = installed[i];
    const data_set::Step& step = steps[i];
    auto have = present.find(name);
    if (step.entry.name != name || step.entry.release != release) __builtin_trap();
    if ((step.action == Action::Copy) != (have == present.end())) __builtin_trap();
    if (step.action == Action::Keep && have->second != release) __builtin_trap();
    // A file the launcher writes is recorded as written; the user's keeps what it had.
    bool written = step.action == Action::Copy || step.action == Action::Replace || step.action == Action::Keep;
    if (written && step.entry.copied != release) __builtin_trap();
    if ((step.action == Action::Edited || step.action == Action::Kept) && have->second == release) __builtin_trap();
  }
  return 0;
}
