// Waiting for a condition instead of for a time: the condition is looked at
// often at first and less often later, until it holds or a generous bound has
// passed. The bound is there so that a fault ends the test instead of hanging
// it; a loaded machine only makes a passing wait longer, never a failure.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace testwait {

constexpr int BoundMs = 60000;

// The monotonic clock in milliseconds, a pause, and the pause between two looks
// at a condition: short at first, then longer, up to a tenth of a second.
long long NowMs();
void SleepMs(int ms);
int NextPauseMs(int previous);

// True once condition() holds; false when it still did not after boundMs.
bool Until(const std::function<bool()>& condition, int boundMs = BoundMs);
// Until the path exists.
bool ForFile(const std::string& path, int boundMs = BoundMs);
// Until the file exists and is not empty.
bool ForContent(const std::string& path, int boundMs = BoundMs);
// The child's exit code once it has ended (128 + the signal that ended it),
// killed only when it has not ended by the bound. A child whose terminal has
// closed may not have ended yet: its status comes a moment later.
int ExitCode(pid_t child, int boundMs = BoundMs);

}  // namespace testwait
