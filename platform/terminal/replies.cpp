// The reply scanner and the readers of the start-up colour question.
#include "platform/terminal/replies.h"

#include <vector>

namespace terminal {

// The views in the result point into input, so they hold only while its bytes stay in place. An
// Esc before some other byte is passed over by one byte, so the second Esc of "Esc Esc [" is still
// found.
std::optional<ReplySequence> FindReply(std::string_view input, std::size_t from) {
  constexpr auto None = std::string_view::npos;
  for (std::size_t at = input.find('\x1b', from); at != None; at = input.find('\x1b', at + 1)) {
    // The byte that tells the kind has not come yet, so a lone Esc at the end gives none, not an
    // incomplete sequence.
    if (at + 1 >= input.size()) return std::nullopt;
    char introducer = input[at + 1];
    ReplySequence sequence;
    sequence.begin = at;
    sequence.introducer = introducer;
    sequence.end = input.size();
    if (introducer == '[') {
      std::size_t end = at + 2;
      while (end < input.size() && input[end] >= 0x30 && input[end] <= 0x3F) ++end;
      sequence.parameters = input.substr(at + 2, end - (at + 2));
      std::size_t intermediates = end;
      while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x2F) ++end;
      sequence.intermediates = input.substr(intermediates, end - intermediates);
      if (end >= input.size()) return sequence;
      // Taken without a range check, so this may even be the Esc of a following sequence;
      // IsPrivateReply checks the range.
      sequence.final = input[end];
      sequence.end = end + 1;
      sequence.complete = true;
      return sequence;
    }
    if (introducer == 'P' || introducer == '_') {
      std::size_t st = input.find("\x1b\\", at + 2);
      if (st == None) return sequence;
      sequence.body = input.substr(at + 2, st - (at + 2));
      sequence.end = st + 2;
      sequence.complete = true;
      return sequence;
    }
  }
  return std::nullopt;
}

bool IsPrivateReply(const ReplySequence& sequence) {
  if (!sequence.complete || sequence.introducer != '[' || !sequence.intermediates.empty()) return false;
  std::string_view params = sequence.parameters;
  if (params.empty() || params[0] != '?') return false;
  for (char c : params.substr(1))
    if (!(c >= '0' && c <= '9') && c != ';') return false;
  return sequence.final >= 0x40 && sequence.final <= 0x7E;
}

// The order matters: a reset ahead of DECRQSS would wipe the colour before it is reported, and a
// DA1 reply ahead of the rendition would be read as Refused.
const char DirectColourQuery[] = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[c";

namespace {

// Empty parts are kept: "48:2::1:2:3" gives six, the third empty.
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
      // Counted from the end, the colour is found in five parts (48:2:1:2:3) and in six, where a
      // colour space, even an empty one, stands before it.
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

// "1$r" + the rendition + "m": the DECRQSS request was valid.
bool GivesTheColourBack(std::string_view body) {
  // The size check keeps the subtraction from wrapping; "1$r0;48;2;1;2;3m" leaves "0;48;2;1;2;3".
  return body.size() > 4 && body.substr(0, 3) == "1$r" && body.back() == 'm' &&
         HoldsTheColour(body.substr(3, body.size() - 4));
}

}  // namespace

// Each call scans from the start, so input must hold all replies since the question; whichever
// deciding reply stands first settles it.
DirectColour ReadDirectColourReplies(std::string_view input) {
  for (auto sequence = FindReply(input, 0); sequence;) {
    if (sequence->introducer != '[') {
      if (!sequence->complete) return DirectColour::Pending;
      if (GivesTheColourBack(sequence->body)) return DirectColour::Confirmed;
      sequence = FindReply(input, sequence->end);
    } else if (IsPrivateReply(*sequence) && sequence->final == 'c') {
      return DirectColour::Refused;
    } else {
      // A typed "Esc [" right before a DCS reply takes that reply's Esc as its final byte; going
      // on from end would miss the reply.
      sequence = FindReply(input, sequence->begin + 1);
    }
  }
  return DirectColour::Pending;
}

}  // namespace terminal
