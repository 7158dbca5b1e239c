// Reply parsing. Terminals answer with CSI sequences (DA1 "ESC [ ? P ; ... c",
// XTSMGRAPHICS "ESC [ ? item ; status ; values S") and the kitty protocol with
// an APC string "ESC _ G i=31;OK ESC \". Parameters are read as numbers: a
// substring search would find the 4 of "64" or "24".
#include "platform/graphics/replies.h"

#include <algorithm>
#include <optional>

namespace graphics {
namespace {

constexpr char Esc = '\x1b';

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
    if (!params.empty() && params.back() == ';' && !replies.attributes.empty())
      replies.attributes.pop_back();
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
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != Esc || i + 1 >= bytes.size()) {
      ++i;
      continue;
    }
    char kind = bytes[i + 1];
    if (kind == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
      std::size_t paramsEnd = j;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
      if (j >= bytes.size()) break;  // cut off: wait for more
      if (bytes[j] >= 0x40 && bytes[j] <= 0x7E && paramsEnd == j)
        TakeCsi(bytes.substr(i + 2, paramsEnd - i - 2), bytes[j], replies);
      i = j + 1;
    } else if (kind == '_') {
      std::size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) break;
      TakeApc(bytes.substr(i + 2, end - i - 2), replies);
      i = end + 2;
    } else {
      i += 1;
    }
  }
  return replies;
}

bool HasSixelAttribute(const TerminalReplies& replies) {
  return std::find(replies.attributes.begin(), replies.attributes.end(), 4) != replies.attributes.end();
}

}  // namespace graphics
