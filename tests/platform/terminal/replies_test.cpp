// Replies to terminal queries are taken out of the input; keys around them stay.
#include "tests/support/terminal_query.h"

#include <gtest/gtest.h>

namespace {

TEST(Replies, TakenOutOfTheInputWithTheKeysLeft) {
  struct Case {
    std::string input;
    char final;
    bool found;
    std::string reply, left;
    bool waiting;
  };
  const Case cases[] = {
      {"\x1b[24;80R", 'R', true, "24;80", "", false},
      {"ab\x1b[A\x1b[3;1Rc", 'R', true, "3;1", "ab\x1b[Ac", false},  // keys before and after stay
      {"\x1b[?62;4c", 'c', true, "?62;4", "", false},
      {"\x1b[4;400;640t", 't', true, "4;400;640", "", false},
      {"\x1b[24;8", 'R', false, "", "\x1b[24;8", true},  // not complete yet
      {"x\x1b", 'R', false, "", "x\x1b", true},
      {"\x1b[A", 'R', false, "", "\x1b[A", false},  // a key, not a reply
  };
  for (const Case& c : cases) {
    std::string input = c.input, reply;
    bool waiting = false;
    EXPECT_EQ(terminal_query::ExtractReply(input, c.final, reply, waiting), c.found) << c.input;
    EXPECT_EQ(reply, c.reply) << c.input;
    EXPECT_EQ(input, c.left) << c.input;
    EXPECT_EQ(waiting, c.waiting) << c.input;
  }
}

}  // namespace
