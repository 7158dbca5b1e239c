// A fresh temporary directory as the current directory for one test, with
// small helpers to write and read the data files there.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testdir {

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
