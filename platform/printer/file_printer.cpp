// A regular file or a FIFO as the printer: every byte appended as it is sent.
// Each print job opens the path afresh (creating a file that is missing) and
// closes it at its end, so a file moved away between jobs gets no more bytes
// and one deleted is made again. Writes never block; a FIFO without a reader
// refuses them until one comes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

// The file back end's state.
struct FileState {
  std::string path;  // the file or FIFO PIMO_PRINTER names
  int fd = -1;       // open from the first byte of a print job to its end
};
FileState file;

bool EnsureOpen() {
  if (file.fd >= 0) return true;
  file.fd = open(file.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (file.fd >= 0) return true;
  if (errno == ENXIO) SetCause("the FIFO " + file.path + " has no reader");
  else SetCause("the file " + file.path + " cannot be written: " + std::strerror(errno));
  return false;
}

void CloseFile() {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

}  // namespace

void FileOpen(const std::string& path) {
  CloseFile();
  file.path = path;
}

int FileWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(file.fd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) {
    SetCause("the disk that holds " + file.path + " is full");
    return IoOutOfPaper;
  }
  if (n < 0 && errno == EPIPE) {
    // The reader of the FIFO left; the next write looks for a new one.
    SetCause("the reader of the FIFO " + file.path + " went away");
    CloseFile();
  } else if (n < 0 && errno == EAGAIN) {
    SetCause("the reader of the FIFO " + file.path + " takes no bytes");
  } else {
    SetCause("the file " + file.path + " cannot be written: " + std::strerror(n < 0 ? errno : EIO));
  }
  return IoWriteFault;
}

long FileQueued() { return file.fd >= 0 ? QueuedBytes(file.fd) : -1; }

void FileEndJob() { CloseFile(); }

void FileClose() {
  CloseFile();
  file.path.clear();
}

}  // namespace printer_port
