// The text screen shown when graphics cannot start; its key is the one the
// main sequence waits for.
#include <string_view>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "screen/console.h"

namespace billboard {

void GraphicsErrorScreen() {
  static constexpr std::string_view Lines[] = {
      "A Graphics Error Has Occured!  Unable to Execute BILLBOARD.EXE",
      "Please BILLBOARD.EXE from the file called PIMO.BAT To Prevent",
      "the same error from occuring in the future.",
      "",
      "Press Any Key To Continue...",
  };
  graphics::ReturnToText();
  console::ConsoleClear();
  for (std::string_view line : Lines) console::WriteLine(line);
}

}  // namespace billboard
