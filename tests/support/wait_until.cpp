// Condition waits with a growing pause between looks.
#include "tests/support/wait_until.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testwait {

// Polls conditions against a deadline on the monotonic clock, which setting the system time does
// not move. The file and child waits all go through Until, which looks, checks the time and then
// sleeps for a growing pause.
long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// From 2 the pauses run 3, 4, 6, 8, 11 and on to 93 and 117, then stay at 100. The added 1 keeps
// values below 4 growing, where the quarter rounds to 0.
int NextPauseMs(int previous) { return previous < 100 ? previous + previous / 4 + 1 : 100; }

bool Until(const std::function<bool()>& condition, int boundMs) {
  long long deadline = NowMs() + boundMs;
  for (int pause = 2;; pause = NextPauseMs(pause)) {
    if (condition()) return true;
    if (NowMs() > deadline) return false;
    SleepMs(pause);
  }
}

bool ForFile(const std::string& path, int boundMs) {
  return Until([&] { return access(path.c_str(), F_OK) == 0; }, boundMs);
}

bool ForContent(const std::string& path, int boundMs) {
  return Until(
      [&] {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && st.st_size > 0;
      },
      boundMs);
}

int ExitCode(pid_t child, int boundMs) {
  int status = 0;
  if (!Until([&] { return waitpid(child, &status, WNOHANG) == child; }, boundMs)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // A child killed by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testwait
