// A regular file or a FIFO as the printer: every byte appended as it is sent.
// Writes never block; a FIFO without a reader refuses them until one comes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

std::string filePath;
int fileFd = -1;

bool EnsureOpen() {
  if (fileFd >= 0) return true;
  fileFd = open(filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  return fileFd >= 0;
}

}  // namespace

void FileOpen(const std::string& path) {
  filePath = path;
  EnsureOpen();
}

int FileWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(fileFd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) return IoOutOfPaper;
  if (n < 0 && errno == EPIPE) {
    // The reader of the FIFO left; the next write looks for a new one.
    close(fileFd);
    fileFd = -1;
  }
  return IoWriteFault;
}

void FileClose() {
  if (fileFd >= 0) close(fileFd);
  fileFd = -1;
  filePath.clear();
}

}  // namespace printer_port
