// The toolkit's menu screen, drawn with the screen layer's own calls.
#include "tests/platform/terminal/toolkit_menu.h"

#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace toolkit_menu {

void Draw() {
  console::CurrentAttr = 30;
  console::ConsoleClear();
  screen::SetBorder(1);
  screen::ShadowBox(15, 3, 64, 20);
  // The high four bits of attr are the background, the low four the foreground: 112 is 0x70, black
  // on light grey, so choice 2 stands out from the others at 48 (0x30), black on cyan.
  static const struct {
    int col, row, attr;
    const char* text;
  } Texts[] = {{30, 5, 62, "M A I N   M E N U"},
               {24, 8, 48, "1  Evaluate The Owner"},
               {24, 10, 112, "2  Evaluate A Client"},
               {24, 12, 48, "E  Exit"},
               {24, 19, 56, "Your Choice : "},
               {16, 4, 63, "\xc9\xcd\xcd\xcd\xbb \xb0\xb1\xb2\xdb \x04\x03\x01"},
               {2, 25, 28, "Owner: Smith, John \xb3 0xFF:\xff 0x7F:\x7f 0x1B:\x1b"}};
  for (const auto& t : Texts) screen::WriteAt(t.col, t.row, t.attr, t.text);
  // The prompt starts in column 24 and takes 14 cells, so the cursor goes to column 38.
  console::ConsoleGoto(38, 19);
}

}  // namespace toolkit_menu
