// The headless console's side of screen/test_seam.h: the key script, the
// virtual clock, the bells and the frame watcher. Only the tests' form of the
// layer has it (key_script.cpp); the console calls it in branches that the
// programs' form discards.
#pragma once
#include <cstdint>

namespace screen::test_seam {

// The next key of the script, after the frame watcher has seen the page; with
// the script empty, prints the page and throws KeysExhausted.
std::uint8_t NextScriptKey();
bool ScriptKeyWaiting();
// A wait without a terminal: the frame watcher sees the page and the clock moves on.
void NoteWait(int milliseconds);
void NoteBell();
// An empty script, the clock at 0, no bells.
void ResetScript();

}  // namespace screen::test_seam
