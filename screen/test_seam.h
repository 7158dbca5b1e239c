// The screen layer's one opening for tests and benchmarks: the console's
// headless back end, whose keys come from a script, and the counts of what the
// emulated hardware was asked to do. Only the tests' form of the layer has it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace screen::test_seam {

// Starts the console without a terminal in a given BIOS mode (0, 1, 3 or 7)
// and page, with an empty key script.
void StartHeadless(std::uint8_t mode = 3, std::uint8_t page = 0);

// Keys are taken from the script in order; a wait for a key with the script
// empty prints the page and throws KeysExhausted, so a test never hangs.
struct KeysExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void Clear();
// Every byte of text is one key code, as GetKey returns it.
void Type(std::string_view text);
void Key(std::uint8_t code);
// An extended key: 0, then the scan code.
void Extended(std::uint8_t scanCode);
std::size_t Remaining();
// Milliseconds that WaitMs has waited in total (a virtual clock).
unsigned long ClockMs();
// Bells sounded so far.
unsigned long Bells();
// Called with the page wherever the terminal would be brought up to date
// (every wait for a key and every delay), to record sessions; null stops it.
using FrameWatcher = void (*)(const terminal::PageView& page);
void WatchFrames(FrameWatcher watcher);

// The console cursor, column and row from 1 inside the console window.
int CursorColumn();
int CursorRow();

// How often the hardware was asked to wait or hide the mouse.
struct HardwareCounts {
  unsigned long statusReads = 0;
  unsigned long mouseHides = 0;
  unsigned long mouseShows = 0;
  unsigned long interruptsDisabled = 0;
};
extern HardwareCounts Counts;

}  // namespace screen::test_seam
