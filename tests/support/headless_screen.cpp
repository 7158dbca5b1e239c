// The headless console and the writer's screen state, as every screen test starts them.
#include "tests/support/headless_screen.h"

#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"

namespace headless {

void StartScreen() {
  screen::test_seam::StartHeadless(3);
  screen::InitScreen();
}

}  // namespace headless
