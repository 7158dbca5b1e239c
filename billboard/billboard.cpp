// BILLBOARD's main sequence: title screen (or the graphics error screen), one
// key, back to text, the information screen.
#include "billboard/billboard.h"

#include "platform/graphics/graphics.h"
#include "screen/console.h"
#include "screen/writer.h"

namespace billboard {

void DrawTitleScreen() {
  ScreenCentre();
  ReadScreenFile();
  DrawTitles();
  DrawScreenLines();
}

int Run() {
  screen::InitScreen();
  console::SetAfterPresent(graphics::ShowPending);  // the picture goes out whenever BILLBOARD waits
  RegisterGraphics();
  graphics::Start();
  if (graphics::Result() != 0) {
    GraphicsErrorScreen();
  } else {
    DrawTitleScreen();
  }
  // A terminal that answers the graphics questions only after the error
  // screen has shown (a slow link) still gets its title.
  while (!console::GetWholeKeyOrAnswer()) {
    if (graphics::Result() != 0 && graphics::StartLate()) DrawTitleScreen();
  }
  graphics::ReturnToText();
  InformScreen();
  return 0;
}

}  // namespace billboard
