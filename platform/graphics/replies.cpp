// What the probe's replies say. Terminals answer with CSI sequences (DA1
// "ESC [ ? P ; ... c", XTSMGRAPHICS "ESC [ ? item ; status ; values S") and the
// kitty protocol with an APC string "ESC _ G i=31;OK ESC \"; the terminal's
// reply scanner finds them. Parameters are read as numbers: a substring search
// would find the 4 of "64" or "24".
#include "platform/graphics/replies.h"

#include <algorithm>
#include <optional>

#include "platform/terminal/replies.h"

namespace graphics {
namespace {

// "63;1;;4" -> 63, 1, 0, 4; nothing when a parameter is not a number.
std::optional<std::vector<int>> Numbers(std::string_view params) {
  std::vector<int> out;
  int value = 0;
  bool digits = false;
  for (char ch : params) {
    if (ch == ';') {
      out.push_back(value);
      value = 0;
      digits = false;
    } else if (ch >= '0' && ch <= '9') {
      if (value < 100000) value = value * 10 + (ch - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits || !params.empty()) out.push_back(value);
  return out;
}

void TakeCsi(std::string_view params, char final, TerminalReplies& replies) {
  if (params.empty() || params[0] != '?') return;
  auto numbers = Numbers(params.substr(1));
  if (!numbers || numbers->empty()) return;
  if (final == 'c') {
    replies.primaryAttributesSeen = true;
    replies.attributes.assign(numbers->begin() + 1, numbers->end());
    // "62;" ends in an empty parameter: not an attribute.
    if (!params.empty() && params.back() == ';' && !replies.attributes.empty()) replies.attributes.pop_back();
  } else if (final == 'S' && numbers->size() >= 3 && (*numbers)[1] == 0) {
    if ((*numbers)[0] == 1) {
      replies.colourRegistersKnown = true;
      replies.colourRegisters = (*numbers)[2];
    } else if ((*numbers)[0] == 2 && numbers->size() >= 4) {
      replies.geometryWidth = (*numbers)[2];
      replies.geometryHeight = (*numbers)[3];
    }
  }
}

void TakeApc(std::string_view body, TerminalReplies& replies) {
  if (body.empty() || body[0] != 'G') return;
  std::size_t semi = body.find(';');
  if (semi == std::string_view::npos) return;
  std::string_view control = body.substr(1, semi - 1);
  std::string_view message = body.substr(semi + 1);
  bool ourId = false;
  std::size_t pos = 0;
  while (pos <= control.size()) {
    std::size_t comma = control.find(',', pos);
    std::string_view key = control.substr(pos, comma == std::string_view::npos ? comma : comma - pos);
    if (key == "i=31") ourId = true;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (ourId && message == "OK") replies.kittyGraphics = true;
}

}  // namespace

TerminalReplies ParseReplies(std::string_view bytes) {
  TerminalReplies replies;
  for (auto sequence = terminal::FindReply(bytes, 0); sequence;) {
    std::size_t next = sequence->end;
    if (sequence->introducer == 'P') {
      next = sequence->begin + 1;  // the probe asks nothing that a DCS string answers
    } else if (!sequence->complete) {
      break;  // cut off: wait for more
    } else if (sequence->introducer == '_') {
      TakeApc(sequence->body, replies);
    } else if (terminal::IsPrivateReply(*sequence)) {
      TakeCsi(sequence->parameters, sequence->final, replies);
    }
    sequence = terminal::FindReply(bytes, next);
  }
  return replies;
}

bool HasSixelAttribute(const TerminalReplies& replies) {
  return std::find(replies.attributes.begin(), replies.attributes.end(), 4) != replies.attributes.end();
}

}  // namespace graphics
