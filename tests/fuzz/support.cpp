// Shared set-up of the fuzz targets.
#include "tests/fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/runtime_error.h"
#include "screen/console.h"
#include "screen/writer.h"

namespace fuzz {
namespace {
int firstFreeFd = -1;
void ThrowInsteadOfExit() { throw Reported("run-time error report"); }
}  // namespace

void Prepare() {
  static bool prepared = false;
  if (!prepared) {
    std::string dir = (std::filesystem::temp_directory_path() / "pimo-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    prepared = true;
    firstFreeFd = dup(0);
    close(firstFreeFd);
  }
  console::StartHeadless(3);
  screen::InitScreen();
  runtime_error::SetRestoreHook(&ThrowInsteadOfExit);
}

void WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CloseLeftoverFiles() {
  for (int fd = firstFreeFd; fd >= 0 && fd < firstFreeFd + 64; ++fd) close(fd);
}

void RemoveInput(std::string_view name) { std::remove(std::string(name).c_str()); }

}  // namespace fuzz
