// The launcher's record of what it copied into a data directory, and the plan
// it follows to bring that directory up to date with the installed data set.
// The file ".pimo-manifest" holds one line per data file:
//   COPIED RELEASE NAME
// COPIED is the SHA-256 (64 lowercase hex digits) of the file as the launcher
// last wrote it, "-" when it never wrote it; RELEASE that of the installed
// version the user was last told about. A file still equal to COPIED is the
// launcher's to replace; one that differs is the user's edit.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace data_set {

inline constexpr std::string_view ManifestName = ".pimo-manifest";
inline constexpr std::string_view NotCopied = "-";

struct Entry {
  std::string copied;
  std::string release;
  std::string name;
  bool operator==(const Entry&) const = default;
};

// The entries of a manifest, by name (a later line wins). Lines that are not
// entries (damage, a foreign file) are skipped, so that the next write mends them.
std::map<std::string, Entry> ParseManifest(std::string_view text);
std::string FormatManifest(const std::vector<Entry>& entries);
// A data file name the launcher handles: a plain name, no directory part.
bool IsDataFileName(std::string_view name);

enum class Action {
  Copy,     // not there: copy it in
  Keep,     // already the release's version
  Replace,  // as the launcher left it, and the release changed it
  Kept,     // the user's edit, of which the user has heard
  Edited,   // the user's edit, and a release version the user has not heard of
};

struct Step {
  Action action;
  Entry entry;  // the file's manifest line once the step is done
};

// One step per installed file, in the installed set's order. installed and
// present map names to SHA-256 sums; present holds only the plain files now in
// the data directory.
std::vector<Step> Plan(const std::map<std::string, Entry>& manifest,
                       const std::vector<std::pair<std::string, std::string>>& installed,
                       const std::map<std::string, std::string>& present);

}  // namespace data_set
