// Whether a program a test drives (tmux, xterm, strace ...) is installed: a
// test skips rather than fails on a machine without it.
#pragma once

namespace testtools {

bool OnPath(const char* tool);

}  // namespace testtools
