// A program under test in a real terminal: a private tmux server per session.
//
//   tmux_test::TmuxSession s;
//   tmux_test::TmuxOptions o;
//   o.directory = dir;                       // the program's current directory
//   o.environment = {{"COLORTERM", "truecolor"}};
//   ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo 1", o));
//   ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue"));
//   tmux_test::TmuxKeys(s, {"Enter"});      // key names: Enter Escape Up M-n F1 C-c ...
//   tmux_test::TmuxText(s, "Smith");        // literal text
//   tmux_test::TmuxBytes(s, "\x1b[A");      // raw bytes
//   std::string screen = tmux_test::TmuxScreen(s);        // rows joined by '\n'
//   auto cells = tmux_test::TmuxCells(s);                 // glyph and rendition per cell
//   int status = -1;
//   ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
// The server is killed when the session goes out of scope. Every wait is for a
// condition, bounded generously so that a loaded machine only makes it slower:
// a passing step never waits the bound out.
// tmux joins keys sent in one call: send a lone Escape in its own TmuxKeys call and
// let the program's Esc timeout pass before the next key.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/wait_until.h"

namespace tmux_test {

// How long a wait for a screen or for the program's end may take at most.
constexpr int WaitBoundMs = testwait::BoundMs;

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  std::string directory;  // empty: the test's current directory
  // Set in the program's environment; NO_COLOR, COLORTERM and XDG_RUNTIME_DIR are unset unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  std::string term = "tmux-256color";
};

struct TmuxSession {
  std::string server;      // the -L socket name, unique per session
  std::string statusFile;  // where the shell leaves the program's exit status
  std::string paneTty;     // the pane's terminal, once asked for
  bool paneTtyAsked = false;
  bool running = false;
  TmuxSession() = default;
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  ~TmuxSession();
};

// A cell of the captured screen. Colours: -1 the terminal's default, 0..255 a
// palette index, DirectColour | 0xRRGGBB a direct colour.
constexpr int DirectColour = 0x1000000;
struct TmuxCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
};

// Starts the command (a shell command line) in a new private server. The pane stays
// after the program ends, so its last screen and exit status can be read.
bool TmuxStart(TmuxSession& s, const std::string& command, const TmuxOptions& options = {});
// The usual start: the command in a directory, the terminal as TmuxOptions has it,
// with the given variables added to the program's environment.
bool TmuxStartIn(TmuxSession& s, const std::string& directory, const std::string& command,
                 const std::vector<std::pair<std::string, std::string>>& environment = {});
// Starts an interactive bash with job control (prompt "$ ") as the pane's
// program, for journeys that suspend with Ctrl-Z and come back with fg.
bool TmuxStartShell(TmuxSession& s, const TmuxOptions& options = {});
// Types a command line into that shell and presses Enter.
void TmuxRun(TmuxSession& s, const std::string& commandLine);
void TmuxKeys(TmuxSession& s, std::initializer_list<std::string> names);
void TmuxText(TmuxSession& s, const std::string& literal);
void TmuxBytes(TmuxSession& s, const std::string& bytes);
// Waits until the screen shows the text (bounded); false on timeout.
bool TmuxWaitFor(TmuxSession& s, const std::string& text, int timeoutMs = WaitBoundMs);
// Whether the screen shows the text now (no waiting).
bool TmuxShows(TmuxSession& s, const std::string& text);
// The visible screen as text, rows joined by '\n', trailing blanks kept. Like
// TmuxCells, taken once tmux has read all the program wrote so far, so that a
// page written at once is never seen in part.
std::string TmuxScreen(TmuxSession& s);
std::vector<std::string> TmuxLines(TmuxSession& s);
// The visible screen cell by cell, from capture-pane -e read as one stream.
std::vector<std::vector<TmuxCell>> TmuxCells(TmuxSession& s);
// Waits until the command has ended; status is its exit status (128 + n after signal n).
bool TmuxWaitExit(TmuxSession& s, int& status, int timeoutMs = WaitBoundMs);
void TmuxResize(TmuxSession& s, int columns, int rows);
// The pane's terminal device (for stty -F) and the pid of its shell.
std::string TmuxPaneTty(TmuxSession& s);
int TmuxPanePid(TmuxSession& s);
// Runs a tmux command on this session's server and returns what it printed.
std::string TmuxCommand(TmuxSession& s, const std::vector<std::string>& arguments);
void TmuxStop(TmuxSession& s);

// Parses capture-pane -e output into rows of cells (exposed for its own test).
std::vector<std::vector<TmuxCell>> ParseCapture(const std::string& captured, int columns, int rows);

}  // namespace tmux_test
