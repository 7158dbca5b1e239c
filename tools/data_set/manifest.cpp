// Reading and writing the manifest, and the plan: the rule by which the user's
// edits are told apart from the files the launcher may replace.
#include "tools/data_set/manifest.h"

namespace data_set {
namespace {

// Uppercase digits are refused because Plan compares sums as plain strings, and Sha256 in
// update.cpp writes lowercase.
bool IsSum(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// A newline would split a manifest line in two. Spaces are allowed, since the name is the last
// field there.
bool IsDataFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\n' || c == '\0') return false;
  return true;
}

std::map<std::string, Entry> ParseManifest(std::string_view text) {
  std::map<std::string, Entry> entries;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still parsed; emptying the text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t first = line.find(' ');
    if (first == std::string_view::npos) continue;
    std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view copied = line.substr(0, first);
    std::string_view release = line.substr(first + 1, second - first - 1);
    // Takes the rest of the line, so "- SUM My File" gives the name "My File".
    std::string_view name = line.substr(second + 1);
    if (!(copied == NotCopied || IsSum(copied)) || !IsSum(release) || !IsDataFileName(name)) continue;
    entries[std::string(name)] = {std::string(copied), std::string(release), std::string(name)};
  }
  return entries;
}

// UpdateLocked compares this text with the old manifest byte for byte to decide whether to write,
// so order and spacing matter.
std::string FormatManifest(const std::vector<Entry>& entries) {
  std::string text;
  for (const Entry& entry : entries) text += entry.copied + " " + entry.release + " " + entry.name + "\n";
  return text;
}

// Walks only the installed files, so a manifest entry for a file no longer installed gets no step.
std::vector<Step> Plan(const std::map<std::string, Entry>& manifest,
                       const std::vector<std::pair<std::string, std::string>>& installed,
                       const std::map<std::string, std::string>& present) {
  std::vector<Step> steps;
  for (const auto& [name, release] : installed) {
    auto known = manifest.find(name);
    // Without an entry, "-" and the empty told match no sum, so a differing file counts as Edited,
    // not Replace.
    const std::string copied = known == manifest.end() ? std::string(NotCopied) : known->second.copied;
    const std::string told = known == manifest.end() ? std::string() : known->second.release;
    auto have = present.find(name);
    if (have == present.end()) {
      steps.push_back({Action::Copy, {release, release, name}});
    } else if (have->second == release) {
      // Tested before copied: a user who puts the release's version in place by hand hands the
      // file back to the launcher.
      steps.push_back({Action::Keep, {release, release, name}});
    } else if (have->second == copied) {
      steps.push_back({Action::Replace, {release, release, name}});
    } else {
      // The user's version stays, and so does what the launcher had copied.
      steps.push_back({told == release ? Action::Kept : Action::Edited, {copied, release, name}});
    }
  }
  return steps;
}

}  // namespace data_set
