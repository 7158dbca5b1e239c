// The console's terminal: glues the presenter and the key decoder to the tty.
#include "platform/terminal/terminal.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/replies.h"
#include "platform/terminal/screen_handoff.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/tty.h"

namespace terminal {
namespace {

constexpr int PresentEveryMs = 30;
// A keyboard check that found nothing looks at the terminal again only on
// the ChecksPerLook-th call: printing checks after every character, and a poll
// each time would double its cost. Counted in calls, not time, the cost per
// character is the same on every machine; at the printing's slowest (a
// refused write is tried every 2 ms) a key still shows within a tenth of a second.
constexpr int ChecksPerLook = 64;
// How long after a question the first bytes of an answer are awaited as such;
// a terminal that never answers leaves Esc and Alt keys that much slower at most.
constexpr int AnswersAwaitedMs = 3000;

Presenter gPresenter;
KeyDecoder gDecoder;
std::string gOut;
std::int64_t gLastPresentMs = 0;
bool gStarted = false;
// Questions to the terminal: each ends in DA1, which every answering terminal
// answers last, so counting DA1 answers tells which question has its answers.
int gQuestionsAsked = 0;
int gQuestionsAnswered = 0;
std::size_t gRepliesSeen = 0;  // how much of the decoder's replies has been looked at
bool gAnswered = false;        // answers came since TakeAnswered
DirectColour gColourAnswer = DirectColour::Refused;
// Bracketed paste, where terminfo says the terminal has it (BE and BD).
std::string gPasteOn, gPasteOff;
std::string gProblem;                 // why Start failed
bool gHeld = false;                   // the graphics kit owns the screen: present nothing
bool gHeldScreenLost = false;         // resumed while held: the kit's picture is to go out again
int gChecksUnlooked = ChecksPerLook;  // keyboard checks answered without looking since the last look

// The last page presented, so that a resize or a resume can draw it again.
std::vector<std::uint8_t> gCells;
std::vector<std::uint8_t> gWritten;
PageView gLastView;
bool gHaveView = false;

// What the previous program left on this terminal, and whether the terminal
// has lost it since (then it is drawn where the page was never written).
LeftScreen gBeneath;
bool gBeneathLost = false;
std::vector<std::uint8_t> gMerged;

// The restore bytes depend on the terminal's height and on whether the cursor
// shape was changed; they are rebuilt whenever either changes.
int gRestoreRows = -1;
int gRestoreStyle = -2;

void UpdateRestore() {
  std::string leave = gPasteOff, afterSignal;
  PresenterLeave(gPresenter, leave);
  PresenterLeaveForSignal(gPresenter, afterSignal);
  TtySetRestore(leave, afterSignal);
  gRestoreRows = gPresenter.facts.rows;
  gRestoreStyle = gPresenter.cursorStyle;
}

void UpdateRestoreIfChanged() {
  if (gPresenter.facts.rows != gRestoreRows || gPresenter.cursorStyle != gRestoreStyle) UpdateRestore();
}

void KeepView(const PageView& view) {
  std::size_t cells = static_cast<std::size_t>(view.columns) * view.rows;
  gCells.assign(view.cells, view.cells + cells * 2);
  gLastView = view;
  gLastView.cells = gCells.data();
  if (view.written) {
    gWritten.assign(view.written, view.written + cells);
    gLastView.written = gWritten.data();
  }
  gHaveView = true;
}

// Whether the page is the one last presented, cell for cell, cursor and border too.
bool SameAsShown(const PageView& view) {
  if (!gHaveView || gPresenter.clearFirst) return false;
  const PageView& last = gLastView;
  if (view.columns != last.columns || view.rows != last.rows || view.cursorColumn != last.cursorColumn ||
      view.cursorRow != last.cursorRow || view.cursorShape != last.cursorShape || view.border != last.border ||
      view.monochrome != last.monochrome || (view.written == nullptr) != (last.written == nullptr))
    return false;
  std::size_t cells = static_cast<std::size_t>(view.columns) * view.rows;
  if (std::memcmp(view.cells, last.cells, cells * 2) != 0) return false;
  return view.written == nullptr || std::memcmp(view.written, last.written, cells) == 0;
}

// The page with the previous program's screen where it was never written.
PageView MergeBeneath(const PageView& view) {
  if (view.written == nullptr || gBeneath.columns != view.columns || gBeneath.rows != view.rows) return view;
  const std::size_t cells = static_cast<std::size_t>(view.columns) * view.rows;
  gMerged.assign(view.cells, view.cells + cells * 2);
  for (std::size_t i = 0; i < cells; ++i) {
    if (view.written[i]) continue;
    gMerged[2 * i] = gBeneath.cells[2 * i];
    gMerged[2 * i + 1] = gBeneath.cells[2 * i + 1];
  }
  PageView merged = view;
  merged.cells = gMerged.data();
  merged.written = nullptr;
  return merged;
}

// That, once the terminal has lost what it showed; the page itself before.
PageView WithBeneath(const PageView& view) {
  if (gPresenter.clearFirst || gPresenter.notice) gBeneathLost = !gBeneath.cells.empty();
  return gBeneathLost ? MergeBeneath(view) : view;
}

// Leaves the last page, over what it was drawn on, for the next program.
void LeaveLastPage() {
  if (!gHaveView) return;
  LeftScreen screen;
  screen.columns = gLastView.columns;
  screen.rows = gLastView.rows;
  PageView whole = MergeBeneath(gLastView);
  screen.cells.assign(whole.cells, whole.cells + static_cast<std::size_t>(whole.columns) * whole.rows * 2);
  LeaveScreen(TtyDevice(), screen);
}

void Draw(const PageView& view) {
  gOut.clear();
  PresenterRender(gPresenter, WithBeneath(view), gOut);
  TtyWrite(gOut);
  gLastPresentMs = NowMs();
  UpdateRestoreIfChanged();
}

// A resize or a resume: take the new size and draw everything again.
bool HandleEvents() {
  bool resized = false, resumed = false;
  TtyTakeEvents(resized, resumed);
  if (!resized && !resumed) return false;
  int columns = 80, rows = 25;
  TtySize(columns, rows);
  TerminalFacts facts = gPresenter.facts;
  facts.columns = columns;
  facts.rows = rows;
  PresenterSetFacts(gPresenter, facts);
  PresenterRedraw(gPresenter);
  if (resumed) TtyWrite(gPasteOn);               // the stop turned it off with the other modes
  if (gHeld && resumed) gHeldScreenLost = true;  // what the kit showed may be gone
  if (gHaveView && !gHeld) Draw(gLastView);
  UpdateRestoreIfChanged();
  return true;
}

void TakeAnswers();

// Typed bytes to the decoder; the suspend key stops the job where a shell
// can continue it, and is an ordinary key (26) where none can.
void FeedKeys(const std::uint8_t* bytes, std::size_t count) {
  int suspend = TtySuspendByte();
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != suspend) continue;
    // What was typed before the stop counts before it.
    DecoderFeed(gDecoder, bytes + start, i - start, NowMs());
    start = TtySuspend() ? i + 1 : i;
  }
  DecoderFeed(gDecoder, bytes + start, count - start, NowMs());
  TakeAnswers();
}

// Many terminals take direct colours though TERM and COLORTERM do not say so
// (xterm with TERM=xterm): ask, and go on in what terminfo says; the exact VGA
// colours come with the answer, however late. Through tmux, tmux answers for itself.
void AskForDirectColour() {
  ColourMode mode = gPresenter.facts.mode;
  if (mode != ColourMode::Palette256 && mode != ColourMode::Ansi16 && mode != ColourMode::Ansi8) return;
  gColourAnswer = DirectColour::Pending;
  AskTerminal(DirectColourQuery);
}

// The answers that came with the last input: counted, and the colour answer taken.
void TakeAnswers() {
  const std::string& replies = gDecoder.replies;
  if (replies.size() == gRepliesSeen) return;
  for (auto sequence = FindReply(replies, gRepliesSeen); sequence; sequence = FindReply(replies, sequence->end)) {
    if (!sequence->complete) break;
    if (IsPrivateReply(*sequence) && sequence->final == 'c') ++gQuestionsAnswered;
  }
  gRepliesSeen = replies.size();
  gAnswered = true;
  if (gQuestionsAnswered >= gQuestionsAsked) gDecoder.repliesAwaitedUntilMs = 0;
  if (gColourAnswer != DirectColour::Pending) return;
  gColourAnswer = ReadDirectColourReplies(replies);
  if (gColourAnswer != DirectColour::Confirmed) return;
  // The exact colours from now on: everything shown is drawn again in them.
  gPresenter.facts.mode = ColourMode::TrueColour;
  PresenterRedraw(gPresenter);
  if (gHaveView && !gHeld) Draw(gLastView);
}

// Paste brackets from terminfo: a paste then comes marked, never as typed keys.
void ChoosePasteModes() {
  const char* on = TerminfoString("BE");
  const char* off = TerminfoString("BD");
  gPasteOn = on && off ? on : "";
  gPasteOff = on && off ? off : "";
}

// The last page has not reached the terminal while the "too small" notice
// shows. It is what the program leaves behind (BILLBOARD's information screen
// is the page PIMO pauses over): wait for a size it fits in, draw it, and only
// then give the terminal back. Keys are dropped as behind the notice; Ctrl-Z
// still suspends, and Ctrl-C or a hang-up leave without it.
void ShowLastPageBeforeLeaving() {
  while (gPresenter.notice && gHaveView && !gHeld) {
    std::uint8_t buffer[256];
    int n = TtyRead(buffer, sizeof(buffer), -1);
    if (n == -2) return;
    if (n == -1) {
      HandleEvents();
      continue;
    }
    for (int i = 0; i < n; ++i)
      if (buffer[i] == 3) return;
    std::size_t before = gDecoder.codes.size();
    FeedKeys(buffer, static_cast<std::size_t>(n));  // Ctrl-Z suspends; the keys go
    gDecoder.codes.resize(before);
  }
}

}  // namespace

void AskTerminal(std::string_view queries) {
  if (!gStarted) return;
  TtyWrite(std::string(queries));
  ++gQuestionsAsked;
  gDecoder.repliesAwaitedUntilMs = NowMs() + AnswersAwaitedMs;
}

int QuestionsAsked() { return gQuestionsAsked; }
int QuestionsAnswered() { return gQuestionsAnswered; }
const std::string& Answers() { return gDecoder.replies; }

bool TakeAnswered() {
  bool answered = gAnswered;
  gAnswered = false;
  return answered;
}

bool Start() {
  if (gStarted) return true;
  gProblem = TerminalTypeProblem();
  if (!gProblem.empty()) return false;
  if (!TtyOpen()) {
    gProblem = "This program runs in a terminal: start it from a terminal window.";
    return false;
  }
  gStarted = true;
  int columns = 80, rows = 25;
  TtySize(columns, rows);
  gPresenter = Presenter{};
  gPresenter.facts = ReadFacts(columns, rows);
  gDecoder = KeyDecoder{};
  gDecoder.strings = TerminfoKeys();
  gBeneath = TakeLeftScreen(TtyDevice());
  gBeneathLost = false;
  gQuestionsAsked = gQuestionsAnswered = 0;
  gRepliesSeen = 0;
  gAnswered = false;
  gColourAnswer = DirectColour::Refused;
  ChoosePasteModes();
  TtyWrite(gPasteOn);
  AskForDirectColour();
  UpdateRestore();
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(Stop);
  }
  return true;
}

const std::string& StartProblem() { return gProblem; }

int Descriptor() { return gStarted ? TtyDescriptor() : -1; }

void Write(std::string_view bytes) {
  if (gStarted) TtyWrite(std::string(bytes));
}

void TakeInput(const std::uint8_t* bytes, std::size_t count) {
  if (gStarted) FeedKeys(bytes, count);
}

void ReadInput(int timeoutMs) {
  if (!gStarted) return;
  std::uint8_t buffer[4096];
  int n = TtyRead(buffer, sizeof(buffer), timeoutMs);
  if (n > 0) FeedKeys(buffer, static_cast<std::size_t>(n));
}

void Stop() {
  if (!gStarted) return;
  ShowLastPageBeforeLeaving();
  LeaveLastPage();
  gStarted = false;
  UpdateRestore();
  TtyClose();
}

bool HasColour() {
  if (gStarted) return gPresenter.facts.mode != ColourMode::Monochrome;
  return ReadFacts(80, 25).mode != ColourMode::Monochrome;
}

void Present(const PageView& page) {
  if (!gStarted || gHeld || page.cells == nullptr) return;
  HandleEvents();
  if (SameAsShown(page)) {
    gLastPresentMs = NowMs();  // the terminal is up to date as of now
    return;
  }
  KeepView(page);
  Draw(gLastView);
}

void PresentIfDue(const PageView& page) {
  if (!gStarted || gHeld) return;
  if (NowMs() - gLastPresentMs >= PresentEveryMs) Present(page);
}

int ReadKey(int timeoutMs, bool stopOnAnswer) {
  if (!gStarted) return -1;
  if (timeoutMs == 0 && gDecoder.codes.empty() && gDecoder.pending.empty() && ++gChecksUnlooked < ChecksPerLook)
    return -1;
  std::int64_t deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  std::uint8_t buffer[4096];
  for (;;) {
    int code = 0;
    if (DecoderTake(gDecoder, code)) return code;
    if (HandleEvents() && gHeld) return -1;
    if (stopOnAnswer && gAnswered) return -1;
    std::int64_t now = NowMs();
    int wait = deadline < 0 ? -1 : static_cast<int>(deadline > now ? deadline - now : 0);
    int decide = DecoderWaitMs(gDecoder, now);
    if (decide >= 0 && (wait < 0 || decide < wait)) wait = decide;
    int n = TtyRead(buffer, sizeof(buffer), wait);
    if (n > 0 && gPresenter.notice && !gHeld) {
      // Typed behind the "too small" notice: the user cannot see what the keys
      // would do, so they are dropped, never kept for later; the terminal's
      // answers among them still count. An image shown over the page (the
      // title) takes its keys as they come.
      std::size_t before = gDecoder.codes.size();
      FeedKeys(buffer, static_cast<std::size_t>(n));
      gDecoder.codes.resize(before);
      continue;
    }
    if (n > 0) {
      FeedKeys(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == -2) {
      // The terminal is gone: nobody can answer, so end as a hang-up would.
      Stop();
      std::exit(1);
    }
    if (n == 0) {
      DecoderExpire(gDecoder, NowMs());
      TakeAnswers();
      if (DecoderTake(gDecoder, code)) return code;
      if (timeoutMs == 0) gChecksUnlooked = 0;
      if (deadline >= 0 && NowMs() >= deadline) return -1;
    }
  }
}

bool TakeHeldScreenLost() {
  bool lost = gHeldScreenLost;
  gHeldScreenLost = false;
  return lost;
}

void HoldPresentation(bool held) {
  // Given back, the screen holds whatever the kit left: draw it all anew.
  if (gHeld && !held) PresenterRedraw(gPresenter);
  gHeld = held;
}

std::string BackgroundRendition(int colour) {
  std::string out;
  AppendPenChange(out, nullptr, BorderPen(static_cast<std::uint8_t>(colour), gPresenter.facts.mode),
                  gPresenter.facts.mode);
  return out;
}

void Bell() {
  if (gStarted) TtyWrite("\a");
}

}  // namespace terminal
