// The console layer: the current attribute, the console window, clearing,
// the hardware cursor, the keyboard, delays and the bell. Every screen uses it
// beside the toolkit. Two back ends sit under it, chosen once at start by a
// plain switch: the user's terminal, or none (headless); the tests' form of the
// layer takes the keys there from a script (screen/test_seam.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace console {

// The attribute of console clearing and of console writes; InitScreen sets 7.
extern std::uint8_t CurrentAttr;
// The console window in packed form: low byte 0-based column, high byte 0-based row.
struct Window {
  std::uint16_t topLeft = 0x0000;
  std::uint16_t bottomRight = 0x184F;
};
extern Window ConsoleWindow;
// 1: video memory is only touched during retrace (colour adapters).
extern std::uint8_t SnowCheck;
// Whether Ctrl-Break ends the program; PIMO switches it off at start.
extern bool BreakCheck;

enum class Backend { Terminal, Headless };

// Starts the console on the user's terminal: colour (BIOS mode 3) or, where the
// terminal has no colours, monochrome (mode 7). Without a terminal the program
// ends with a message and exit code 1.
void StartTerminal();
// Shows the last screen and gives the terminal back. Runs at exit as well.
void Stop();

void ConsoleClear();
void ConsoleClearEol();
// Column and row count from 1 inside the console window.
void ConsoleGoto(int column, int row);

// Writes text at the console cursor in CurrentAttr, moving the cursor; CR, LF,
// backspace and the bell (7) act as on a PC console, and the window scrolls up
// below its last row. WriteLine ends the line (the cursor to the next row).
void Write(std::string_view text);
void WriteLine(std::string_view text);
// The bell character written to the console.
void Bell();

// Waits for one key: an extended key gives 0 and then its scan code. Pasted
// text is no key here (it never answers a question or a menu).
std::uint8_t GetKey();
// Waits for one key and takes it whole: an extended key's scan code goes with
// its 0. Returns the first code. Every "press any key" wait uses it.
std::uint8_t GetWholeKey();
// GetKey for a text field: the characters of a paste come as typed keys.
std::uint8_t GetFieldKey();
// GetWholeKey, but returns false, taking no key, as soon as the terminal
// answers a question (the title program's late graphics answer); true once a key is taken.
bool GetWholeKeyOrAnswer();
bool KeyWaiting();
void WaitMs(int milliseconds);

// Brings the terminal up to date with the page now, or only when due during
// long work (cheap; every text the toolkit writes calls it).
void Present();
// Sets what is called after each Present on the user's terminal: BILLBOARD
// shows the graphics kit's pending picture there, whenever the program waits.
// PIMO draws no pictures and sets none.
void SetAfterPresent(void (*afterPresent)());
void PresentIfDue();

// The active page as the console hands it to the terminal to show.
terminal::PageView CurrentPageView();

// The visible text page as readable text, one line per row (for messages and tests).
std::string DumpPage();

}  // namespace console
