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

std::string filePath;
int fileFd = -1;

bool EnsureOpen() {
  if (fileFd >= 0) return true;
  fileFd = open(filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fileFd >= 0) return true;
  if (errno == ENXIO) SetCause("the FIFO " + filePath + " has no reader");
  else SetCause("the file " + filePath + " cannot be written: " + std::strerror(errno));
  return false;
}

void CloseFile() {
  if (fileFd >= 0) close(fileFd);
  fileFd = -1;
}

}  // namespace

void FileOpen(const std::string& path) {
  CloseFile();
  filePath = path;
}

int FileWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(fileFd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) {
    SetCause("the disk that holds " + filePath + " is full");
    return IoOutOfPaper;
  }
  if (n < 0 && errno == EPIPE) {
    // The reader of the FIFO left; the next write looks for a new one.
    SetCause("the reader of the FIFO " + filePath + " went away");
    CloseFile();
  } else if (n < 0 && errno == EAGAIN) {
    SetCause("the reader of the FIFO " + filePath + " takes no bytes");
  } else {
    SetCause("the file " + filePath + " cannot be written: " + std::strerror(n < 0 ? errno : EIO));
  }
  return IoWriteFault;
}

long FileQueued() { return fileFd >= 0 ? QueuedBytes(fileFd) : -1; }

void FileEndJob() { CloseFile(); }

void FileClose() {
  CloseFile();
  filePath.clear();
}

}  // namespace printer_port
