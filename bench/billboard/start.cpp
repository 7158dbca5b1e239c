// Starts a program on a pseudo-terminal that answers the probe as xterm with
// sixel does (and has a 664x524 pixel window), and reports the bytes written
// until the title's image is complete against that image's own bytes, and the time.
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

// The bytes of the first complete DCS ... ST sequence (the image), 0 until it is complete.
std::size_t FirstImageBytes(const std::string& out) {
  std::size_t start = out.find("\x1bPq");
  if (start == std::string::npos) return 0;
  std::size_t end = out.find("\x1b\\", start);
  return end == std::string::npos ? 0 : end + 2 - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 1;
  }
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
    execv(argv[1], argv + 1);
    _exit(127);
  }
  std::string out;
  double shown = -1;
  std::size_t image = 0, answered = 0;
  while (MsSince(t0) < 5000 && image == 0) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    std::size_t q = out.find("\x1b[c", answered);
    if (q != std::string::npos) {
      answered = q + 3;
      std::string reply = "\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c";
      if (write(master, reply.data(), reply.size()) < 0) break;
    }
    image = FirstImageBytes(out);
    if (image > 0) shown = MsSince(t0);
  }
  if (write(master, " ", 1) < 0) {
  }
  int status = 0;
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (image == 0) {
    std::printf("the title image never came\n");
    return 1;
  }
  std::printf("whole title %zu bytes, its image %zu bytes: ratio %.3f (goal <= 1.1)\n", out.size(), image,
              static_cast<double>(out.size()) / image);
  std::printf("ms from start to the title shown: %.1f\n", shown);
  return 0;
}
