// Starts a program on a pseudo-terminal that answers the probe as xterm with
// sixel does (and has a 664x524 pixel window), and reports how long it takes
// until the first title line and until the whole title screen are written.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Complete DCS ... ST sequences in the output so far.
int CountImages(const std::string& out) {
  int n = 0;
  for (std::size_t pos = 0; (pos = out.find("\x1bP", pos)) != std::string::npos; ++n) {
    pos = out.find("\x1b\\", pos);
    if (pos == std::string::npos) return n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s IMAGES_FOR_TITLE IMAGES_FOR_SCREEN PROGRAM\n", argv[0]);
    return 1;
  }
  int titleImages = std::atoi(argv[1]);
  int screenImages = std::atoi(argv[2]);
  winsize ws{};
  ws.ws_row = 40;
  ws.ws_col = 110;
  ws.ws_xpixel = 664;
  ws.ws_ypixel = 524;
  int master = -1;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return 1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    execv(argv[3], argv + 3);
    _exit(127);
  }
  std::string out;
  double title = -1, screen = -1;
  std::size_t answered = 0;
  while (MsSince(t0) < 5000 && screen < 0) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    std::size_t q = out.find("\x1b[c", answered);
    if (q != std::string::npos) {
      answered = q + 3;
      std::string reply = "\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c";
      if (write(master, reply.data(), reply.size()) < 0) break;
    }
    int images = CountImages(out);
    if (title < 0 && images >= titleImages) title = MsSince(t0);
    if (screen < 0 && images >= screenImages) screen = MsSince(t0);
  }
  if (write(master, " ", 1) < 0) {}
  int status = 0;
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  std::printf("bytes written until the title screen was complete: %zu\n", out.size());
  std::printf("ms to the first title line: %.1f\nms to the whole title screen: %.1f\n", title, screen);
  return title < 0 || screen < 0;
}
