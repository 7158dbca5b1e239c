// The data-directory rule. The current directory is named as the shell names
// it ($PWD while that is still this directory), so that a path through a
// symbolic link reads as the user typed it.
#include "platform/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace data_dir {
namespace {

bool SameFile(const char* a, const char* b) {
  struct stat sa {
  }, sb{};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsRegularFile(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string CurrentDirectory() {
  const char* pwd = std::getenv("PWD");
  if (pwd && pwd[0] == '/' && SameFile(pwd, ".")) return pwd;
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

Choice Choose(std::string_view named) {
  if (!named.empty()) {
    std::string path = named.front() == '/' ? std::string(named) : CurrentDirectory() + "/" + std::string(named);
    return {path, "named by --data-dir", true};
  }
  if (IsRegularFile("Questions.Dat") && IsRegularFile("Codes.Fmt"))
    return {CurrentDirectory(), "the current directory holds a data set (Questions.Dat and Codes.Fmt)", false};
  if (std::string xdg = Variable("XDG_DATA_HOME"); !xdg.empty())
    return {xdg + "/pimo", "the current directory holds no data set; $XDG_DATA_HOME/pimo", true};
  if (std::string home = Variable("HOME"); !home.empty())
    return {home + "/.local/share/pimo",
            "the current directory holds no data set and XDG_DATA_HOME is not set; ~/.local/share/pimo", true};
  return {"", "the current directory holds no data set, and neither XDG_DATA_HOME nor HOME is set", true};
}

}  // namespace data_dir
