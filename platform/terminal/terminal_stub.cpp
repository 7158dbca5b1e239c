// Placeholder until the terminal back end lands: no terminal is available.
#include "platform/terminal/terminal.h"

namespace terminal {
bool Start() { return false; }
void Stop() {}
bool HasColour() { return true; }
void Present(const PageView&) {}
void PresentIfDue(const PageView&) {}
int ReadKey(int) { return -1; }
void Bell() {}
void HoldPresentation(bool) {}
}  // namespace terminal
