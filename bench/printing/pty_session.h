// The real PIMO on a pseudo-terminal of 80 by 25, driven as a user types, for
// the printing benchmarks.
#pragma once
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_pty {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Session {
  int master = -1;
  pid_t pid = -1;
  std::string out;
  std::size_t seen = 0;  // where the next wait starts looking
};

// Starts argv[0] with the arguments in dir, with the environment variables added.
inline bool Start(Session& s, const std::string& dir, const std::vector<std::string>& command,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  s.pid = forkpty(&s.master, nullptr, nullptr, &ws);
  if (s.pid < 0) return false;
  if (s.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return true;
}

// Reads the program's output until it shows text (bounded); false on timeout.
inline bool WaitFor(Session& s, const std::string& text, int timeoutMs = 60000) {
  Clock::time_point t0 = Clock::now();
  for (;;) {
    std::size_t at = s.out.find(text, s.seen);
    if (at != std::string::npos) {
      s.seen = at + text.size();
      return true;
    }
    if (MsSince(t0) > timeoutMs) return false;
    pollfd p{s.master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[65536];
    ssize_t n = read(s.master, buf, sizeof buf);
    if (n <= 0) return false;
    s.out.append(buf, static_cast<std::size_t>(n));
  }
}

inline void Type(Session& s, const std::string& keys) {
  if (write(s.master, keys.data(), keys.size()) < 0) std::perror("write");
}

// Waits for the program to end, reading what it still sends; its exit status, or -1.
inline int WaitExit(Session& s) {
  for (;;) {
    int status = 0;
    pid_t done = waitpid(s.pid, &status, WNOHANG);
    if (done == s.pid) {
      close(s.master);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pollfd p{s.master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[65536];
      if (read(s.master, buf, sizeof buf) <= 0) {
        waitpid(s.pid, &status, 0);
        close(s.master);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
  }
}

inline void Stop(Session& s) {
  kill(s.pid, SIGTERM);
  int status = 0;
  waitpid(s.pid, &status, 0);
  close(s.master);
}

}  // namespace bench_pty
