// Temporary working directories for tests.
#include "tests/support/temp_dir.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testdir {
namespace {

// Gives tests throwaway directories and small byte-exact file helpers. Folder and Scope both take
// their directory from here and delete it with its contents when destroyed; Scope also makes it
// the current directory, which the whole process shares. The file helpers take relative names, so
// inside a Scope they work in its fresh directory.
std::string MakeTemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pimo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

Folder::Folder(std::filesystem::perms mode) : path(MakeTemporaryDirectory()) {
  // mkdtemp creates the directory with mode 0700, so a wider mode has to be set afterwards.
  std::filesystem::permissions(path, mode);
}

Folder::~Folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string Folder::operator/(std::string_view name) const { return (path / name).string(); }

Scope::Scope() {
  previous = std::filesystem::current_path().string();
  path = MakeTemporaryDirectory();
  std::filesystem::current_path(path);
}

Scope::~Scope() {
  std::error_code ignored;
  // The process leaves the directory before it is removed, and the error codes keep both
  // destructors from throwing.
  std::filesystem::current_path(previous, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteFile(std::string_view name, std::string_view bytes) {
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(std::string_view name) {
  std::ifstream in{std::string(name), std::ios::binary};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(std::string_view name) { return std::filesystem::exists(std::string(name)); }

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace testdir
