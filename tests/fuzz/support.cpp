// Shared set-up of the fuzz targets.
#include "tests/fuzz/support.h"

#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime_error.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"

namespace fuzz {
namespace {
// Leaving by exception unwinds the caller of the hook back to the catch in Run.
void ThrowInsteadOfExit() { throw Reported("run-time error report"); }
}  // namespace

void Prepare() {
  static bool prepared = false;
  if (!prepared) {
    // mkdtemp replaces the six X characters in place, so the path has to be a writable string.
    std::string dir = (std::filesystem::temp_directory_path() / "pimo-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    prepared = true;
  }
  // These steps stand outside the guard and run again for each input, while the directory and the
  // files in it last for the whole process.
  screen::test_seam::StartHeadless(3);
  screen::InitScreen();
  runtime_error::SetRestoreHook(&ThrowInsteadOfExit);
}

void WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  // Truncation drops what an earlier input left under this name; size 0 leaves an empty file, not
  // a missing one.
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) std::abort();
  while (dirent* entry = readdir(dir)) {
    int fd = std::atoi(entry->d_name);
    // The names "." and ".." would turn into descriptor 0 through atoi, hence the test for a
    // leading dot.
    if (entry->d_name[0] != '.' && fd != dirfd(dir)) fds.push_back(fd);  // not the listing's own
  }
  closedir(dir);
  // CloseLeftoverFiles finds descriptors in this list by binary search, which needs ascending
  // order.
  std::sort(fds.begin(), fds.end());
  return fds;
}

void CloseLeftoverFiles(const std::vector<int>& before) {
  for (int fd : OpenDescriptors())
    if (!std::binary_search(before.begin(), before.end(), fd)) close(fd);
}

void RemoveInput(std::string_view name) { std::remove(std::string(name).c_str()); }

std::string ReadOutput(std::string_view name) {
  std::ifstream in{std::string(name), std::ios::binary};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fuzz
