// Record files and text files on POSIX files, with the run-time error report
// for every failure of a checked operation.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fd_io.h"
#include "platform/runtime_error.h"

namespace files {

namespace {

[[noreturn]] void Fail(int err, bool writing, std::string_view operation, std::string_view name) {
  const int code = runtime_error::FromErrno(err, writing);
  runtime_error::NoteCause(name, err, code, writing);
  runtime_error::Report(code, std::string(operation) + " " + std::string(name));
}

[[noreturn]] void FailCode(int code, std::string_view operation, std::string_view name) {
  runtime_error::Report(code, std::string(operation) + " " + std::string(name));
}

void RequireOpen(int fd, std::string_view operation, std::string_view name) {
  if (fd < 0) FailCode(runtime_error::FileNotOpen, operation, name);
}

// Only regular files are data files. A FIFO, a device or a directory is
// refused at once like a locked file: it is not opened at all when it can be
// seen first, and opened without blocking (a FIFO without a writer) when it
// cannot. A file without any write permission bit is read-only to everyone,
// root included, as a read-only file is.
// A failure is noted with its errno for the report (runtime_error::NoteCause).
int Refuse(std::string_view name, int flags, int err) {
  runtime_error::NoteCause(name, err, runtime_error::FromErrno(err, false), (flags & O_ACCMODE) != O_RDONLY);
  return -err;
}

int OpenRegular(std::string_view name, int flags) {
  std::string path(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refuse(name, flags, EACCES);
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return Refuse(name, flags, errno);
  int refused = 0;
  if (::fstat(fd, &st) != 0) refused = errno;
  else if (!S_ISREG(st.st_mode)) refused = EACCES;
  else if ((flags & O_ACCMODE) != O_RDONLY && (st.st_mode & 0222) == 0 && !(flags & O_CREAT)) refused = EACCES;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refused = errno;
  if (refused != 0) {
    ::close(fd);
    return Refuse(name, flags, refused);
  }
  runtime_error::ClearCause();
  return fd;
}

off_t ByteSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

}  // namespace

namespace {

// A file that could not be opened, in the words a tool shows.
std::string OpenFailure(std::string_view name, int err) {
  std::string path(name);
  struct stat st {};
  if (err == ENOENT && ::lstat(path.c_str(), &st) == 0) return "a link to a missing file";
  if (err == EACCES && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file";
  return std::strerror(err);
}

// The first buffer holds a file of the size fstat gives, up to this much; a
// larger one is read on in doubling buffers.
constexpr std::size_t FirstBufferLimit = std::size_t{1} << 24;

}  // namespace

WholeFile ReadWholeFile(std::string_view name, std::size_t limit) {
  WholeFile file;
  int fd = OpenRegular(name, O_RDONLY);
  if (fd < 0) {
    file.code = runtime_error::FromErrno(-fd, false);
    file.step = "open";
    file.reason = OpenFailure(name, -fd);
    struct stat st {};
    file.missing = fd == -ENOENT && ::lstat(std::string(name).c_str(), &st) != 0;
    return file;
  }
  off_t size = ByteSize(fd);
  const std::size_t expected = size > 0 ? static_cast<std::size_t>(size) : 0;
  // One byte more than the file holds, so that the first read also finds its end.
  file.bytes.resize(std::min({expected, limit, FirstBufferLimit}) + 1);
  std::size_t got = 0;
  for (;;) {
    ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.code = runtime_error::FromErrno(errno, false);
      file.step = "read";
      file.reason = std::strerror(errno);
      runtime_error::NoteCause(name, errno, file.code, false);
      break;
    }
    got += static_cast<std::size_t>(n);
    if (n == 0 || got > limit) break;
    if (got < file.bytes.size()) {
      if (got >= expected) break;  // all that fstat saw: the read stopped at the end
      continue;
    }
    file.bytes.resize(std::min(limit + 1, file.bytes.size() * 2));
  }
  ::close(fd);
  file.bytes.resize(file.code == 0 ? std::min(got, limit + 1) : 0);
  return file;
}

int TryReadAll(std::string_view name, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  WholeFile file = ReadWholeFile(name, limit);
  bytes = std::move(file.bytes);
  return file.code;
}

int TryOpen(RecordFile& file, std::string_view name, std::size_t recordSize, Access access) {
  int fd = OpenRegular(name, access == Access::ReadOnly ? O_RDONLY : O_RDWR);
  if (fd < 0) return runtime_error::FromErrno(-fd, false);
  file.fd = fd;
  file.recordSize = recordSize == 0 ? 1 : recordSize;
  file.name = std::string(name);
  return 0;
}

void Open(RecordFile& file, std::string_view name, std::size_t recordSize, Access access) {
  int code = TryOpen(file, name, recordSize, access);
  if (code != 0) FailCode(code, "open", name);
}

void CreateNew(RecordFile& file, std::string_view name, std::size_t recordSize) {
  int fd = OpenRegular(name, O_RDWR | O_CREAT | O_EXCL);
  struct stat st {};
  // A dangling symbolic link is a file that is not there, not one to create.
  if (fd == -EEXIST && ::lstat(std::string(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    runtime_error::NoteCause(name, ENOENT, runtime_error::FileNotFound, false);
    FailCode(runtime_error::FileNotFound, "open", name);
  }
  if (fd < 0) Fail(-fd, false, "create", name);
  if (::fchmod(fd, 0600) != 0) {
  }  // a new data file is the owner's alone
  file.fd = fd;
  file.recordSize = recordSize == 0 ? 1 : recordSize;
  file.name = std::string(name);
}

void Seek(RecordFile& file, long record) {
  RequireOpen(file.fd, "seek", file.name);
  if (record < 0 || ::lseek(file.fd, static_cast<off_t>(record) * file.recordSize, SEEK_SET) < 0)
    FailCode(runtime_error::DiskReadError, "seek", file.name);
}

void Read(RecordFile& file, void* record) {
  RequireOpen(file.fd, "read", file.name);
  auto* at = static_cast<std::uint8_t*>(record);
  std::size_t got = 0;
  while (got < file.recordSize) {
    ssize_t n = ::read(file.fd, at + got, file.recordSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno, false, "read", file.name);
    if (n == 0) FailCode(runtime_error::DiskReadError, "read", file.name);  // past the end
    got += static_cast<std::size_t>(n);
  }
}

void Write(RecordFile& file, const void* record) {
  RequireOpen(file.fd, "write", file.name);
  int err = fd_io::WriteAll(file.fd, std::string_view(static_cast<const char*>(record), file.recordSize));
  if (err != 0) Fail(err, true, "write", file.name);
}

long Size(RecordFile& file) {
  RequireOpen(file.fd, "size", file.name);
  off_t bytes = ByteSize(file.fd);
  if (bytes < 0) Fail(errno, false, "size", file.name);
  return static_cast<long>(bytes / static_cast<off_t>(file.recordSize));
}

bool AtEnd(RecordFile& file) {
  RequireOpen(file.fd, "eof", file.name);
  off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  off_t bytes = ByteSize(file.fd);
  if (at < 0 || bytes < 0) Fail(errno, false, "eof", file.name);
  return bytes - at < static_cast<off_t>(file.recordSize);
}

void Close(RecordFile& file) {
  RequireOpen(file.fd, "close", file.name);
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, true, "close", file.name);
}

// ---- Text files ----

namespace {

bool Fill(TextFile& file) {
  if (file.physicalEnd) return false;
  for (;;) {
    ssize_t n = ::read(file.fd, file.buffer.data(), file.buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && file.checked) Fail(errno, false, "read", file.name);
    if (n < 0) {
      file.ioResult = runtime_error::FromErrno(errno, false);
      file.filled = file.next = 0;
      file.physicalEnd = true;
      return false;
    }
    file.filled = static_cast<std::size_t>(n);
    file.next = 0;
    if (n == 0) file.physicalEnd = true;
    return n > 0;
  }
}

// The next byte without taking it; -1 at the physical end.
int Peek(TextFile& file) {
  RequireOpen(file.fd, "read", file.name);
  if (file.next >= file.filled && !Fill(file)) return -1;
  return static_cast<unsigned char>(file.buffer[file.next]);
}

}  // namespace

int TryOpenText(TextFile& file, std::string_view name, std::span<char> buffer) {
  int fd = OpenRegular(name, O_RDONLY);
  if (fd < 0) return runtime_error::FromErrno(-fd, false);
  file.fd = fd;
  file.name = std::string(name);
  file.buffer = buffer.empty() ? std::span<char>() : buffer;
  file.filled = file.next = 0;
  file.physicalEnd = false;
  file.checked = true;
  file.ioResult = 0;
  if (file.buffer.empty()) FailCode(runtime_error::HeapOverflow, "open", name);
  return 0;
}

void OpenText(TextFile& file, std::string_view name, std::span<char> buffer) {
  int code = TryOpenText(file, name, buffer);
  if (code != 0) FailCode(code, "open", name);
}

bool TextAtEnd(TextFile& file) {
  int c = Peek(file);
  return c < 0 || c == CtrlZ;
}

bool TextAtLineEnd(TextFile& file) {
  int c = Peek(file);
  return c < 0 || c == CtrlZ || c == '\r' || c == '\n';
}

char ReadChar(TextFile& file) {
  int c = Peek(file);
  if (c < 0 || c == CtrlZ) return CtrlZ;
  ++file.next;
  return static_cast<char>(c);
}

void SkipLine(TextFile& file) {
  for (;;) {
    int c = Peek(file);
    if (c < 0 || c == CtrlZ) return;
    ++file.next;
    if (c == '\n') return;
    if (c == '\r') {
      if (Peek(file) == '\n') ++file.next;
      return;
    }
  }
}

std::string ReadLine(TextFile& file, std::size_t maxLength) {
  std::string line;
  while (!TextAtLineEnd(file)) {
    char c = static_cast<char>(Peek(file));
    ++file.next;
    if (line.size() < maxLength) line += c;
  }
  SkipLine(file);
  return line;
}

void CloseText(TextFile& file) {
  RequireOpen(file.fd, "close", file.name);
  int fd = file.fd;
  file.fd = -1;
  ::close(fd);
}

}  // namespace files
