// Turns the bytes a terminal sends for its keys into PC key codes (an extended
// key is 0 followed by its scan code). Pure: bytes and clock values go in, codes come out.
// The terminal's answers to questions are set aside whole, never taken as keys.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace terminal {

// A key string of the current terminal (from terminfo) and the PC codes it gives.
struct KeyString {
  std::string bytes;
  std::vector<int> codes;
};

// A character that came in a bracketed paste: its code plus Pasted.
constexpr int Pasted = 0x100;

struct KeyDecoder {
  std::string pending;             // bytes of a key not complete yet
  std::int64_t lastByteMs = 0;     // arrival of the newest pending byte
  std::deque<int> codes;           // decoded PC codes, oldest first (pasted ones marked)
  std::vector<KeyString> strings;  // terminal-specific strings, tried before the built-in forms
  std::string replies;             // the terminal's answers (DCS, APC, "Esc [ ?"), whole, in order
  // Until then the terminal owes answers to questions asked: the first bytes
  // of one (Esc, Esc [, Esc P, Esc _) wait for the rest as long as a piece of an answer.
  std::int64_t repliesAwaitedUntilMs = 0;
  bool inPaste = false;  // between the paste's start and end markers
  // A terminal in a locale of one byte a character: the code page 437 code
  // each byte 0x80..0xFF stands for, 0 where it has none (the byte is
  // dropped). Otherwise such bytes are read as UTF-8.
  bool singleByte = false;
  std::array<std::uint8_t, 128> codeOfHighByte{};
};

// How long a lone Esc waits for the rest of a sequence, how long a started
// sequence (Esc [ or Esc O seen) waits for its final byte, how long a piece of
// a terminal's answer waits for its rest (a slow link splits them), and how
// long a paste may pause before its end marker counts as lost.
constexpr int LoneEscMs = 25;
constexpr int SequenceMs = 150;
constexpr int ReplyPieceMs = 1500;
constexpr int PasteIdleMs = 2000;

// Adds bytes that arrived at nowMs and decodes every complete key.
void DecoderFeed(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count, std::int64_t nowMs);
// Decides what is still pending once its time is up (a lone Esc becomes 27,
// Esc with a key that began no complete sequence Alt with that key).
void DecoderExpire(KeyDecoder& decoder, std::int64_t nowMs);
// Milliseconds from nowMs until DecoderExpire can decide; -1 when nothing is pending.
int DecoderWaitMs(const KeyDecoder& decoder, std::int64_t nowMs);
// Takes the oldest decoded code; false when there is none.
bool DecoderTake(KeyDecoder& decoder, int& code);

// Key strings from the terminfo names (khome, kcuu1, kf1, ...) to their PC codes:
// each pair is a capability name and the scan code of the key.
struct KeyCapability {
  const char* name;
  int scanCode;
};
extern const KeyCapability KeyCapabilities[];
extern const std::size_t KeyCapabilityCount;

}  // namespace terminal
