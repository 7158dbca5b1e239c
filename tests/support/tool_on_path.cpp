// Looks a program up with the shell's command -v.
#include "tests/support/tool_on_path.h"

#include <cstdlib>
#include <string>

namespace testtools {

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace testtools
