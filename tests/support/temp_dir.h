// Fresh temporary directories for tests (one kept beside the current
// directory, or one made the current directory), with small helpers to write
// and read the data files there.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testdir {

// Makes a new empty directory (mode 0700 unless told otherwise, 0755 for one
// that a server of another user reads); the destructor removes it with
// everything in it. The current directory stays as it is.
struct Folder {
  explicit Folder(std::filesystem::perms mode = std::filesystem::perms::owner_all);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // The path of name inside the folder.
  std::string operator/(std::string_view name) const;
  std::filesystem::path path;
};

// Makes a new empty directory and changes into it; the destructor goes back
// and removes it.
struct Scope {
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  std::string path;
  std::string previous;
};

void WriteFile(std::string_view name, std::string_view bytes);
std::string ReadFile(std::string_view name);
bool Exists(std::string_view name);
// Lines joined with CR LF after each one.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace testdir
