// A new file, written whole and flushed, linked to a free name.
#include "tools/clients/new_file.h"

#include <cerrno>
#include <filesystem>

#include "platform/file_change.h"

namespace clienttool {
namespace {

// Number 1 is the path as given; "out/form.pdf" with 2 gives "out/form-2.pdf".
std::string NumberedName(const std::string& path, int number) {
  if (number == 1) return path;
  std::filesystem::path p(path);
  std::filesystem::path numbered = p.parent_path() / (p.stem().string() + "-" + std::to_string(number));
  return numbered.string() + p.extension().string();
}

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& written) {
  std::filesystem::path target(path);
  // The temporary has to be in the target's own folder, because a hard link cannot cross file
  // systems.
  std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string hidden(1, '.');
  hidden.append(target.filename().string()).append(".XXXXXX");
  files::NewFile file;
  std::string step;
  int saved = files::WriteNewFile((folder / hidden).string(),
                                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0600,
                                  file, step);
  if (saved == 0) {
    // Trying the link is itself the test for a free name, which leaves no gap between looking and
    // taking. Any result but EEXIST, success included, ends the search.
    for (int number = 1;; ++number) {
      written = NumberedName(path, number);
      saved = files::LinkNewFile(file, written);
      if (saved != EEXIST) break;
    }
    if (saved != 0) files::DropNewFile(file);
  }
  if (saved != 0) written.clear();
  // Set last, since dropping the temporary could change errno, and callers print it.
  errno = saved;
  return saved == 0;
}

}  // namespace clienttool
