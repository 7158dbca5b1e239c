// The run-time error report and the errno to DOS error number mapping.
#include "platform/runtime_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/data_dir.h"
#include "platform/printable.h"

namespace runtime_error {
namespace {

struct Cause {
  std::string name;      // the file as the program names it
  int err = 0;           // the failed call's errno; 0: no cause noted
  int code = 0;          // the DOS error number it became
  bool writing = false;  // whether the file was to be written
};

// What the report needs besides its own arguments.
struct ReportState {
  RestoreHook restoreHook = nullptr;  // hands the terminal back before the report (the console's)
  LastWords lastWords = nullptr;      // tells the rest after the report (the program's)
  Cause cause;                        // the last failed file operation, for the line after the report
};
ReportState state;

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// May the user do it? Root passes every access test, but a file without any
// write permission bit is read-only to the programs even for root.
bool MayWrite(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// What the system says went wrong, and the fix where one is plain to see.
std::string Reason(const std::string& path) {
  const std::string quoted = printable::ShellWord(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  switch (state.cause.err) {
    case EACCES:
    case EPERM:
      // The programs refuse anything but a plain file as if it were locked.
      if (exists && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
      if (exists && !S_ISREG(st.st_mode)) return "not a regular file (a FIFO or a device)";
      if (exists && state.cause.writing && !MayWrite(path, st))
        return std::string(std::strerror(state.cause.err)) + " (make it writable: chmod u+w " + quoted + ")";
      if (exists && ::access(path.c_str(), R_OK) != 0)
        return std::string(std::strerror(state.cause.err)) + " (make it readable: chmod u+r " + quoted + ")";
      if (state.cause.writing && ::access(DirectoryOf(path).c_str(), W_OK) != 0)
        return std::string(std::strerror(state.cause.err)) + " (make its directory writable: chmod u+w " +
               printable::ShellWord(DirectoryOf(path)) + ")";
      break;
    case EWOULDBLOCK:  // the lock of a change
      return std::string(std::strerror(state.cause.err)) +
             " (another program is changing it: try again when it is done)";
    case ENOSPC:
    case EDQUOT: return std::string(std::strerror(state.cause.err)) + " (free some space on its disk)";
    case ENOENT: {
      char target[4096];
      ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
      if (n > 0)
        return std::string(std::strerror(state.cause.err)) + " (a symbolic link to " +
               printable::Escape(std::string(target, static_cast<std::size_t>(n))) + ", which does not exist)";
      break;
    }
    default: break;
  }
  return std::strerror(state.cause.err);
}

// The line after the report, when the cause noted last is this report's.
std::string CauseLine(int code, std::string_view place) {
  if (state.cause.err == 0 || state.cause.code != code || place.size() <= state.cause.name.size() ||
      !place.ends_with(state.cause.name) || place[place.size() - state.cause.name.size() - 1] != ' ')
    return "";
  const std::string path =
      state.cause.name.front() == '/' ? state.cause.name : data_dir::CurrentDirectory() + "/" + state.cause.name;
  return std::string(program_invocation_short_name) + ": " + printable::Escape(path) + ": " + Reason(path) + "\n";
}

}  // namespace

void SetRestoreHook(RestoreHook hook) { state.restoreHook = hook; }

void SetLastWords(LastWords words) { state.lastWords = words; }

void NoteCause(std::string_view name, int err, int code, bool writing) {
  state.cause = {std::string(name), err, code, writing};
}

void ClearCause() { state.cause = {}; }

void Report(int code, std::string_view place, std::string_view reason) {
  std::string message;
  if (state.restoreHook) {
    state.restoreHook();
    // The terminal is handed back with the cursor on the page's last row, which
    // may still hold text of the last screen: the report gets the row to itself.
    if (isatty(STDERR_FILENO)) message = "\r\x1b[K";
  }
  message += "Runtime error " + std::to_string(code) + " at " + std::string(place) + "\n";
  // A reason the caller gives says more than the system's cause would.
  message += reason.empty() ? CauseLine(code, place)
                            : std::string(program_invocation_short_name) + ": " + printable::Escape(reason) + "\n";
  // One write, so the lines arrive whole even when stderr is unbuffered.
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  if (state.lastWords) state.lastWords();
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
