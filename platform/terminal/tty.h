// The thin tty layer: /dev/tty in raw mode, its size and terminfo facts,
// signals that must put it back, and waiting for input or a resize.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/presenter.h"

namespace terminal {

// Why TERM names no terminal this program can run in (unset, "dumb", a type
// without cursor addressing); empty when it can.
std::string TerminalTypeProblem();
// Opens /dev/tty (or standard input and output when they are a terminal and
// there is no controlling one), enters raw mode and installs the signal
// handlers; false without a terminal.
bool TtyOpen();
// The terminal's descriptor (size, settings, input); -1 when closed.
int TtyDescriptor();
// Writes the restore bytes and puts termios and the signal handlers back.
void TtyClose();
// Writes everything, retrying short writes.
void TtyWrite(const std::string& bytes);
// The bytes that hand the terminal back, written on every way out (also from
// signal handlers), and those written after them when a signal ends the program.
void TtySetRestore(const std::string& bytes, const std::string& afterSignal);
// Waits up to timeoutMs (-1 for ever) for input. Returns the bytes read, 0 on timeout,
// -1 when a resize or a resume needs attention, -2 when the terminal is gone.
int TtyRead(std::uint8_t* buffer, std::size_t size, int timeoutMs);
// The byte that suspends the job (the user's Ctrl-Z from the saved settings), -1 for none.
int TtySuspendByte();
// Stops the job as Ctrl-Z does in a shell with job control, and returns once it
// is continued (the page is then to be drawn again). False, doing nothing,
// where no shell could continue it.
bool TtySuspend();
// Takes the events seen since the last call.
void TtyTakeEvents(bool& resized, bool& resumed);
// The terminal's size, from TIOCGWINSZ (80 x 25 when it cannot be read).
void TtySize(int& columns, int& rows);
// The terminal device as "major-minor", empty when it cannot be told.
std::string TtyDevice();

// What the terminal can do, from terminfo and the environment, at the given size.
TerminalFacts ReadFacts(int columns, int rows);
// The current terminal's key strings from terminfo.
std::vector<KeyString> TerminfoKeys();

// The monotonic clock.
std::int64_t NowMs();
std::int64_t NowUs();

}  // namespace terminal
