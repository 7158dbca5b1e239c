// The console layer over the emulated video hardware, with its two back ends:
// the user's terminal (platform/terminal), and none, where the tests' form of
// the layer takes keys from a script (key_script.h).
#include "screen/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/runtime_error.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal.h"
#include "screen/key_script.h"
#ifdef PIMO_TEST_SEAMS
#include "screen/test_seam.h"
#endif
#include "screen/video.h"

namespace console {

std::uint8_t CurrentAttr = 7;
Window ConsoleWindow;
std::uint8_t SnowCheck = 0;
bool BreakCheck = true;

namespace {

constexpr std::uint8_t CtrlC = 3;

// Only the tests' form of the console has the key script; in the programs, a
// console without a terminal has no keys, and the script's branches are discarded.
#ifdef PIMO_TEST_SEAMS
constexpr bool HasKeyScript = true;
#else
constexpr bool HasKeyScript = false;
#endif

// The console's own live state; what the rest of the program reads by name
// (CurrentAttr, ConsoleWindow, SnowCheck, BreakCheck) stays above.
struct ConsoleState {
  Backend backend = Backend::Headless;  // where the page goes: the terminal, or nowhere
  bool started = false;                 // ResetState ran and Stop has not
  int pendingKey = -1;                  // a key that KeyWaiting has already read from the terminal
  bool pasteTyped = false;              // a paste's characters count as typed (a name field)
  void (*afterPresent)() = nullptr;     // the program's own output after each Present (BILLBOARD's
                                        // picture); set by the program, kept by a reset
};
ConsoleState state;

int WindowLeft() { return ConsoleWindow.topLeft & 0xFF; }
int WindowTop() { return ConsoleWindow.topLeft >> 8; }
int WindowRight() { return ConsoleWindow.bottomRight & 0xFF; }
int WindowBottom() { return ConsoleWindow.bottomRight >> 8; }

// The console's cursor is the BIOS cursor of page 0, 0-based.
int CursorX() { return video::Bios.cursorColumn[0]; }
int CursorY() { return video::Bios.cursorRow[0]; }
void SetCursor(int x, int y) {
  video::SetCursorPosition(0, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x));
}

// One byte into video memory at the cursor, as the console's own stores do:
// during horizontal retrace when SnowCheck asks for it.
void StoreAtCursor(std::uint8_t ch) {
  std::size_t cell =
      video::ActivePageOffset() + (static_cast<std::size_t>(CursorY()) * video::PageColumns() + CursorX()) * 2;
  if (cell + 1 >= video::MemorySize) return;
  bool waitForRetrace = SnowCheck != 0 && video::Bios.mode != 7;
  for (std::uint8_t value : {ch, CurrentAttr}) {
    if (waitForRetrace) video::StoreInRetrace(video::Memory[cell++], value);
    else video::Memory[cell++] = value;
  }
  video::Written[(cell - 2) / 2] = 1;
}

void LineFeed() {
  if (CursorY() < WindowBottom()) {
    SetCursor(CursorX(), CursorY() + 1);
    return;
  }
  video::ScrollWindowUp(1, CurrentAttr, WindowTop(), WindowLeft(), WindowBottom(), WindowRight());
}

void WriteChar(std::uint8_t ch) {
  switch (ch) {
    case 7: Bell(); return;
    case 8:
      if (CursorX() > WindowLeft()) SetCursor(CursorX() - 1, CursorY());
      return;
    case 10: LineFeed(); return;
    case 13: SetCursor(WindowLeft(), CursorY()); return;
    default: break;
  }
  StoreAtCursor(ch);
  if (CursorX() < WindowRight()) {
    SetCursor(CursorX() + 1, CursorY());
  } else {
    SetCursor(WindowLeft(), CursorY());
    LineFeed();
  }
}

// A key without a terminal: the script's next one. A program has no script,
// and a wait for a key there is its own fault.
std::uint8_t HeadlessKey() {
  if constexpr (HasKeyScript) {
    return screen::test_seam::NextScriptKey();
  } else {
    std::fprintf(stderr, "A key is waited for without a terminal. The page:\n%s", DumpPage().c_str());
    std::abort();
  }
}

// The next key from the terminal; a paste's characters are keys only where
// pasted text is typed (a name field), elsewhere (choices, menus) they are dropped.
// With stopOnAnswer, -1 as soon as the terminal answers a question instead.
int NextTerminalKey(int timeoutMs, bool stopOnAnswer) {
  for (;;) {
    int key = terminal::ReadKey(timeoutMs, stopOnAnswer);
    if (key < 0 || !(key & terminal::Pasted)) return key;
    if (state.pasteTyped) return key & 0xFF;
  }
}

std::uint8_t TerminalKey() {
  if (state.pendingKey >= 0) {
    std::uint8_t key = static_cast<std::uint8_t>(state.pendingKey);
    state.pendingKey = -1;
    return key;
  }
  // A resize while an image shows ends the read early: present (redraw) and wait on.
  int key = -1;
  while (key < 0) {
    Present();
    key = NextTerminalKey(-1, false);
  }
  return static_cast<std::uint8_t>(key);
}

// Ctrl-C with break checking on ends the program as an interrupted terminal
// program ends: the terminal put back, nothing echoed, exit status 130.
void BreakProgram() { std::exit(130); }

void ResetState(Backend chosen, std::uint8_t mode, std::uint8_t page) {
  state = ConsoleState{.afterPresent = state.afterPresent};
  state.backend = chosen;
  video::PowerOn(mode, page);
  CurrentAttr = 7;
  ConsoleWindow = Window{};
  SnowCheck = 0;
  BreakCheck = true;
  state.started = true;
}

}  // namespace

void StartTerminal() {
  if (!terminal::Start()) {
    std::fprintf(stderr, "%s\n", terminal::StartProblem().c_str());
    std::exit(1);
  }
  ResetState(Backend::Terminal, terminal::HasColour() ? 3 : 7, 0);
  runtime_error::SetRestoreHook(&Stop);
  std::atexit(&Stop);
}

void Stop() {
  if (!state.started) return;
  if (state.backend == Backend::Terminal) {
    Present();
    terminal::Stop();
  }
  state.started = false;
}

void ConsoleClear() {
  video::ScrollWindowUp(0, CurrentAttr, WindowTop(), WindowLeft(), WindowBottom(), WindowRight());
  SetCursor(WindowLeft(), WindowTop());
  PresentIfDue();
}

void ConsoleClearEol() {
  video::ScrollWindowUp(0, CurrentAttr, CursorY(), CursorX(), CursorY(), WindowRight());
  PresentIfDue();
}

void ConsoleGoto(int column, int row) {
  int x = WindowLeft() + column - 1;
  int y = WindowTop() + row - 1;
  if (x < WindowLeft() || x > WindowRight() || y < WindowTop() || y > WindowBottom()) return;
  SetCursor(x, y);
}

void Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
  PresentIfDue();
}

void WriteLine(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

void Bell() {
  if constexpr (HasKeyScript) screen::test_seam::NoteBell();
  if (state.backend == Backend::Terminal) terminal::Bell();
}

std::uint8_t GetKey() {
  std::uint8_t key = state.backend == Backend::Terminal ? TerminalKey() : HeadlessKey();
  if (BreakCheck && key == CtrlC) BreakProgram();
  return key;
}

std::uint8_t GetWholeKey() {
  std::uint8_t key = GetKey();
  // The scan code is no character: a 3 there (Ctrl+2) is no Ctrl-C.
  if (key != 0) return key;
  if (state.backend == Backend::Terminal) TerminalKey();
  else HeadlessKey();
  return key;
}

std::uint8_t GetFieldKey() {
  state.pasteTyped = true;
  std::uint8_t key = GetKey();
  state.pasteTyped = false;
  return key;
}

bool GetWholeKeyOrAnswer() {
  if (state.backend == Backend::Headless || state.pendingKey >= 0) {
    GetWholeKey();
    return true;
  }
  for (;;) {
    Present();
    int key = NextTerminalKey(-1, true);
    if (key >= 0) {
      state.pendingKey = key;
      GetWholeKey();
      return true;
    }
    if (terminal::TakeAnswered()) return false;
  }
}

bool KeyWaiting() {
  if (state.backend == Backend::Headless) {
    if constexpr (HasKeyScript) return screen::test_seam::ScriptKeyWaiting();
    return false;
  }
  if (state.pendingKey >= 0) return true;
  PresentIfDue();  // a check during long work, not a wait: the page catches up when due
  state.pendingKey = NextTerminalKey(0, false);
  return state.pendingKey >= 0;
}

void WaitMs(int milliseconds) {
  if (milliseconds <= 0) return;
  if (state.backend == Backend::Headless) {
    if constexpr (HasKeyScript) screen::test_seam::NoteWait(milliseconds);
    return;
  }
  Present();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetAfterPresent(void (*afterPresent)()) { state.afterPresent = afterPresent; }

void Present() {
  if (state.backend != Backend::Terminal || !state.started) return;
  terminal::Present(CurrentPageView());
  if (state.afterPresent) state.afterPresent();
}

void PresentIfDue() {
  if (state.backend == Backend::Terminal && state.started) terminal::PresentIfDue(CurrentPageView());
}

terminal::PageView CurrentPageView() {
  terminal::PageView view;
  std::size_t offset = video::ActivePageOffset();
  view.cells = video::Memory.data() + offset;
  view.written = video::Written.data() + offset / 2;
  view.columns = video::PageColumns();
  view.rows = 25;
  std::uint8_t page = video::Bios.activePage;
  view.cursorColumn = video::Bios.cursorColumn[page];
  view.cursorRow = video::Bios.cursorRow[page];
  view.cursorShape = video::Bios.cursorShape;
  view.border = video::Bios.border;
  view.monochrome = video::Bios.mode == 7;
  return view;
}

std::string DumpPage() {
  std::string out;
  const std::uint8_t* cells = video::Memory.data() + video::ActivePageOffset();
  int columns = video::PageColumns();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < columns; ++col) {
      std::uint8_t ch = cells[(row * columns + col) * 2];
      out += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : (ch == 0 ? ' ' : '#');
    }
    out += '\n';
  }
  return out;
}

}  // namespace console

#ifdef PIMO_TEST_SEAMS
// The parts of screen/test_seam.h that reach into the console's state.
namespace screen::test_seam {

void StartHeadless(std::uint8_t mode, std::uint8_t page) {
  console::ResetState(console::Backend::Headless, mode, page);
  ResetScript();
}

int CursorColumn() { return console::CursorX() - console::WindowLeft() + 1; }
int CursorRow() { return console::CursorY() - console::WindowTop() + 1; }

}  // namespace screen::test_seam
#endif
