// Names from outside shown on a terminal and typed back into a shell.
#include "platform/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes each string through both functions. Control bytes and DEL become a backslash, an x and
// two upper-case hex digits, while UTF-8 bytes stay as they are; the shell word is built from that
// escaped text, and empty text becomes a pair of quotes.
TEST(Printable, ControlCharactersAreEscapedAndPathsQuotedOnlyWhenTheyNeedIt) {
  struct Case {
    std::string text, escaped, shellWord;
  } cases[] = {
      {"/home/u/.local/share/pimo", "/home/u/.local/share/pimo", "/home/u/.local/share/pimo"},
      {"/home/u/my data", "/home/u/my data", "'/home/u/my data'"},
      {"/tmp/it's", "/tmp/it's", "'/tmp/it'\\''s'"},
      {"a\x1b]0;x\x07\n", "a\\x1B]0;x\\x07\\x0A", "'a\\x1B]0;x\\x07\\x0A'"},
      {"caf\xc3\xa9\x7f", "caf\xc3\xa9\\x7F", "'caf\xc3\xa9\\x7F'"},
      {"", "", "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(printable::Escape(c.text), c.escaped);
    EXPECT_EQ(printable::ShellWord(c.text), c.shellWord);
  }
}

}  // namespace
