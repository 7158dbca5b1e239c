// The console's terminal: glues the presenter and the key decoder to the tty.
#include "platform/terminal/terminal.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/locale_charset.h"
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

// The terminal session's live state.
struct TerminalState {
  Presenter presenter;             // what the terminal shows, and how to change it
  KeyDecoder decoder;              // the bytes read so far, turned into keys and replies
  std::string out;                 // the bytes of a presentation, reused from one to the next
  std::int64_t lastPresentMs = 0;  // when the terminal was last brought up to date
  bool started = false;            // Start succeeded and Stop has not run
  // Questions to the terminal: each ends in DA1, which every answering terminal
  // answers last, so counting DA1 answers tells which question has its answers.
  int questionsAsked = 0;
  int questionsAnswered = 0;
  std::size_t repliesSeen = 0;                        // how much of the decoder's replies has been looked at
  bool answered = false;                              // answers came since TakeAnswered
  DirectColour colourAnswer = DirectColour::Refused;  // what the terminal said of direct colour
  // Bracketed paste, where terminfo says the terminal has it (BE and BD).
  std::string pasteOn, pasteOff;
  std::string problem;                 // why Start failed
  bool held = false;                   // the graphics kit owns the screen: present nothing
  bool heldScreenLost = false;         // resumed while held: the kit's picture is to go out again
  int checksUnlooked = ChecksPerLook;  // keyboard checks answered without looking since the last look
  // The last page presented, so that a resize or a resume can draw it again.
  std::vector<std::uint8_t> cells;
  std::vector<std::uint8_t> written;
  PageView lastView;
  bool haveView = false;
  // What the previous program left on this terminal, and whether the terminal
  // has lost it since (then it is drawn where the page was never written).
  LeftScreen beneath;
  bool beneathLost = false;
  std::vector<std::uint8_t> merged;
  // The restore bytes depend on the terminal's height and on whether the cursor
  // shape was changed; they are rebuilt whenever either changes.
  int restoreRows = -1;
  int restoreStyle = -2;
  bool stopAtExit = false;  // Stop is registered with atexit (once a process)
};
TerminalState term;

void UpdateRestore() {
  std::string leave = term.pasteOff, afterSignal;
  PresenterLeave(term.presenter, leave);
  PresenterLeaveForSignal(term.presenter, afterSignal);
  TtySetRestore(leave, afterSignal);
  term.restoreRows = term.presenter.facts.rows;
  term.restoreStyle = term.presenter.cursorStyle;
}

void UpdateRestoreIfChanged() {
  if (term.presenter.facts.rows != term.restoreRows || term.presenter.cursorStyle != term.restoreStyle) UpdateRestore();
}

void KeepView(const PageView& view) {
  std::size_t cells = static_cast<std::size_t>(view.columns) * view.rows;
  term.cells.assign(view.cells, view.cells + cells * 2);
  term.lastView = view;
  term.lastView.cells = term.cells.data();
  if (view.written) {
    term.written.assign(view.written, view.written + cells);
    term.lastView.written = term.written.data();
  }
  term.haveView = true;
}

// Whether the page is the one last presented, cell for cell, cursor and border too.
bool SameAsShown(const PageView& view) {
  if (!term.haveView || term.presenter.clearFirst) return false;
  const PageView& last = term.lastView;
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
  if (view.written == nullptr || term.beneath.columns != view.columns || term.beneath.rows != view.rows) return view;
  const std::size_t cells = static_cast<std::size_t>(view.columns) * view.rows;
  term.merged.assign(view.cells, view.cells + cells * 2);
  for (std::size_t i = 0; i < cells; ++i) {
    if (view.written[i]) continue;
    term.merged[2 * i] = term.beneath.cells[2 * i];
    term.merged[2 * i + 1] = term.beneath.cells[2 * i + 1];
  }
  PageView merged = view;
  merged.cells = term.merged.data();
  merged.written = nullptr;
  return merged;
}

// That, once the terminal has lost what it showed; the page itself before.
PageView WithBeneath(const PageView& view) {
  if (term.presenter.clearFirst || term.presenter.notice) term.beneathLost = !term.beneath.cells.empty();
  return term.beneathLost ? MergeBeneath(view) : view;
}

// Leaves the last page, over what it was drawn on, for the next program.
void LeaveLastPage() {
  if (!term.haveView) return;
  LeftScreen screen;
  screen.columns = term.lastView.columns;
  screen.rows = term.lastView.rows;
  PageView whole = MergeBeneath(term.lastView);
  screen.cells.assign(whole.cells, whole.cells + static_cast<std::size_t>(whole.columns) * whole.rows * 2);
  LeaveScreen(TtyDevice(), screen);
}

void Draw(const PageView& view) {
  term.out.clear();
  PresenterRender(term.presenter, WithBeneath(view), term.out);
  TtyWrite(term.out);
  term.lastPresentMs = NowMs();
  UpdateRestoreIfChanged();
}

// A resize or a resume: take the new size and draw everything again.
bool HandleEvents() {
  bool resized = false, resumed = false;
  TtyTakeEvents(resized, resumed);
  if (!resized && !resumed) return false;
  int columns = 80, rows = 25;
  TtySize(columns, rows);
  TerminalFacts facts = term.presenter.facts;
  facts.columns = columns;
  facts.rows = rows;
  PresenterSetFacts(term.presenter, facts);
  PresenterRedraw(term.presenter);
  if (resumed) TtyWrite(term.pasteOn);                   // the stop turned it off with the other modes
  if (term.held && resumed) term.heldScreenLost = true;  // what the kit showed may be gone
  if (term.haveView && !term.held) Draw(term.lastView);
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
    DecoderFeed(term.decoder, bytes + start, i - start, NowMs());
    start = TtySuspend() ? i + 1 : i;
  }
  DecoderFeed(term.decoder, bytes + start, count - start, NowMs());
  TakeAnswers();
}

// Many terminals take direct colours though TERM and COLORTERM do not say so
// (xterm with TERM=xterm): ask, and go on in what terminfo says; the exact VGA
// colours come with the answer, however late. Through tmux, tmux answers for itself.
void AskForDirectColour() {
  ColourMode mode = term.presenter.facts.mode;
  if (mode != ColourMode::Palette256 && mode != ColourMode::Ansi16 && mode != ColourMode::Ansi8) return;
  term.colourAnswer = DirectColour::Pending;
  AskTerminal(DirectColourQuery);
}

// The answers that came with the last input: counted, and the colour answer taken.
void TakeAnswers() {
  const std::string& replies = term.decoder.replies;
  if (replies.size() == term.repliesSeen) return;
  for (auto sequence = FindReply(replies, term.repliesSeen); sequence; sequence = FindReply(replies, sequence->end)) {
    if (!sequence->complete) break;
    if (IsPrivateReply(*sequence) && sequence->final == 'c') ++term.questionsAnswered;
  }
  term.repliesSeen = replies.size();
  term.answered = true;
  if (term.questionsAnswered >= term.questionsAsked) term.decoder.repliesAwaitedUntilMs = 0;
  if (term.colourAnswer != DirectColour::Pending) return;
  term.colourAnswer = ReadDirectColourReplies(replies);
  if (term.colourAnswer != DirectColour::Confirmed) return;
  // The exact colours from now on: everything shown is drawn again in them.
  term.presenter.facts.mode = ColourMode::TrueColour;
  PresenterRedraw(term.presenter);
  if (term.haveView && !term.held) Draw(term.lastView);
}

// Paste brackets from terminfo: a paste then comes marked, never as typed keys.
void ChoosePasteModes() {
  const char* on = TerminfoString("BE");
  const char* off = TerminfoString("BD");
  term.pasteOn = on && off ? on : "";
  term.pasteOff = on && off ? off : "";
}

// The last page has not reached the terminal while the "too small" notice
// shows. It is what the program leaves behind (BILLBOARD's information screen
// is the page PIMO pauses over): wait for a size it fits in, draw it, and only
// then give the terminal back. Keys are dropped as behind the notice; Ctrl-Z
// still suspends, and Ctrl-C or a hang-up leave without it.
void ShowLastPageBeforeLeaving() {
  while (term.presenter.notice && term.haveView && !term.held) {
    std::uint8_t buffer[256];
    int n = TtyRead(buffer, sizeof(buffer), -1);
    if (n == -2) return;
    if (n == -1) {
      HandleEvents();
      continue;
    }
    for (int i = 0; i < n; ++i)
      if (buffer[i] == 3) return;
    std::size_t before = term.decoder.codes.size();
    FeedKeys(buffer, static_cast<std::size_t>(n));  // Ctrl-Z suspends; the keys go
    term.decoder.codes.resize(before);
  }
}

}  // namespace

void AskTerminal(std::string_view queries) {
  if (!term.started) return;
  TtyWrite(std::string(queries));
  ++term.questionsAsked;
  term.decoder.repliesAwaitedUntilMs = NowMs() + AnswersAwaitedMs;
}

int QuestionsAsked() { return term.questionsAsked; }
int QuestionsAnswered() { return term.questionsAnswered; }
const std::string& Answers() { return term.decoder.replies; }

bool TakeAnswered() {
  bool answered = term.answered;
  term.answered = false;
  return answered;
}

bool Start() {
  if (term.started) return true;
  term.problem = TerminalTypeProblem();
  if (!term.problem.empty()) return false;
  if (!TtyOpen()) {
    term.problem = "This program runs in a terminal: start it from a terminal window.";
    return false;
  }
  term.started = true;
  int columns = 80, rows = 25;
  TtySize(columns, rows);
  term.presenter = Presenter{};
  term.presenter.facts = ReadFacts(columns, rows);
  term.decoder = KeyDecoder{};
  term.decoder.strings = TerminfoKeys();
  const LocaleCharset& charset = UserCharset();
  term.decoder.singleByte = charset.kind == CharsetKind::SingleByte;
  term.decoder.codeOfHighByte = charset.codeOfTypedByte;
  term.beneath = TakeLeftScreen(TtyDevice());
  term.beneathLost = false;
  term.questionsAsked = term.questionsAnswered = 0;
  term.repliesSeen = 0;
  term.answered = false;
  term.colourAnswer = DirectColour::Refused;
  ChoosePasteModes();
  TtyWrite(term.pasteOn);
  AskForDirectColour();
  UpdateRestore();
  if (!term.stopAtExit) {
    term.stopAtExit = true;
    std::atexit(Stop);
  }
  return true;
}

const std::string& StartProblem() { return term.problem; }

int Descriptor() { return term.started ? TtyDescriptor() : -1; }

void Write(std::string_view bytes) {
  if (term.started) TtyWrite(std::string(bytes));
}

void TakeInput(const std::uint8_t* bytes, std::size_t count) {
  if (term.started) FeedKeys(bytes, count);
}

void ReadInput(int timeoutMs) {
  if (!term.started) return;
  std::uint8_t buffer[4096];
  int n = TtyRead(buffer, sizeof(buffer), timeoutMs);
  if (n > 0) FeedKeys(buffer, static_cast<std::size_t>(n));
}

void Stop() {
  if (!term.started) return;
  ShowLastPageBeforeLeaving();
  LeaveLastPage();
  term.started = false;
  UpdateRestore();
  TtyClose();
}

bool HasColour() {
  if (term.started) return term.presenter.facts.mode != ColourMode::Monochrome;
  return ReadFacts(80, 25).mode != ColourMode::Monochrome;
}

void Present(const PageView& page) {
  if (!term.started || term.held || page.cells == nullptr) return;
  HandleEvents();
  if (SameAsShown(page)) {
    term.lastPresentMs = NowMs();  // the terminal is up to date as of now
    return;
  }
  KeepView(page);
  Draw(term.lastView);
}

void PresentIfDue(const PageView& page) {
  if (!term.started || term.held) return;
  if (NowMs() - term.lastPresentMs >= PresentEveryMs) Present(page);
}

int ReadKey(int timeoutMs, bool stopOnAnswer) {
  if (!term.started) return -1;
  if (timeoutMs == 0 && term.decoder.codes.empty() && term.decoder.pending.empty() &&
      ++term.checksUnlooked < ChecksPerLook)
    return -1;
  std::int64_t deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  std::uint8_t buffer[4096];
  for (;;) {
    int code = 0;
    if (DecoderTake(term.decoder, code)) return code;
    if (HandleEvents() && term.held) return -1;
    if (stopOnAnswer && term.answered) return -1;
    std::int64_t now = NowMs();
    int wait = deadline < 0 ? -1 : static_cast<int>(deadline > now ? deadline - now : 0);
    int decide = DecoderWaitMs(term.decoder, now);
    if (decide >= 0 && (wait < 0 || decide < wait)) wait = decide;
    int n = TtyRead(buffer, sizeof(buffer), wait);
    if (n > 0 && term.presenter.notice && !term.held) {
      // Typed behind the "too small" notice: the user cannot see what the keys
      // would do, so they are dropped, never kept for later; the terminal's
      // answers among them still count. An image shown over the page (the
      // title) takes its keys as they come.
      std::size_t before = term.decoder.codes.size();
      FeedKeys(buffer, static_cast<std::size_t>(n));
      term.decoder.codes.resize(before);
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
      DecoderExpire(term.decoder, NowMs());
      TakeAnswers();
      if (DecoderTake(term.decoder, code)) return code;
      if (timeoutMs == 0) term.checksUnlooked = 0;
      if (deadline >= 0 && NowMs() >= deadline) return -1;
    }
  }
}

bool TakeHeldScreenLost() {
  bool lost = term.heldScreenLost;
  term.heldScreenLost = false;
  return lost;
}

void HoldPresentation(bool held) {
  // Given back, the screen holds whatever the kit left: draw it all anew.
  if (term.held && !held) PresenterRedraw(term.presenter);
  term.held = held;
}

std::string BackgroundRendition(int colour) {
  std::string out;
  AppendPenChange(out, nullptr, BorderPen(static_cast<std::uint8_t>(colour), term.presenter.facts.mode),
                  term.presenter.facts.mode);
  return out;
}

void Bell() {
  if (term.started) TtyWrite("\a");
}

}  // namespace terminal
