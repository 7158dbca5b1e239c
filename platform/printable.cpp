// Escaping for terminals and shells.
#include "platform/printable.h"

namespace printable {

std::string Escape(std::string_view text) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Unsigned, so that bytes from 128 up do not compare as negative and get escaped; they pass
    // through unchanged. Byte 27 becomes \x1B.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += "\\x";
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string ShellWord(std::string_view path) {
  // An empty path needs quotes, or the shell would see no word.
  bool plain = !path.empty();
  for (char c : path) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
    if (!safe) plain = false;
  }
  if (plain) return std::string(path);
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return Escape(quoted + "'");
}

}  // namespace printable
