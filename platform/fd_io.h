// Whole writes to a file descriptor: a write cut short by a signal goes on
// where it stopped, and so, when asked, does one the descriptor refuses for
// the moment (a non-blocking terminal). Safe to call from a signal handler.
#pragma once
#include <string_view>

namespace fd_io {

enum class WhenBusy { Fail, Retry };

// 0 once every byte is written, otherwise the errno of the write that failed
// (EIO for one that wrote nothing).
int WriteAll(int fd, std::string_view data, WhenBusy busy = WhenBusy::Fail);

}  // namespace fd_io
