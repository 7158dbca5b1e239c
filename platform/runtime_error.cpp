// The run-time error report and the errno to DOS error number mapping.
#include "platform/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace runtime_error {
namespace {
RestoreHook restoreHook = nullptr;
}

void SetRestoreHook(RestoreHook hook) { restoreHook = hook; }

void Report(int code, std::string_view place, std::string_view reason) {
  std::string message;
  if (restoreHook) {
    restoreHook();
    // The terminal is handed back with the cursor on the page's last row, which
    // may still hold text of the last screen: the report gets the row to itself.
    if (isatty(STDERR_FILENO)) message = "\r\x1b[K";
  }
  message += "Runtime error " + std::to_string(code) + " at " + std::string(place) + "\n";
  if (!reason.empty()) message += std::string(reason) + "\n";
  // One write, so the line arrives whole even when stderr is unbuffered.
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  std::_Exit(code);
}

int FromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return PathNotFound;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return AccessDenied;
    case EBADF: return FileNotOpen;
    default: return writing ? DiskWriteError : DiskReadError;
  }
}

}  // namespace runtime_error
