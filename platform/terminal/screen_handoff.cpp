// The hand-over file: "PIMOSCREEN1", columns, rows, then the cells; written
// whole under a temporary name and renamed, read only when it is the user's
// own regular file of exactly that size.
#include "platform/terminal/screen_handoff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/fd_io.h"

namespace terminal {
namespace {

constexpr std::string_view Magic = "PIMOSCREEN1";
constexpr int MaxCells = 132 * 60;

// XDG_RUNTIME_DIR is the user's own (mode 0700): nobody else can plant a file there.
std::string PathFor(const std::string& device) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || dir[0] != '/' || device.empty()) return "";
  return std::string(dir) + "/pimo-screen-" + device;
}

}  // namespace

void LeaveScreen(const std::string& device, const LeftScreen& screen) {
  std::string path = PathFor(device);
  if (path.empty() || screen.columns <= 0 || screen.rows <= 0 || screen.columns * screen.rows > MaxCells ||
      screen.cells.size() != static_cast<std::size_t>(screen.columns) * screen.rows * 2)
    return;
  std::string data(Magic);
  data += static_cast<char>(screen.columns);
  data += static_cast<char>(screen.rows);
  data.append(screen.cells.begin(), screen.cells.end());
  std::string temporary = path + ".part";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool written = fd_io::WriteAll(fd, data) == 0;
  if (close(fd) != 0) written = false;
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) unlink(temporary.c_str());
}

LeftScreen TakeLeftScreen(const std::string& device) {
  LeftScreen screen;
  std::string path = PathFor(device);
  if (path.empty()) return screen;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return screen;
  unlink(path.c_str());  // one program takes it
  struct stat st {};
  std::string data;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
      st.st_size <= static_cast<off_t>(Magic.size() + 2 + MaxCells * 2)) {
    data.resize(static_cast<std::size_t>(st.st_size));
    if (read(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) data.clear();
  }
  close(fd);
  if (data.size() < Magic.size() + 2 || data.compare(0, Magic.size(), Magic) != 0) return screen;
  int columns = static_cast<unsigned char>(data[Magic.size()]),
      rows = static_cast<unsigned char>(data[Magic.size() + 1]);
  if (data.size() != Magic.size() + 2 + static_cast<std::size_t>(columns) * rows * 2) return screen;
  screen.columns = columns;
  screen.rows = rows;
  screen.cells.assign(data.begin() + static_cast<std::ptrdiff_t>(Magic.size() + 2), data.end());
  return screen;
}

}  // namespace terminal
