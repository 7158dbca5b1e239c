// The farewell line, "PIMO" in yellow in its gap; it stays after the program ends.
#include "shell/farewell.h"

#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/writer.h"

namespace shell {

void FarewellScreen() {
  screen::SetBorder(0);
  console::CurrentAttr = 7;
  console::ConsoleClear();
  screen::WriteAt(18, 2, attr::WhiteOnBlack, "Thank You For Using     .  Have A Nice Day!");
  screen::WriteAt(38, 2, attr::YellowOnBlack, "PIMO");
}

}  // namespace shell
