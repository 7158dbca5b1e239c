// A temporary file, flushed, linked to a free name.
#include "tools/clients/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/fd_io.h"

namespace clienttool {
namespace {

std::string NumberedName(const std::string& path, int number) {
  if (number == 1) return path;
  std::filesystem::path p(path);
  std::filesystem::path numbered = p.parent_path() / (p.stem().string() + "-" + std::to_string(number));
  return numbered.string() + p.extension().string();
}

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& written) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string hidden(1, '.');
  hidden.append(target.filename().string()).append(".XXXXXX");
  std::string temporary = (folder / hidden).string();
  int fd = mkstemp(temporary.data());  // mode 0600, created exclusively
  if (fd < 0) return false;
  int saved = fd_io::WriteAll(fd, bytes);
  if (saved == 0 && fsync(fd) != 0) saved = errno;
  bool ok = saved == 0;
  close(fd);
  for (int number = 1; ok; ++number) {
    written = NumberedName(path, number);
    if (link(temporary.c_str(), written.c_str()) == 0) break;
    if (errno != EEXIST) {
      saved = errno;
      ok = false;
    }
  }
  unlink(temporary.c_str());
  errno = saved;
  if (!ok) written.clear();
  return ok;
}

}  // namespace clienttool
