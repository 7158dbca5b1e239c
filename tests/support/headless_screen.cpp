// The headless console and the writer's screen state, as every screen test starts them.
#include "tests/support/headless_screen.h"

#include "screen/console.h"
#include "screen/writer.h"

namespace headless {

void StartScreen() {
  console::StartHeadless(3);
  screen::InitScreen();
}

}  // namespace headless
