// Finds the paper size from the environment, the locale and /etc/papersize.
#include "platform/printer/paper_size.h"

#include <langinfo.h>
#include <locale.h>

#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace printer_port {
namespace {

// Each source of the paper size answers nullopt when it is unset or names a paper other than
// Letter and A4, and PaperFromEnvironment then asks the next. The chosen Paper gives the sheet
// size in points, from which PlaceGrid works out scale and margins.
std::optional<Paper> PaperNamed(const std::string& name) {
  if (strcasecmp(name.c_str(), "a4") == 0) return Paper::A4;
  if (strcasecmp(name.c_str(), "letter") == 0) return Paper::Letter;
  return std::nullopt;
}

// The locale that decides LC_PAPER, by the usual precedence.
std::string PaperLocaleName() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    if (value && *value) return value;
  }
  return "";
}

std::optional<Paper> PaperOfLocale() {
  std::string name = PaperLocaleName();
  // Without this test the C locale's built-in size would pass for a choice, and the paper file
  // would not be read.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return std::nullopt;
  // A separate locale object leaves the program's own locale untouched; null means the named
  // locale cannot be loaded.
  locale_t loc = newlocale(LC_PAPER_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return std::nullopt;
  // glibc hands these numbers back in the pointer itself (millimetres).
  auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
  auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
  freelocale(loc);
  if (height == 279 && width == 216) return Paper::Letter;
  if (height == 297 && width == 210) return Paper::A4;
  return std::nullopt;
}

// The first word outside # comments decides alone: if it is unknown, later lines are not tried.
std::optional<Paper> PaperOfFile(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word.starts_with("#")) {
      std::getline(in, word);
      continue;
    }
    return PaperNamed(word);
  }
  return std::nullopt;
}

}  // namespace

Paper PaperFromEnvironment(const std::string& paperFile) {
  if (const char* value = std::getenv("PAPERSIZE"); value && *value) {
    // An unknown name such as "a5" is no error; the locale is asked next.
    if (auto paper = PaperNamed(value)) return *paper;
  }
  if (auto paper = PaperOfLocale()) return *paper;
  if (auto paper = PaperOfFile(paperFile)) return *paper;
  return Paper::Letter;
}

double PaperWidth(Paper paper) { return paper == Paper::A4 ? 595.276 : 612.0; }
double PaperHeight(Paper paper) { return paper == Paper::A4 ? 841.890 : 792.0; }

GridPlacement PlaceGrid(Paper paper) {
  constexpr double GridWidth = 8 * 72.0;    // 80 columns at 10 per inch
  constexpr double GridHeight = 11 * 72.0;  // 66 lines at 6 per inch
  double width = PaperWidth(paper);
  double height = PaperHeight(paper);
  // The tighter side sets the scale for both. A4 is limited by width: (595.276 - 36.85) / 576 is
  // about 0.969. Letter is limited by height: (792 - 36.85) / 792 is about 0.953. The 1.0 keeps
  // larger paper from enlarging the grid.
  double scale = std::min({1.0, (width - 2 * MinimumMargin) / GridWidth, (height - 2 * MinimumMargin) / GridHeight});
  return {(width - GridWidth * scale) / 2, (height - GridHeight * scale) / 2, scale};
}

}  // namespace printer_port
