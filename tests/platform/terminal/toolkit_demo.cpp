// Test program: the toolkit's menu screen on the real console, for
// end-to-end checks. Writes the page (4000 bytes) to the file given as its
// argument once drawn, then waits for one key and ends; with --fail as its
// second argument it ends with the run-time error report instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/runtime_error.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/writer.h"
#include "tests/platform/terminal/toolkit_menu.h"

int main(int argc, char** argv) {
  console::StartTerminal();
  screen::InitScreen();
  console::BreakCheck = false;
  toolkit_menu::Draw();
  console::Present();
  if (argc > 1) {
    if (FILE* f = std::fopen(argv[1], "wb")) {
      std::fwrite(video::Memory.data() + video::ActivePageOffset(), 1, 4000, f);
      std::fclose(f);
    }
  }
  console::GetKey();
  if (argc > 2 && std::strcmp(argv[2], "--fail") == 0) runtime_error::Report(2, "open Questions.Dat");
  console::Stop();
  return 0;
}
