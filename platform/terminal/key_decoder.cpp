// Key decoder: built-in forms of xterm, VT220, rxvt, the Linux console and
// tmux/screen (CSI and SS3, with modifiers), Alt as an Esc prefix, UTF-8 input.
#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"

namespace terminal {
namespace {

constexpr unsigned char Esc = 0x1B;

// PC codes of a navigation or function key: plain, with Shift, Ctrl, Alt.
struct KeyCodes {
  int plain, shift, ctrl, alt;
};

enum Key { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
           F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab, NoKey };

constexpr KeyCodes Codes[] = {
    {71, 71, 119, 151},  {72, 72, 141, 152},  {73, 73, 132, 153},  {75, 75, 115, 155},
    {77, 77, 116, 157},  {79, 79, 117, 159},  {80, 80, 145, 160},  {81, 81, 118, 161},
    {82, 82, 146, 162},  {83, 83, 147, 163},  {59, 84, 94, 104},   {60, 85, 95, 105},
    {61, 86, 96, 106},   {62, 87, 97, 107},   {63, 88, 98, 108},   {64, 89, 99, 109},
    {65, 90, 100, 110},  {66, 91, 101, 111},  {67, 92, 102, 112},  {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140}, {15, 15, 15, 15}};

// Modifier bits as xterm numbers them in "CSI 1;m X" (m - 1).
constexpr int Shift = 1, Alt = 2, Ctrl = 4;

// "CSI n ~" (and rxvt's "CSI n $ ^ @"): the number n names the key.
Key TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: return F1;
    case 12: return F2;
    case 13: return F3;
    case 14: return F4;
    case 15: return F5;
    case 17: return F6;
    case 18: return F7;
    case 19: return F8;
    case 20: return F9;
    case 21: return F10;
    case 23: return F11;
    case 24: return F12;
    default: return NoKey;
  }
}

// The final letter of "CSI X", "CSI 1;m X" and "SS3 X".
Key LetterKey(char final) {
  switch (final) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    case 'Z': return BackTab;
    default: return NoKey;
  }
}

void PushKey(KeyDecoder& d, Key key, int modifiers) {
  if (key == NoKey) return;
  const KeyCodes& c = Codes[key];
  int code = c.plain;
  if (modifiers & Alt) code = c.alt;
  else if (modifiers & Ctrl) code = c.ctrl;
  else if (modifiers & Shift) code = c.shift;
  d.codes.push_back(0);
  d.codes.push_back(code);
}

// Scan codes of the letter keys, for Alt+letter.
constexpr int LetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The PC code of Alt with a plain key, or 0 when the PC has none.
int AltCode(unsigned char c) {
  if (c >= 'a' && c <= 'z') return LetterScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') return LetterScan[c - 'A'];
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  if (c == 127 || c == 8) return 14;
  if (c == 13) return 28;
  if (c == 9) return 165;
  return 0;
}

void PushPlain(KeyDecoder& d, unsigned char c) {
  if (c == 127) c = 8;  // Backspace arrives as DEL on most terminals
  if (c == 0) {         // Ctrl+@ (Ctrl+2) is an extended key on the PC
    d.codes.push_back(0);
    d.codes.push_back(3);
    return;
  }
  d.codes.push_back(c);
}

enum class Parse { Done, NeedMore };

// Parses "CSI params final" at s[at] (just after "Esc ["); used counts from s[0].
Parse ParseCsi(KeyDecoder& d, const std::string& s, std::size_t at, int extraModifiers, std::size_t& used) {
  if (at >= s.size()) return Parse::NeedMore;
  if (s[at] == '[') {  // Linux console F1..F5: "Esc [ [ A".."E"
    if (at + 1 >= s.size()) return Parse::NeedMore;
    char f = s[at + 1];
    if (f >= 'A' && f <= 'E') PushKey(d, static_cast<Key>(F1 + (f - 'A')), extraModifiers);
    used = at + 2;
    return Parse::Done;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  std::size_t i = at;
  for (; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 4 && params[count - 1] < 10000) params[count - 1] = params[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      count = (count == 0 ? 1 : count) + 1;
    } else if (c != '$' && c >= 0x20 && c <= 0x3F) {  // rxvt ends Shift+key with '$'
      // other parameter or intermediate bytes: read past them
    } else {
      break;
    }
  }
  if (i >= s.size()) return Parse::NeedMore;
  unsigned char final = s[i];
  used = i + 1;
  int modifiers = extraModifiers;
  if (count >= 2 && params[1] >= 2) modifiers |= (params[1] - 1);
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    if (final == '$') modifiers |= Shift;
    if (final == '^') modifiers |= Ctrl;
    if (final == '@') modifiers |= Ctrl | Shift;
    PushKey(d, TildeKey(params[0]), modifiers);
  } else if (final >= 'a' && final <= 'd') {  // rxvt Shift+arrows
    PushKey(d, LetterKey(static_cast<char>(final - 'a' + 'A')), modifiers | Shift);
  } else if (final < 0x80) {
    PushKey(d, LetterKey(static_cast<char>(final)), modifiers);
  }
  return Parse::Done;
}

// Parses "SS3 [modifier] final" at s[at] (just after "Esc O").
Parse ParseSs3(KeyDecoder& d, const std::string& s, std::size_t at, int extraModifiers, std::size_t& used) {
  std::size_t i = at;
  int modifiers = extraModifiers;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    int m = s[i] - '0';
    if (m >= 2) modifiers |= m - 1;
    ++i;
  }
  if (i >= s.size()) return Parse::NeedMore;
  char final = s[i];
  used = i + 1;
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
    PushKey(d, LetterKey(static_cast<char>(final - 'a' + 'A')), modifiers | Ctrl);
  } else if (final == 'M') {  // keypad Enter in application mode
    d.codes.push_back(13);
  } else if (final >= 'j' && final <= 'y') {  // keypad * + , - . / 0..9
    static constexpr char Keypad[] = "*+,-./0123456789";
    d.codes.push_back(Keypad[final - 'j']);
  } else {
    PushKey(d, LetterKey(final), modifiers);
  }
  return Parse::Done;
}

// A terminal-specific string that s starts with (Done) or could still become (NeedMore).
bool MatchString(KeyDecoder& d, const std::string& s, std::size_t& used, bool& partial) {
  partial = false;
  for (const KeyString& k : d.strings) {
    if (k.bytes.empty()) continue;
    if (s.size() >= k.bytes.size()) {
      if (s.compare(0, k.bytes.size(), k.bytes) == 0) {
        for (int code : k.codes) d.codes.push_back(code);
        used = k.bytes.size();
        return true;
      }
    } else if (k.bytes.compare(0, s.size(), s) == 0) {
      partial = true;
    }
  }
  return false;
}

// Decodes one UTF-8 character at the front; drops what code page 437 cannot show.
Parse ParseUtf8(KeyDecoder& d, const std::string& s, std::size_t& used) {
  unsigned char lead = s[0];
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || lead == 0xC0 || lead == 0xC1) {
    used = 1;  // a stray continuation or invalid lead byte
    return Parse::Done;
  }
  char32_t glyph = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return Parse::NeedMore;
    unsigned char c = s[i];
    if ((c & 0xC0) != 0x80) {
      used = i;  // broken sequence: drop what came so far
      return Parse::Done;
    }
    glyph = (glyph << 6) | (c & 0x3F);
  }
  used = length;
  int code = cp437::FromUnicode(glyph);
  if (code >= 128) d.codes.push_back(code);
  return Parse::Done;
}

// Esc before a key that starts nothing longer: Alt+key where it is one, else
// the Esc key, and the key after it is decoded next.
void EscThenKey(KeyDecoder& d, const std::string& s, std::size_t& used) {
  if (int alt = AltCode(static_cast<unsigned char>(s[1]))) {
    d.codes.push_back(0);
    d.codes.push_back(alt);
    used = 2;
  } else {
    d.codes.push_back(27);
    used = 1;
  }
}

// Decodes the first key of s; NeedMore when s may be the start of a longer key.
Parse ParseFront(KeyDecoder& d, const std::string& s, std::size_t& used) {
  bool partial = false;
  if (MatchString(d, s, used, partial)) return Parse::Done;
  unsigned char c = s[0];
  if (c >= 0x80) return ParseUtf8(d, s, used);
  if (c != Esc) {
    if (partial) return Parse::NeedMore;
    PushPlain(d, c);
    used = 1;
    return Parse::Done;
  }
  if (s.size() == 1) return Parse::NeedMore;
  unsigned char next = s[1];
  if (next == 'P' || next == '_') {
    // A terminal's DCS or APC answer to a query that stopped waiting for it
    // (colours, graphics): dropped whole. An Esc inside ends no such string,
    // so one there means keys: Alt+P, or Esc before '_'.
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] != Esc) continue;
      if (i + 1 >= s.size()) return Parse::NeedMore;
      if (s[i + 1] == '\\') {
        used = i + 2;
        return Parse::Done;
      }
      EscThenKey(d, s, used);
      return Parse::Done;
    }
    return Parse::NeedMore;
  }
  if (next == '[' && s.size() > 2 && s[2] == '?') {
    // "Esc [ ?" starts no key: a terminal's answer (DA1 and the like), dropped.
    std::size_t i = 3;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
    if (i >= s.size()) return Parse::NeedMore;
    used = i + 1;
    return Parse::Done;
  }
  if (next == '[') return ParseCsi(d, s, 2, 0, used);
  if (next == 'O') return ParseSs3(d, s, 2, 0, used);
  if (next == Esc) {  // rxvt sends Alt+key as Esc before the key's sequence
    if (s.size() == 2) return Parse::NeedMore;
    if (s[2] == '[') return ParseCsi(d, s, 3, Alt, used);
    if (s[2] == 'O') return ParseSs3(d, s, 3, Alt, used);
  }
  EscThenKey(d, s, used);
  return Parse::Done;
}

// Settles an incomplete key whose time is up: Esc counts as the Esc key (or
// Alt+P when a reply string it seemed to start never ended), any other
// incomplete byte is dropped, and decoding goes on after it.
void ForceFront(KeyDecoder& d) {
  const std::string& s = d.pending;
  if (static_cast<unsigned char>(s[0]) == Esc && s.size() >= 2 && (s[1] == 'P' || s[1] == '_')) {
    std::size_t used = 0;
    EscThenKey(d, s, used);
    d.pending.erase(0, used);
    return;
  }
  if (static_cast<unsigned char>(s[0]) == Esc) d.codes.push_back(27);
  d.pending.erase(0, 1);
}

void Decode(KeyDecoder& d, bool force) {
  while (!d.pending.empty()) {
    std::size_t used = 0;
    if (ParseFront(d, d.pending, used) == Parse::NeedMore) {
      if (!force) return;
      ForceFront(d);
      continue;
    }
    d.pending.erase(0, used);
  }
}

}  // namespace

const KeyCapability KeyCapabilities[] = {
    {"khome", 71}, {"kcuu1", 72}, {"kpp", 73},  {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},
    {"kcud1", 80}, {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"kf1", 59},   {"kf2", 60},
    {"kf3", 61},   {"kf4", 62},   {"kf5", 63},  {"kf6", 64},   {"kf7", 65},   {"kf8", 66},
    {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134}, {"kcbt", 15}};
const std::size_t KeyCapabilityCount = sizeof(KeyCapabilities) / sizeof(KeyCapabilities[0]);

void DecoderFeed(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count, std::int64_t nowMs) {
  if (count == 0) return;
  decoder.pending.append(reinterpret_cast<const char*>(bytes), count);
  decoder.lastByteMs = nowMs;
  Decode(decoder, false);
}

int DecoderWaitMs(const KeyDecoder& decoder, std::int64_t nowMs) {
  if (decoder.pending.empty()) return -1;
  bool loneEsc = decoder.pending == "\x1b" || decoder.pending == "\x1b\x1b";
  std::int64_t due = decoder.lastByteMs + (loneEsc ? LoneEscMs : SequenceMs);
  return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}

void DecoderExpire(KeyDecoder& decoder, std::int64_t nowMs) {
  if (decoder.pending.empty() || DecoderWaitMs(decoder, nowMs) > 0) return;
  Decode(decoder, true);
}

bool DecoderTake(KeyDecoder& decoder, int& code) {
  if (decoder.codes.empty()) return false;
  code = decoder.codes.front();
  decoder.codes.pop_front();
  return true;
}

}  // namespace terminal
