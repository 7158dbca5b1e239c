// Reply extraction for terminal queries.
#include "platform/terminal/replies.h"

#include <vector>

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

const char DirectColourQuery[] = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[c";

namespace {

// Where the control string (DCS "Esc P" or APC "Esc _") at `at` ends, just past
// its ST, or npos while incomplete.
std::size_t StringEnd(std::string_view input, std::size_t at) {
  std::size_t st = input.find("\x1b\\", at + 2);
  return st == std::string_view::npos ? st : st + 2;
}

bool IsControlString(std::string_view input, std::size_t at) {
  return input.compare(at, 2, "\x1bP") == 0 || input.compare(at, 2, "\x1b_") == 0;
}

// Where the reply "Esc [ ? ... final" at `at` ends (no key starts so), or npos
// when `at` holds none; `final` 0 takes any final byte.
std::size_t PrivateReplyEnd(std::string_view input, std::size_t at, char final) {
  if (input.compare(at, 3, "\x1b[?") != 0) return std::string_view::npos;
  std::size_t end = at + 3;
  while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) ++end;
  if (end >= input.size() || input[end] < 0x40 || input[end] > 0x7E) return std::string_view::npos;
  return final == 0 || input[end] == final ? end + 1 : std::string_view::npos;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    std::size_t to = text.find(separator, from);
    parts.push_back(text.substr(from, to == std::string_view::npos ? to : to - from));
    if (to == std::string_view::npos) return parts;
    from = to + 1;
  }
}

// The rendition "0;48;2;1;2;3" or "0;48:2::1:2:3" holds the background 1,2,3 in direct colour.
bool HoldsTheColour(std::string_view rendition) {
  std::vector<std::string_view> params = Split(rendition, ';');
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].find(':') != std::string_view::npos) {
      std::vector<std::string_view> sub = Split(params[i], ':');
      if (sub.size() >= 5 && sub[0] == "48" && sub[1] == "2" && sub[sub.size() - 3] == "1" &&
          sub[sub.size() - 2] == "2" && sub[sub.size() - 1] == "3" && sub.size() <= 6)
        return true;
    } else if (params[i] == "48" && i + 4 < params.size() && params[i + 1] == "2" && params[i + 2] == "1" &&
               params[i + 3] == "2" && params[i + 4] == "3") {
      return true;
    }
  }
  return false;
}

}  // namespace

DirectColour ReadDirectColourReplies(std::string_view input) {
  for (std::size_t at = input.find('\x1b'); at != std::string_view::npos; at = input.find('\x1b', at + 1)) {
    if (IsControlString(input, at)) {
      std::size_t end = StringEnd(input, at);
      if (end == std::string_view::npos) return DirectColour::Pending;
      std::string_view body = input.substr(at + 2, end - 2 - (at + 2));
      // "1$r" + the rendition + "m": the request was valid.
      if (body.size() > 4 && body.substr(0, 3) == "1$r" && body.back() == 'm' &&
          HoldsTheColour(body.substr(3, body.size() - 4)))
        return DirectColour::Confirmed;
      at = end - 1;
    } else if (PrivateReplyEnd(input, at, 'c') != std::string_view::npos) {
      return DirectColour::Refused;
    }
  }
  return DirectColour::Pending;
}

void RemoveQueryReplies(std::string& input) {
  for (std::size_t at = input.find('\x1b'); at != std::string::npos; at = input.find('\x1b', at)) {
    std::size_t end = IsControlString(input, at) ? StringEnd(input, at) : PrivateReplyEnd(input, at, 0);
    if (end == std::string::npos) {
      ++at;
      continue;
    }
    input.erase(at, end - at);
  }
}

}  // namespace terminal
