// The headless console's key script and virtual clock, for the tests.
#include "screen/key_script.h"

#include <cstdio>
#include <deque>
#include <string>

#include "screen/console.h"
#include "screen/test_seam.h"

namespace screen::test_seam {
namespace {

std::deque<std::uint8_t> scriptKeys;
unsigned long clockMs = 0;
unsigned long bells = 0;
FrameWatcher frameWatcher = nullptr;

}  // namespace

std::uint8_t NextScriptKey() {
  if (frameWatcher) frameWatcher(console::CurrentPageView());
  if (scriptKeys.empty()) {
    std::string page = console::DumpPage();
    std::fprintf(stderr, "The key script ran out while the program waits for a key. The page:\n%s", page.c_str());
    throw KeysExhausted("key script exhausted");
  }
  std::uint8_t key = scriptKeys.front();
  scriptKeys.pop_front();
  return key;
}

bool ScriptKeyWaiting() { return !scriptKeys.empty(); }

void NoteWait(int milliseconds) {
  if (frameWatcher) frameWatcher(console::CurrentPageView());
  clockMs += static_cast<unsigned long>(milliseconds);
}

void NoteBell() { ++bells; }

void ResetScript() {
  scriptKeys.clear();
  clockMs = 0;
  bells = 0;
}

void Clear() { scriptKeys.clear(); }
void Type(std::string_view text) {
  for (char c : text) scriptKeys.push_back(static_cast<std::uint8_t>(c));
}
void Key(std::uint8_t code) { scriptKeys.push_back(code); }
void Extended(std::uint8_t scanCode) {
  scriptKeys.push_back(0);
  scriptKeys.push_back(scanCode);
}
std::size_t Remaining() { return scriptKeys.size(); }
unsigned long ClockMs() { return clockMs; }
unsigned long Bells() { return bells; }
void WatchFrames(FrameWatcher watcher) { frameWatcher = watcher; }

}  // namespace screen::test_seam
