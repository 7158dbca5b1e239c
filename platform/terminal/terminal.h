// The user's terminal as the PC's screen and keyboard: shows the emulated text
// page and turns the terminal's keys into PC key codes. The console layer
// (screen/console) calls it and hands over the page as plain bytes; other output
// (the graphics kit) goes through the functions at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace terminal {

// What the PC would show: the active text page and its hardware cursor.
struct PageView {
  const std::uint8_t* cells = nullptr;  // character, attribute, row by row
  int columns = 80;                     // 80, or 40 in the 40-column modes
  int rows = 25;                        // visible rows; row 26 is never shown
  int cursorColumn = 0;                 // 0-based; a row >= rows hides the cursor
  int cursorRow = 0;
  std::uint16_t cursorShape = 0x0607;  // first scan line << 8 | last scan line
  std::uint8_t border = 0;             // overscan colour 0..15
  bool monochrome = false;             // BIOS mode 7: intensity, underline, reverse
  // One byte a cell, nonzero once the program has stored into that cell. A cell
  // never written is left as the terminal shows it (what the previous program
  // left there stays visible). Null: every cell counts as written.
  const std::uint8_t* written = nullptr;
};

// Raw mode on /dev/tty (or on standard input and output where there is no
// controlling terminal); false when there is no terminal, or TERM names one
// that cannot place the cursor: StartProblem() then says which, in one line.
// Nothing has been sent to the terminal then.
bool Start();
const std::string& StartProblem();
// The terminal's descriptor (its size, in pixels too); -1 before Start.
int Descriptor();
// Sends bytes as they are (the graphics kit's images).
void Write(std::string_view bytes);
// Waits up to timeoutMs for input and takes it in: answers go to Answers(),
// keys are kept for ReadKey.
void ReadInput(int timeoutMs);
// Takes input that was read elsewhere (a test program's own question) as if
// it had just come from the terminal.
void TakeInput(const std::uint8_t* bytes, std::size_t count);
// Puts the terminal back as it was. Safe to call more than once.
void Stop();
// Whether the terminal can show colours (NO_COLOR unset, terminfo has colours).
bool HasColour();
// Makes the terminal show the page: sends only what differs since the last call.
void Present(const PageView& page);
// Called often during long work (every text the program writes): presents
// when the last presentation is at least 30 ms old, and is cheap otherwise.
void PresentIfDue(const PageView& page);
// Next PC key code (an extended key gives 0, then its scan code on the next call);
// a character of a bracketed paste comes as its code plus Pasted (key_decoder.h).
// timeoutMs < 0 waits for ever; returns -1 when nothing came in time, at
// once after a resize while presentation is held (the holder redraws then), and,
// with stopOnAnswer, as soon as the terminal has answered something (TakeAnswered).
// Keys typed while the terminal is too small for the page (the notice shows) are dropped.
int ReadKey(int timeoutMs, bool stopOnAnswer = false);
// Questions to the terminal, answered as input comes in, never waited for:
// sends queries that end in DA1 ("Esc [ c"), which every answering terminal
// answers after the others. The answers, whole and in order, collect in
// Answers(); QuestionsAnswered() reaching the count QuestionsAsked() gave
// after a question says that all its answers have come.
void AskTerminal(std::string_view queries);
int QuestionsAsked();
int QuestionsAnswered();
const std::string& Answers();
// True once after answers have come in.
bool TakeAnswered();
// Sounds the terminal bell.
void Bell();
// While the graphics kit owns the screen (an image shows, or it probes the
// terminal) Present and PresentIfDue send nothing. When it gives the screen
// back (held = false) what the terminal shows is unknown: the next Present
// redraws every cell, the colours and the cursor.
void HoldPresentation(bool held);
// True once after the program was continued (fg) while presentation was held:
// the terminal may show anything now, so the holder sends its picture again.
bool TakeHeldScreenLost();
// The rendition whose background is the PC colour, in the terminal's colour mode.
std::string BackgroundRendition(int colour);

}  // namespace terminal
