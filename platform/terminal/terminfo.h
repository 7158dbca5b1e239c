// The few terminfo look-ups the terminal back end needs, kept apart because
// <term.h> defines macros (columns, lines, ...) that clash with ordinary names.
#pragma once

namespace terminal {

// Loads the entry named by TERM once; false when there is none.
bool TerminfoLoad(int fd);
// -1 when absent.
int TerminfoNumber(const char* name);
bool TerminfoFlag(const char* name);
// nullptr when absent.
const char* TerminfoString(const char* name);

}  // namespace terminal
