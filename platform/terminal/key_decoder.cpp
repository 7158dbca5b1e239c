// Key decoder: built-in forms of xterm, VT220, rxvt, the Linux console and
// tmux/screen (CSI and SS3, with modifiers), Alt as an Esc prefix, UTF-8 input
// or that of a single-byte character set, bracketed pastes, and the terminal's
// answers to questions set aside whole.
#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"

namespace terminal {
namespace {

constexpr unsigned char Esc = 0x1B;

// PC codes of a navigation or function key: plain, with Shift, Ctrl, Alt.
struct KeyCodes {
  int plain, shift, ctrl, alt;
};

enum Key {
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,
  NoKey
};

constexpr KeyCodes Codes[] = {{71, 71, 119, 151},   {72, 72, 141, 152},   {73, 73, 132, 153}, {75, 75, 115, 155},
                              {77, 77, 116, 157},   {79, 79, 117, 159},   {80, 80, 145, 160}, {81, 81, 118, 161},
                              {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
                              {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
                              {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
                              {133, 135, 137, 139}, {134, 136, 138, 140}, {15, 15, 15, 15}};

// Modifier bits as xterm numbers them in "CSI 1;m X" (m - 1).
constexpr int Shift = 1, Alt = 2, Ctrl = 4;

// "CSI n ~" (and rxvt's "CSI n $ ^ @"): the number n names the key.
Key TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4:
    case 8: return End;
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
  if (c == '[') return 26;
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

// "Esc [" or "Esc O" before a byte that completes no function key: Alt+[ or
// Alt+Shift+O as on the PC, and that byte is a key of its own. After a
// parameter the started sequence is dropped instead, the byte kept.
bool EndsAsAltKey(KeyDecoder& d, std::string_view s, std::size_t at, std::size_t i, int extraModifiers,
                  std::size_t& used) {
  if (i != at || extraModifiers != 0) {
    used = i;
    return true;
  }
  d.codes.push_back(0);
  d.codes.push_back(s[1] == '[' ? 26 : 24);
  used = at;
  return true;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Parses "CSI params final" at s[at] (just after "Esc ["); used counts from s[0].
Parse ParseCsi(KeyDecoder& d, std::string_view s, std::size_t at, int extraModifiers, std::size_t& used) {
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
  // A control byte ends no sequence: terminals act on it as it comes.
  if (IsControl(final) && EndsAsAltKey(d, s, at, i, extraModifiers, used)) return Parse::Done;
  used = i + 1;
  std::size_t before = d.codes.size();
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
  if (d.codes.size() == before && i == at && extraModifiers == 0) EndsAsAltKey(d, s, at, i, 0, used);
  return Parse::Done;
}

// Parses "SS3 [modifier] final" at s[at] (just after "Esc O").
Parse ParseSs3(KeyDecoder& d, std::string_view s, std::size_t at, int extraModifiers, std::size_t& used) {
  std::size_t i = at;
  int modifiers = extraModifiers;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    int m = s[i] - '0';
    if (m >= 2) modifiers |= m - 1;
    ++i;
  }
  if (i >= s.size()) return Parse::NeedMore;
  char final = s[i];
  if (IsControl(static_cast<unsigned char>(final)) && EndsAsAltKey(d, s, at, i, extraModifiers, used))
    return Parse::Done;
  used = i + 1;
  std::size_t before = d.codes.size();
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
  if (d.codes.size() == before && i == at && extraModifiers == 0) EndsAsAltKey(d, s, at, i, 0, used);
  return Parse::Done;
}

// A terminal-specific string that s starts with (Done) or could still become (NeedMore).
bool MatchString(KeyDecoder& d, std::string_view s, std::size_t& used, bool& partial) {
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
Parse ParseUtf8(KeyDecoder& d, std::string_view s, std::size_t& used) {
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

// A byte 0x80..0xFF of a single-byte character set: its character, where code page 437 has it.
void PushHighByte(KeyDecoder& d, unsigned char c, int mark) {
  if (std::uint8_t code = d.codeOfHighByte[c - 0x80]) d.codes.push_back(code | mark);
}

// Esc before a key that starts nothing longer: Alt+key where it is one, else
// the Esc key, and the key after it is decoded next.
void EscThenKey(KeyDecoder& d, std::string_view s, std::size_t& used) {
  if (int alt = AltCode(static_cast<unsigned char>(s[1]))) {
    d.codes.push_back(0);
    d.codes.push_back(alt);
    used = 2;
  } else {
    d.codes.push_back(27);
    used = 1;
  }
}

// The longest a terminal's answer string (DCS or APC) may be: a longer one
// is keys that only began like one (Alt+P and what was typed after it).
constexpr std::size_t MaxReplyString = 512;

// A control string "Esc P ... Esc \" or "Esc _ ... Esc \" at the front: a
// terminal's answer to a question (colours, graphics), kept whole with the
// replies. An Esc inside ends no such string, so one there means keys: Alt+P,
// or Esc before '_'.
Parse ParseControlString(KeyDecoder& d, std::string_view s, std::size_t& used) {
  std::size_t limit = s.size() < MaxReplyString ? s.size() : MaxReplyString;
  for (std::size_t i = 2; i < limit; ++i) {
    if (s[i] != Esc) continue;
    if (i + 1 >= s.size()) return Parse::NeedMore;
    if (s[i + 1] == '\\') {
      used = i + 2;
      d.replies.append(s.substr(0, used));
      return Parse::Done;
    }
    EscThenKey(d, s, used);
    return Parse::Done;
  }
  if (s.size() < MaxReplyString) return Parse::NeedMore;
  EscThenKey(d, s, used);
  return Parse::Done;
}

// "Esc [ ?" starts no key: a terminal's answer (DA1 and the like), kept with the replies.
Parse ParsePrivateReply(KeyDecoder& d, std::string_view s, std::size_t& used) {
  std::size_t i = 3;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
  if (i >= s.size()) return Parse::NeedMore;
  used = i + 1;
  d.replies.append(s.substr(0, used));
  return Parse::Done;
}

// Decodes the first key of s; NeedMore when s may be the start of a longer key.
Parse ParseFront(KeyDecoder& d, std::string_view s, std::size_t& used) {
  bool partial = false;
  if (MatchString(d, s, used, partial)) return Parse::Done;
  unsigned char c = s[0];
  if (c >= 0x80 && d.singleByte) {
    PushHighByte(d, c, 0);
    used = 1;
    return Parse::Done;
  }
  if (c >= 0x80) return ParseUtf8(d, s, used);
  if (c != Esc) {
    if (partial) return Parse::NeedMore;
    PushPlain(d, c);
    used = 1;
    return Parse::Done;
  }
  if (s.size() == 1) return Parse::NeedMore;
  unsigned char next = s[1];
  if (next == 'P' || next == '_') return ParseControlString(d, s, used);
  if (next == '[' && s.size() > 2 && s[2] == '?') return ParsePrivateReply(d, s, used);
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

// Settles an incomplete key whose time is up: Esc before a key that began
// nothing complete is Alt with that key where the PC has one (Alt+P, Alt+[,
// Alt+Shift+O), else the Esc key; any other incomplete byte is dropped, and
// decoding goes on after it.
void ForceFront(KeyDecoder& d, std::string_view s, std::size_t& used) {
  used = 1;
  if (static_cast<unsigned char>(s[0]) != Esc) return;
  if (s.size() >= 2) {
    EscThenKey(d, s, used);
    return;
  }
  d.codes.push_back(27);
}

constexpr std::string_view PasteStart = "\x1b[200~";
constexpr std::string_view PasteEnd = "\x1b[201~";

// A pasted character as a code marked Pasted: printable ASCII and what code
// page 437 has of the rest. Control characters (line ends, tabs, Esc) are
// dropped: a paste never presses Enter or Backspace.
void PushPasted(KeyDecoder& d, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = text[i];
    if (c < 0x80) {
      if (c >= 0x20 && c < 0x7F) d.codes.push_back(c | Pasted);
      ++i;
      continue;
    }
    if (d.singleByte) {
      PushHighByte(d, c, Pasted);
      ++i;
      continue;
    }
    std::size_t used = 1;
    std::size_t before = d.codes.size();
    if (ParseUtf8(d, text.substr(i), used) == Parse::NeedMore) used = text.size() - i;
    for (std::size_t k = before; k < d.codes.size(); ++k) d.codes[k] |= Pasted;
    i += used;
  }
}

// How many bytes at the end of s could still begin `marker` or a UTF-8 character.
std::size_t HeldTail(std::string_view s, std::string_view marker, bool utf8) {
  for (std::size_t n = marker.size() - 1; n > 0; --n)
    if (s.size() >= n && s.substr(s.size() - n) == marker.substr(0, n)) return n;
  if (!utf8) return 0;
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
    unsigned char c = s[s.size() - n];
    if ((c & 0xC0) == 0xC0) return n < (c >= 0xF0 ? 4u : c >= 0xE0 ? 3u : 2u) ? n : 0;
    if ((c & 0xC0) != 0x80) return 0;
  }
  return 0;
}

// Inside a paste: its text up to the end marker, or what has come of it.
std::size_t TakePaste(KeyDecoder& d, std::string_view s, bool force) {
  std::size_t end = s.find(PasteEnd);
  if (end != std::string_view::npos) {
    PushPasted(d, s.substr(0, end));
    d.inPaste = false;
    return end + PasteEnd.size();
  }
  std::size_t keep = force ? 0 : HeldTail(s, PasteEnd, !d.singleByte);
  PushPasted(d, s.substr(0, s.size() - keep));
  return s.size() - keep;
}

void Decode(KeyDecoder& d, bool force) {
  std::string_view all = d.pending;
  std::size_t at = 0;
  while (at < all.size()) {
    std::string_view s = all.substr(at);
    std::size_t used = 0;
    if (d.inPaste) {
      used = TakePaste(d, s, force);
      if (used == 0) break;
    } else if (s.substr(0, PasteStart.size()) == PasteStart) {
      d.inPaste = true;
      used = PasteStart.size();
    } else if (ParseFront(d, s, used) == Parse::NeedMore) {
      if (!force) break;
      ForceFront(d, s, used);
    }
    at += used;
  }
  // Erased once: typed-ahead input costs its length, not its square.
  d.pending.erase(0, at);
}

// The beginnings of the terminal's answers that no key sends: "Esc [ ?" (DA1
// and the like), a DECRQSS answer "Esc P 0 $" or "Esc P 1 $", the kitty
// graphics answer "Esc _ G".
constexpr std::string_view ReplyForms[] = {"\x1b[?", "\x1bP0$", "\x1bP1$", "\x1b_G"};

// Whether s, incomplete, may be a terminal's answer that a slow link split:
// it then waits for its rest longer than a key would. Its first bytes only
// count while the terminal still owes answers.
bool MayBeReply(const KeyDecoder& d, std::string_view s, std::int64_t nowMs) {
  for (std::string_view form : ReplyForms) {
    if (s.size() >= form.size()) {
      if (s.substr(0, form.size()) == form) return true;
    } else if (form.substr(0, s.size()) == s && nowMs < d.repliesAwaitedUntilMs) {
      return true;
    }
  }
  return false;
}

// Whether s begins as one of those answers would (as far as it goes).
bool BeginsLikeReply(std::string_view s) {
  for (std::string_view form : ReplyForms) {
    std::size_t n = s.size() < form.size() ? s.size() : form.size();
    if (s.substr(0, n) == form.substr(0, n)) return true;
  }
  return false;
}

// How long an incomplete key waits for its rest when it is no answer.
int KeyWaitMs(std::string_view pending) { return pending == "\x1b" || pending == "\x1b\x1b" ? LoneEscMs : SequenceMs; }

}  // namespace

const KeyCapability KeyCapabilities[] = {
    {"khome", 71}, {"kcuu1", 72}, {"kpp", 73}, {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},  {"kcud1", 80}, {"knp", 81},
    {"kich1", 82}, {"kdch1", 83}, {"kf1", 59}, {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
    {"kf7", 65},   {"kf8", 66},   {"kf9", 67}, {"kf10", 68},  {"kf11", 133}, {"kf12", 134}, {"kcbt", 15}};
const std::size_t KeyCapabilityCount = sizeof(KeyCapabilities) / sizeof(KeyCapabilities[0]);

void DecoderFeed(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count, std::int64_t nowMs) {
  if (count == 0) return;
  // Bytes held past a key's time only as a possible piece of an answer: when
  // the new ones do not go on as an answer would, the held ones were keys.
  if (!decoder.pending.empty() && !decoder.inPaste && nowMs - decoder.lastByteMs >= KeyWaitMs(decoder.pending)) {
    std::string joined = decoder.pending;
    joined.append(reinterpret_cast<const char*>(bytes), count < 4 ? count : 4);
    if (!BeginsLikeReply(joined)) Decode(decoder, true);
  }
  decoder.pending.append(reinterpret_cast<const char*>(bytes), count);
  decoder.lastByteMs = nowMs;
  Decode(decoder, false);
}

int DecoderWaitMs(const KeyDecoder& decoder, std::int64_t nowMs) {
  if (decoder.pending.empty() && !decoder.inPaste) return -1;
  int wait = KeyWaitMs(decoder.pending);
  if (decoder.inPaste) wait = PasteIdleMs;
  else if (MayBeReply(decoder, decoder.pending, nowMs)) wait = ReplyPieceMs;
  std::int64_t due = decoder.lastByteMs + wait;
  return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}

void DecoderExpire(KeyDecoder& decoder, std::int64_t nowMs) {
  if (DecoderWaitMs(decoder, nowMs) != 0) return;
  bool pasteIdle = decoder.inPaste;
  Decode(decoder, true);
  if (pasteIdle) decoder.inPaste = false;  // a paste whose end never came: what follows is typed
}

bool DecoderTake(KeyDecoder& decoder, int& code) {
  if (decoder.codes.empty()) return false;
  code = decoder.codes.front();
  decoder.codes.pop_front();
  return true;
}

}  // namespace terminal
