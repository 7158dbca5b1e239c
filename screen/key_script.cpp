// The headless console's key script and virtual clock, for the tests.
#include "screen/key_script.h"

#include <cstdio>
#include <deque>
#include <string>

#include "screen/console.h"
#include "screen/test_seam.h"

namespace screen::test_seam {
namespace {

struct KeyScriptState {
  std::deque<std::uint8_t> keys;        // the keys still to be read, first first
  unsigned long clockMs = 0;            // the virtual clock: the waits noted so far
  unsigned long bells = 0;              // how often the console rang
  FrameWatcher frameWatcher = nullptr;  // shown each page a key or a wait finds; kept over ResetScript
};
KeyScriptState script;

}  // namespace

std::uint8_t NextScriptKey() {
  if (script.frameWatcher) script.frameWatcher(console::CurrentPageView());
  if (script.keys.empty()) {
    std::string page = console::DumpPage();
    std::fprintf(stderr, "The key script ran out while the program waits for a key. The page:\n%s", page.c_str());
    throw KeysExhausted("key script exhausted");
  }
  std::uint8_t key = script.keys.front();
  script.keys.pop_front();
  return key;
}

bool ScriptKeyWaiting() { return !script.keys.empty(); }

void NoteWait(int milliseconds) {
  if (script.frameWatcher) script.frameWatcher(console::CurrentPageView());
  script.clockMs += static_cast<unsigned long>(milliseconds);
}

void NoteBell() { ++script.bells; }

void ResetScript() {
  FrameWatcher watcher = script.frameWatcher;
  script = KeyScriptState{};
  script.frameWatcher = watcher;
}

void Clear() { script.keys.clear(); }
void Type(std::string_view text) {
  for (char c : text) script.keys.push_back(static_cast<std::uint8_t>(c));
}
void Key(std::uint8_t code) { script.keys.push_back(code); }
void Extended(std::uint8_t scanCode) {
  script.keys.push_back(0);
  script.keys.push_back(scanCode);
}
std::size_t Remaining() { return script.keys.size(); }
unsigned long ClockMs() { return script.clockMs; }
unsigned long Bells() { return script.bells; }
void WatchFrames(FrameWatcher watcher) { script.frameWatcher = watcher; }

}  // namespace screen::test_seam
