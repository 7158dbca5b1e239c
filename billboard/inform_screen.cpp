// The information screen that stays on the terminal while PIMO starts: up to
// 18 lines of Inform.Dat in a shadowed cyan box on blue.
#include <array>

#include "billboard/billboard.h"
#include "platform/files.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace billboard {

namespace {
constexpr std::string_view InformFile = "Inform.Dat";
constexpr int BoxText = 63;  // bright white on cyan
}  // namespace

void InformScreen() {
  screen::SetBorder(1);
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleClear();
  screen::ShadowBox(5, 2, 74, 22);

  // No run-time check here: a missing or unreadable file only means no lines.
  std::array<char, files::TextBufferSize> buffer;
  files::TextFile file;
  int row = 3;
  if (files::TryOpenText(file, InformFile, buffer) == 0) {
    // A read error part-way stops the listing after the lines already shown.
    file.checked = false;
    while (file.ioResult == 0 && !files::TextAtEnd(file) && row < 21) {
      ++row;
      screen::WriteAt(10, row, BoxText, files::ReadLine(file, 70));
    }
    files::CloseText(file);
  }
  if (row == 3) CentreLine("Loading!  Please Wait...", 12);
  console::ConsoleGoto(1, 24);
}

void CentreLine(std::string_view text, int row) {
  screen::WriteAt(40 - static_cast<int>(text.size()) / 2, row, BoxText, text);
}

}  // namespace billboard
