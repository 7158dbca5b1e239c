// terminfo through libtinfo.
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace terminal {
namespace {
// What setupterm made of the terminal, asked for once.
struct TerminfoState {
  bool tried = false;   // setupterm has been called
  bool loaded = false;  // and found an entry for the terminal
};
TerminfoState info;
}  // namespace

bool TerminfoLoad(int fd) {
  if (!info.tried) {
    info.tried = true;
    int error = 0;
    info.loaded = setupterm(nullptr, fd, &error) == OK;
  }
  return info.loaded;
}

int TerminfoNumber(const char* name) {
  if (!info.loaded) return -1;
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return info.loaded && tigetflag(const_cast<char*>(name)) > 0; }

const char* TerminfoString(const char* name) {
  if (!info.loaded) return nullptr;
  const char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

}  // namespace terminal
