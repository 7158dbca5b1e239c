// Reply extraction for terminal queries.
#include "platform/terminal/replies.h"

namespace terminal {

bool ExtractReply(std::string& input, char final, std::string& reply, bool& waiting) {
  waiting = false;
  for (std::size_t at = input.find("\x1b["); at != std::string::npos; at = input.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3F) ++end;
    if (end >= input.size()) {
      waiting = true;
      return false;
    }
    if (input[end] != final) continue;
    reply = input.substr(at + 2, end - at - 2);
    input.erase(at, end + 1 - at);
    return true;
  }
  waiting = !input.empty() && input.back() == '\x1b';
  return false;
}

}  // namespace terminal
