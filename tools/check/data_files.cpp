// Reading data files with a size limit, and splitting them into lines.
#include "tools/check/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace check {

// Brings a file's first bytes into memory, cuts them into lines and turns raw bytes into printable
// text for messages. ReadDataFile has three outcomes: present with bytes, not present with an
// error for something that is there but unusable, and not present with no error when nothing is
// there. A caller has to test present before it hands the bytes to SplitText. Shown works on any
// text, and every byte outside printable ASCII leaves it as an escape.
DataFile ReadDataFile(const std::filesystem::path& dir, const std::string& name, std::size_t maxBytes) {
  DataFile file;
  file.name = name;
  const std::string path = (dir / name).string();
  // Non-blocking, so that a FIFO under a data file's name cannot stall the check.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int error = errno;
    struct stat link {};
    if (error != ENOENT) file.error = std::strerror(error);
    else if (::lstat(path.c_str(), &link) == 0) file.error = "a link to a missing file";
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    file.error = "not a regular file";
    ::close(fd);
    return file;
  }
  file.size = static_cast<std::uintmax_t>(st.st_size);
  char buffer[65536];
  while (file.bytes.size() < maxBytes) {
    // Asking for no more than what is left keeps bytes within maxBytes; a larger file shows only
    // in size.
    std::size_t want = std::min(sizeof buffer, maxBytes - file.bytes.size());
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = std::strerror(errno);
      ::close(fd);
      return file;
    }
    if (n == 0) break;
    file.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  file.present = true;
  return file;
}

Text SplitText(std::string_view bytes) {
  constexpr char CtrlZ = 26;
  Text text;
  std::size_t at = 0;
  std::size_t lineStart = 0;
  for (;;) {
    lineStart = at;
    if (at >= bytes.size() || bytes[at] == CtrlZ) break;
    std::size_t end = bytes.find_first_of(std::string_view("\r\n\x1A", 3), at);
    if (end == std::string_view::npos) end = bytes.size();
    text.lines.emplace_back(bytes.substr(at, end - at));
    at = end;
    if (at >= bytes.size() || bytes[at] == CtrlZ) break;
    // Steps over the CR of a CR LF, so that the pair ends one line; otherwise "a\r\nb" would gain
    // an empty line in the middle.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    ++at;
  }
  if (at < bytes.size() && bytes[at] == CtrlZ) {
    text.ctrlZColumn = static_cast<int>(at - lineStart) + 1;
    // At the start of a line the Ctrl-Z ends the text before that line is read.
    text.ctrlZLine = static_cast<int>(text.lines.size()) + (text.ctrlZColumn == 1 ? 1 : 0);
  }
  return text;
}

std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace check
