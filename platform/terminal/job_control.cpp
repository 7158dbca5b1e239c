// Finds the job-control shell above the process group, by walking up the
// parents that share the group (a launcher script, sh -c) to the first one
// outside it. Written for signal handlers: no allocation, no stdio.
#include "platform/terminal/job_control.h"

#include <fcntl.h>
#include <unistd.h>

namespace terminal {
namespace {

constexpr int MaxDepth = 64;

// The parent of pid from /proc/PID/stat ("pid (comm) state ppid ..."), or -1.
pid_t ParentOf(pid_t pid) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (pid_t v = pid; v > 0 && n < 15; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  const char tail[] = "/stat";
  for (char c : tail) path[at++] = c;

  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char stat[512];
  ssize_t length = read(fd, stat, sizeof(stat) - 1);
  close(fd);
  if (length <= 0) return -1;
  // The command name may hold blanks and parentheses: the state follows the last ')'.
  ssize_t close = length - 1;
  while (close >= 0 && stat[close] != ')') --close;
  ssize_t i = close + 4;  // ") S " then the parent
  if (close < 0 || i >= length) return -1;
  pid_t parent = 0;
  for (; i < length && stat[i] >= '0' && stat[i] <= '9'; ++i) parent = parent * 10 + (stat[i] - '0');
  return parent;
}

}  // namespace

bool ShellCanResume() {
  pid_t group = getpgrp();
  pid_t session = getsid(0);
  pid_t pid = getppid();
  for (int depth = 0; depth < MaxDepth && pid > 1; ++depth) {
    pid_t parentGroup = getpgid(pid);
    if (parentGroup < 0) return false;
    if (parentGroup != group) return getsid(pid) == session;
    pid = ParentOf(pid);
  }
  return false;
}

}  // namespace terminal
