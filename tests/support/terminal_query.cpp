// Terminal questions for test programs, on the terminal's reply scanner.
#include "tests/support/terminal_query.h"

#include <cstdint>

#include "platform/terminal/replies.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"

namespace terminal_query {

// Sends a request to the terminal and picks its CSI reply out of whatever else arrives. Ask
// collects bytes in one growing buffer and runs ExtractReply over it after each read, so a reply
// split over several reads is still found. On every way out, the bytes left over are handed to the
// terminal layer.
bool ExtractReply(std::string& input, char final, std::string& reply, bool& waiting) {
  waiting = false;
  for (auto sequence = terminal::FindReply(input, 0); sequence;
       sequence = terminal::FindReply(input, sequence->begin + 1)) {
    if (sequence->introducer != '[') continue;
    if (!sequence->complete) {
      waiting = true;
      return false;
    }
    if (sequence->final != final) continue;
    std::size_t at = sequence->begin;
    // Skips Esc and [ in front and the final byte behind: "Esc [ 12;40R" is 8 bytes from 0, so 5
    // bytes from 2 give "12;40".
    reply = input.substr(at + 2, sequence->end - 1 - (at + 2));
    input.erase(at, sequence->end - at);
    return true;
  }
  // A lone Esc at the end may be the first byte of a reply still on its way.
  waiting = !input.empty() && input.back() == '\x1b';
  return false;
}

bool Ask(std::string_view request, char final, int timeoutMs, std::string& reply) {
  terminal::TtyWrite(std::string(request));
  std::string input;
  std::int64_t deadline = terminal::NowMs() + timeoutMs;
  // What is not the reply (keys, the terminal's other answers) goes on to the terminal layer.
  auto passOn = [&input] { terminal::TakeInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()); };
  for (;;) {
    bool waiting = false;
    if (ExtractReply(input, final, reply, waiting)) {
      passOn();
      return true;
    }
    std::int64_t now = terminal::NowMs();
    if (now >= deadline) {
      passOn();
      return false;
    }
    std::uint8_t buffer[256];
    // The read waits only for the time left, so unrelated bytes do not extend the deadline.
    int n = terminal::TtyRead(buffer, sizeof(buffer), static_cast<int>(deadline - now));
    if (n > 0) input.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    if (n == -2) {
      passOn();
      return false;
    }
  }
}

}  // namespace terminal_query
