// The write loop every descriptor write of the programs goes through.
#include "platform/fd_io.h"

#include <unistd.h>
#include <cerrno>

namespace fd_io {

int WriteAll(int fd, std::string_view data, WhenBusy busy) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && (errno == EINTR || (busy == WhenBusy::Retry && errno == EAGAIN))) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace fd_io
