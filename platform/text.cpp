// The string operations on length-limited strings.
#include "platform/text.h"

namespace strings {

Str255 IntToText(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return Str255(digits);
}

Str255 TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return Str255(text.substr(0, end));
}

Str255 PadRight(std::string_view text, std::string_view fill, int width) {
  std::string result(text);
  if (fill.empty()) fill = " ";  // an empty fill would never reach the width
  while (static_cast<int>(result.size()) < width) result += fill;
  result.resize(static_cast<std::size_t>(width < 0 ? 0 : width));
  return Str255(result);
}

}  // namespace strings
