// Text from outside (a path, a name in a file) made safe to print on a terminal.
#pragma once
#include <string>
#include <string_view>

namespace printable {

// Printable characters as they are, control characters (0-31 and 127) as \xNN,
// so that a name can neither move the cursor nor send a terminal command.
std::string Escape(std::string_view text);

// A path as one word to type into a shell (quoted when it needs it), escaped
// as above, for the commands that messages suggest.
std::string ShellWord(std::string_view path);

}  // namespace printable
