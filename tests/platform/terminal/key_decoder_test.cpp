// The key decoder against a table of byte streams as terminals send them,
// with their timing, and with every read split at every place.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/locale_charset.h"

namespace {

using terminal::KeyDecoder;

// Bytes arriving `afterMs` after the previous chunk.
struct Chunk {
  int afterMs;
  std::string bytes;
};

std::vector<int> Decode(KeyDecoder decoder, const std::vector<Chunk>& chunks) {
  std::int64_t now = 1000;
  std::vector<int> codes;
  for (const Chunk& chunk : chunks) {
    now += chunk.afterMs;
    terminal::DecoderExpire(decoder, now);
    terminal::DecoderFeed(decoder, reinterpret_cast<const std::uint8_t*>(chunk.bytes.data()), chunk.bytes.size(), now);
  }
  terminal::DecoderExpire(decoder, now + 1000);
  int code = 0;
  while (terminal::DecoderTake(decoder, code)) codes.push_back(code);
  return codes;
}

std::vector<int> Decode(const std::vector<Chunk>& chunks) { return Decode(KeyDecoder{}, chunks); }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<int> codes;
};

// One key per stream, complete in one read.
const std::vector<Case> Keys = {
    {"Up CSI", "\x1b[A", {0, 72}},
    {"Down CSI", "\x1b[B", {0, 80}},
    {"Right CSI", "\x1b[C", {0, 77}},
    {"Left CSI", "\x1b[D", {0, 75}},
    {"Up SS3", "\x1bOA", {0, 72}},
    {"Left SS3", "\x1bOD", {0, 75}},
    {"Home xterm", "\x1b[H", {0, 71}},
    {"End xterm", "\x1b[F", {0, 79}},
    {"Home SS3", "\x1bOH", {0, 71}},
    {"End SS3", "\x1bOF", {0, 79}},
    {"Home VT220", "\x1b[1~", {0, 71}},
    {"End VT220", "\x1b[4~", {0, 79}},
    {"Home rxvt", "\x1b[7~", {0, 71}},
    {"End rxvt", "\x1b[8~", {0, 79}},
    {"Ins", "\x1b[2~", {0, 82}},
    {"Del", "\x1b[3~", {0, 83}},
    {"PgUp", "\x1b[5~", {0, 73}},
    {"PgDn", "\x1b[6~", {0, 81}},
    {"F1 SS3", "\x1bOP", {0, 59}},
    {"F4 SS3", "\x1bOS", {0, 62}},
    {"F1 VT220", "\x1b[11~", {0, 59}},
    {"F1 Linux", "\x1b[[A", {0, 59}},
    {"F5 Linux", "\x1b[[E", {0, 63}},
    {"F5", "\x1b[15~", {0, 63}},
    {"F6", "\x1b[17~", {0, 64}},
    {"F10", "\x1b[21~", {0, 68}},
    {"F11", "\x1b[23~", {0, 133}},
    {"F12", "\x1b[24~", {0, 134}},
    {"Ctrl+Up", "\x1b[1;5A", {0, 141}},
    {"Alt+Up", "\x1b[1;3A", {0, 152}},
    {"Shift+Up", "\x1b[1;2A", {0, 72}},
    {"Ctrl+Left", "\x1b[1;5D", {0, 115}},
    {"Ctrl+Right", "\x1b[1;5C", {0, 116}},
    {"Ctrl+Home", "\x1b[1;5H", {0, 119}},
    {"Ctrl+End", "\x1b[1;5F", {0, 117}},
    {"Ctrl+PgUp", "\x1b[5;5~", {0, 132}},
    {"Ctrl+PgDn", "\x1b[6;5~", {0, 118}},
    {"Shift+F1", "\x1b[1;2P", {0, 84}},
    {"Ctrl+F5", "\x1b[15;5~", {0, 98}},
    {"Alt+F10", "\x1b[21;3~", {0, 113}},
    {"Shift+F12", "\x1b[24;2~", {0, 136}},
    {"Ctrl+Up old xterm", "\x1bO5A", {0, 141}},
    {"Ctrl+PgUp rxvt", "\x1b[5^", {0, 132}},
    {"Shift+Ins rxvt", "\x1b[2$", {0, 82}},
    {"Ctrl+Up rxvt", "\x1bOa", {0, 141}},
    {"Shift+Up rxvt", "\x1b[a", {0, 72}},
    {"Alt+Up rxvt", "\x1b\x1b[A", {0, 152}},
    {"Shift+Tab", "\x1b[Z", {0, 15}},
    {"Alt+n", "\x1bn", {0, 49}},
    {"Alt+N", "\x1bN", {0, 49}},
    {"Alt+q", "\x1bq", {0, 16}},
    {"Alt+m", "\x1bm", {0, 50}},
    {"Alt+1",
     "\x1b"
     "1",
     {0, 120}},
    {"Alt+0",
     "\x1b"
     "0",
     {0, 129}},
    {"Alt+Backspace", "\x1b\x7f", {0, 14}},
    {"Keypad Enter", "\x1bOM", {13}},
    {"Backspace DEL", "\x7f", {8}},
    {"Backspace Ctrl-H", "\x08", {8}},
    {"Enter", "\r", {13}},
    {"Tab", "\t", {9}},
    {"Ctrl-A", "\x01", {1}},
    {"Ctrl-C", "\x03", {3}},
    {"Ctrl-Z", "\x1a", {26}},
    {"Ctrl-Space", std::string(1, '\0'), {0, 3}},
    {"e acute", "\xc3\xa9", {130}},
    {"full block", "\xe2\x96\x88", {219}},
    {"box corner", "\xe2\x95\x94", {201}},
    {"euro dropped", "\xe2\x82\xac", {}},
    {"emoji dropped", "\xf0\x9f\x98\x80", {}},
    {"invalid byte dropped",
     "\xff"
     "a",
     {'a'}},
    {"Esc then dot", "\x1b.", {27, '.'}},
    {"several keys", "ab\x1b[Ac", {'a', 'b', 0, 72, 'c'}},
    {"unknown sequence dropped", "\x1b[99~x", {'x'}},
    // Alt+[ and Alt+Shift+O before a key that completes no function key.
    {"Alt+[ then Enter", "\x1b[\r", {0, 26, 13}},
    {"Alt+[ then x", "\x1b[x", {0, 26, 'x'}},
    {"Alt+Shift+O then e", "\x1bOe", {0, 24, 'e'}},
    {"Alt+Shift+O then Esc", "\x1bO\x1b", {0, 24, 27}},
    {"Alt+[ then Up", "\x1b[\x1b[A", {0, 26, 0, 72}},
    {"a cut sequence keeps its control", "\x1b[1\r", {13}},
    // Pastes: their characters marked, their control characters (line ends, Esc) dropped.
    {"paste",
     "\x1b[200~ab\r\nc\x1b[201~d",
     {'a' | terminal::Pasted, 'b' | terminal::Pasted, 'c' | terminal::Pasted, 'd'}},
    {"paste of UTF-8 and Esc", "\x1b[200~\xc3\xa9\x1bx\x1b[201~", {130 | terminal::Pasted, 'x' | terminal::Pasted}},
    {"paste of what looks like keys",
     "\x1b[200~\x1b[A1\x1b[201~\x1b[A",
     {'[' | terminal::Pasted, 'A' | terminal::Pasted, '1' | terminal::Pasted, 0, 72}},
    // Answers to queries that stopped waiting: no keys, and the keys after them stay.
    {"graphics reply dropped", "\x1b_Gi=31;OK\x1b\\", {}},
    {"graphics error reply dropped", "\x1b_Gi=31;ENOENT:no such image\x1b\\x", {'x'}},
    {"DCS reply dropped", "\x1bP1$r0;48:2::1:2:3m\x1b\\", {}},
    {"DCS reply then DA1 dropped", "\x1bP0$r\x1b\\\x1b[?62;4cq", {'q'}},
    {"Alt+P then Up", "\x1bP\x1b[A", {0, 25, 0, 72}},
    {"Esc, '_' then Up", "\x1b_\x1b[A", {27, '_', 0, 72}},
    {"Alt+P then Alt+n", "\x1bPa\x1bn", {0, 25, 'a', 0, 49}},
};

TEST(KeyDecoder, EveryKeyInOneRead) {
  for (const Case& c : Keys) EXPECT_EQ(Decode({{0, c.bytes}}), c.codes) << c.what;
}

TEST(KeyDecoder, ReadsSplitAnywhereGiveTheSameKeys) {
  for (const Case& c : Keys) {
    for (std::size_t at = 1; at < c.bytes.size(); ++at)
      EXPECT_EQ(Decode({{0, c.bytes.substr(0, at)}, {5, c.bytes.substr(at)}}), c.codes) << c.what << " at " << at;
    std::vector<Chunk> bytewise;
    for (char b : c.bytes) bytewise.push_back({10, std::string(1, b)});
    EXPECT_EQ(Decode(bytewise), c.codes) << c.what << " byte by byte";
  }
}

TEST(KeyDecoder, TimingDecidesAboutEsc) {
  const std::vector<std::pair<std::vector<Chunk>, std::vector<int>>> cases = {
      {{{0, "\x1b"}}, {27}},
      {{{0, "\x1b"}, {40, "[A"}}, {27, '[', 'A'}},  // late bytes are keys of their own
      {{{0, "\x1b"}, {40, "n"}}, {27, 'n'}},
      {{{0, "\x1b"}, {40, "\x1b"}}, {27, 27}},
      {{{0, "\x1b\x1b"}}, {27, 27}},
      // Alt+[ and Alt+Shift+O when nothing completes a sequence in time, as on the PC.
      {{{0, "\x1b["}, {400, "A"}}, {0, 26, 'A'}},
      {{{0, "\x1bO"}, {400, "x"}}, {0, 24, 'x'}},
      {{{0, "\x1bO"}}, {0, 24}},
      {{{0, "\x1b["}}, {0, 26}},
      {{{0, "\x1b[1;5"}, {400, "A"}}, {0, 26, '1', ';', '5', 'A'}},
      {{{0, "\x1b[1;5"}, {100, "A"}}, {0, 141}},  // a started sequence waits longer
      {{{0, "\xc3"}, {400, "a"}}, {'a'}},         // a cut UTF-8 character is dropped
      // What only looked like the start of a reply string is the keys typed.
      {{{0, "\x1bP"}}, {0, 25}},
      {{{0, "\x1b_"}}, {27, '_'}},
      {{{0, "\x1bPab"}}, {0, 25, 'a', 'b'}},
      {{{0, "\x1bP"}, {100, "a"}, {100, "b"}}, {0, 25, 'a', 'b'}},
      {{{0, "\x1bP"}, {400, "\x1b\\"}}, {0, 25, 27, '\\'}},
  };
  for (const auto& [chunks, codes] : cases) EXPECT_EQ(Decode(chunks), codes) << chunks[0].bytes;
}

// A paste whose end marker never comes ends once the input pauses: later keys are typed.
TEST(KeyDecoder, APasteWithoutItsEndEndsAtAPause) {
  EXPECT_EQ(Decode({{0, "\x1b[200~ab"}, {terminal::PasteIdleMs + 10, "c"}}),
            (std::vector<int>{'a' | terminal::Pasted, 'b' | terminal::Pasted, 'c'}));
}

// The terminal's answers, split by a slow link well past a key's time, are
// set aside whole and give no key; while answers are owed even their first
// bytes wait. What does not go on as an answer would is keys.
TEST(KeyDecoder, AnswersSplitByASlowLinkStayAnswers) {
  const std::string decrqss = "\x1bP1$r0;48;2;1;2;3m\x1b\\";
  const std::string da1 = "\x1b[?62;4c";
  KeyDecoder owed;
  owed.repliesAwaitedUntilMs = 1 << 30;
  struct {
    KeyDecoder decoder;
    std::vector<Chunk> chunks;
    std::vector<int> codes;
    std::string replies;
  } cases[] = {
      {KeyDecoder{}, {{0, "\x1bP1$r0;48"}, {300, ";2;1;2;3m\x1b\\"}}, {}, decrqss},
      {KeyDecoder{}, {{0, "\x1b[?6"}, {300, "2;4cq"}}, {'q'}, da1},
      {owed, {{0, "\x1b"}, {300, decrqss.substr(1)}}, {}, decrqss},
      {owed, {{0, "\x1bP"}, {300, decrqss.substr(2)}}, {}, decrqss},
      {owed, {{0, "\x1b["}, {300, da1.substr(2)}}, {}, da1},
      {owed, {{0, "\x1b"}, {100, "a"}}, {27, 'a'}, ""},
      {owed, {{0, "\x1b["}, {300, "A"}}, {0, 26, 'A'}, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Decode(c.decoder, c.chunks), c.codes) << c.chunks[0].bytes;
    KeyDecoder d = c.decoder;
    std::int64_t now = 1000;
    for (const Chunk& chunk : c.chunks) {
      now += chunk.afterMs;
      terminal::DecoderExpire(d, now);
      terminal::DecoderFeed(d, reinterpret_cast<const std::uint8_t*>(chunk.bytes.data()), chunk.bytes.size(), now);
    }
    EXPECT_EQ(d.replies, c.replies) << c.chunks[0].bytes;
  }
}

TEST(KeyDecoder, LoneEscIsDueAfterItsShortWait) {
  KeyDecoder d;
  const std::uint8_t esc = 0x1b;
  terminal::DecoderFeed(d, &esc, 1, 0);
  EXPECT_EQ(terminal::DecoderWaitMs(d, 0), terminal::LoneEscMs);
  EXPECT_LE(terminal::LoneEscMs, 25);
  terminal::DecoderExpire(d, 10);
  int code = 0;
  EXPECT_FALSE(terminal::DecoderTake(d, code));
  terminal::DecoderExpire(d, terminal::LoneEscMs);
  ASSERT_TRUE(terminal::DecoderTake(d, code));
  EXPECT_EQ(code, 27);
  EXPECT_EQ(terminal::DecoderWaitMs(d, 100), -1);
}

TEST(KeyDecoder, TerminalKeyStringsComeFirst) {
  KeyDecoder d;
  d.strings = {{"\x1b[192z", {0, 68}}, {"\x1bOw", {0, 79}}};
  EXPECT_EQ(Decode(d, {{0, "\x1b[192z"}}), (std::vector<int>{0, 68}));
  EXPECT_EQ(Decode(d, {{0, "\x1b[19"}, {5, "2z"}}), (std::vector<int>{0, 68}));
  EXPECT_EQ(Decode(d, {{0, "\x1bOw"}}), (std::vector<int>{0, 79}));
  EXPECT_EQ(Decode(d, {{0, "\x1b[A"}}), (std::vector<int>{0, 72}));
}

// A terminal in a single-byte locale (ISO-8859-1 here) types é as the byte
// 0xE9: each high byte is its own character, the code page 437 code that its
// UTF-8 form gives, or nothing; never the start of a UTF-8 sequence that
// swallows the bytes after it. In a paste too, and at the end of a read.
TEST(KeyDecoder, SingleByteLocalesTypeEachHighByteAsItsCharacter) {
  KeyDecoder latin1;
  latin1.singleByte = true;
  latin1.codeOfHighByte = terminal::SingleByteCharset("ISO-8859-1").codeOfTypedByte;
  constexpr int P = terminal::Pasted;
  const std::vector<Case> cases = {
      {"letters",
       "Ren\xE9"
       "e",
       {'R', 'e', 'n', 0x82, 'e'}},
      {"as UTF-8 would give them", "\xE9\xB5\xF1", {0x82, 0xE6, 0xA4}},
      {"none in code page 437, or a C1 control: dropped",
       "a\xA4\x85\x9B"
       "A",
       {'a', 'A'}},
      {"after Esc", "\x1b\xE9", {27, 0x82}},
      {"pasted", "\x1b[200~\xE9t\xE9\xA4\x1b[201~", {0x82 | P, 't' | P, 0x82 | P}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(latin1, {{0, c.bytes}}), c.codes) << c.what;
    std::vector<Chunk> bytewise;
    for (char b : c.bytes) bytewise.push_back({1, std::string(1, b)});
    EXPECT_EQ(Decode(latin1, bytewise), c.codes) << c.what << " byte by byte";
  }
  KeyDecoder d = latin1;
  const std::string e = "\xE9";
  terminal::DecoderFeed(d, reinterpret_cast<const std::uint8_t*>(e.data()), 1, 0);
  int code = 0;
  ASSERT_TRUE(terminal::DecoderTake(d, code)) << "a high byte at the end of a read waits for nothing";
  EXPECT_EQ(code, 0x82);
}

}  // namespace
