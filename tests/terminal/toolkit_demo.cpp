// Test program: a menu screen drawn with the toolkit on the real console, for
// end-to-end checks. Writes the page (4000 bytes) to the file given as its
// argument once drawn, then waits for one key and ends; with --fail as its
// second argument it ends with the run-time error report instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/runtime_error.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/writer.h"

int main(int argc, char** argv) {
  console::StartTerminal();
  screen::InitScreen();
  console::BreakCheck = false;
  console::CurrentAttr = 30;
  console::ConsoleClear();
  screen::SetBorder(1);
  screen::ShadowBox(15, 3, 64, 20);
  static const struct {
    int col, row, attr;
    const char* text;
  } Texts[] = {{30, 5, 62, "M A I N   M E N U"},         {24, 8, 48, "1  Evaluate The Owner"},
                {24, 10, 112, "2  Evaluate A Client"},     {24, 12, 48, "E  Exit"},
                {24, 19, 56, "Your Choice : "},            {16, 4, 63, "\xc9\xcd\xcd\xcd\xbb \xb0\xb1\xb2\xdb \x04\x03\x01"},
                {2, 25, 28, "Owner: Smith, John \xb3 0xFF:\xff 0x7F:\x7f 0x1B:\x1b"}};
  for (const auto& t : Texts) screen::WriteAt(t.col, t.row, t.attr, t.text);
  console::ConsoleGoto(38, 19);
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
