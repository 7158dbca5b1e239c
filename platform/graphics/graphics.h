// The graphics kit as the program sees it: start graphics on the user's
// terminal (or headless), draw text in 16 colours, give the screen back.
// Drawing changes the picture; it goes to the terminal at the program's next
// wait (ShowPending), scaled to the window, and again after a resize.
#pragma once
#include <string_view>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/text.h"

namespace graphics {

// Display driver kinds that a program links in; the terminal outputs serve the
// EGA/VGA kind (16 colours in 640x480, 640x350 and 640x200).
enum class DriverKind { Att400, Cga, EgaVga, Hercules, Pc3270 };
enum class Direction { Horizontal };

// Result codes; 0 is success.
enum ResultCode : int {
  Ok = 0,
  NoTerminal = 1,      // standard output (or /dev/tty) is not a terminal
  NoImageSupport = 2,  // no sixel or kitty reply within the probe time
  NoModeFits = 3,      // the window is too small for a readable picture, or its pixel size is unknown
  NoDriver = 4,        // the EGA/VGA kind was not registered
  NotStarted = 5,      // drawing while graphics is off
};

// Registering makes a linked-in driver or font available to Start and DrawTextAt.
int RegisterDriver(DriverKind kind);
int RegisterFont(Font font);

// Detects the terminal's image protocol and picks the mode that suits the
// shown size (see scaling.h); sets Result(). It waits for the terminal's
// answers at most ProbeTimeoutMs, and only where the terminal has answered
// before (the start-up question); one that has not yet (or tmux's outer
// terminal) gets NoImageSupport at once, and StartLate starts graphics should
// the answers come after all.
constexpr int ProbeTimeoutMs = 300;
void Start();
// After Start gave NoImageSupport: starts graphics once the terminal's late
// answers offer images (true: draw the picture now). False while they are
// still awaited, and for good once they have come without.
bool StartLate();
// Sends the picture when it has changed since it was last sent or the window
// has changed size; the console calls it whenever the program waits.
void ShowPending();
int Result();

int MaxX();
int MaxY();
// Register `entry` shows PC colour `colour` (0..15).
void SetPaletteEntry(int entry, int colour);
void SetJustification(Horizontal horizontal, Vertical vertical);
void SetColour(int colour);
// An unregistered triplex font draws in the 8x8 font.
void SetTextStyle(Font font, Direction direction, int size);
void DrawTextAt(int x, int y, std::string_view text);
// Removes the image and hands the screen back to the text page.
void ReturnToText();

}  // namespace graphics
