// Writing a file the user asked for without ever overwriting one: the bytes go
// to a hidden temporary beside it, are flushed, and are linked to the name (or
// to the first free STEM-2.EXT, STEM-3.EXT, ...). A kill at any moment leaves
// no part file under a name the user sees. The file is its owner's alone.
#pragma once
#include <string>
#include <string_view>

namespace clienttool {

// False with errno when nothing could be written; written is the name taken.
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& written);

}  // namespace clienttool
