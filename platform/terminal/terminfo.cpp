// terminfo through libtinfo.
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace terminal {
namespace {
bool gTried = false;
bool gLoaded = false;
}  // namespace

bool TerminfoLoad(int fd) {
  if (!gTried) {
    gTried = true;
    int error = 0;
    gLoaded = setupterm(nullptr, fd, &error) == OK;
  }
  return gLoaded;
}

int TerminfoNumber(const char* name) {
  if (!gLoaded) return -1;
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return gLoaded && tigetflag(const_cast<char*>(name)) > 0; }

const char* TerminfoString(const char* name) {
  if (!gLoaded) return nullptr;
  const char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

}  // namespace terminal
