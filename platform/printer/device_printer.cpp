// A character device as the printer: Linux lp and usblp line printers with
// their status register, or any other device that takes bytes (status 144).
// Writes never block; a device that goes away reads as switched off and is
// opened again once it is back.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"
#include "platform/printer/status_bytes.h"

namespace printer_port {
namespace {

constexpr unsigned ParallelMajor = 6;  // the lp driver
constexpr unsigned UsbMajor = 180;     // usblp
constexpr auto ReopenPause = std::chrono::milliseconds(500);

enum class Register { Parallel, Usb, None };

std::string devicePath;
int deviceFd = -1;
Register deviceRegister = Register::None;
std::chrono::steady_clock::time_point lastOpenTry;

void TryOpen() {
  lastOpenTry = std::chrono::steady_clock::now();
  int fd = open(devicePath.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) SetCause("the device " + devicePath + " is busy: another program has it open");
    else if (errno == ENOENT || errno == ENODEV || errno == ENXIO) SetCause("the device " + devicePath + " is not there");
    else SetCause("the device " + devicePath + " cannot be opened: " + std::strerror(errno));
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    SetCause(devicePath + " is no longer a device");
    close(fd);
    return;
  }
  deviceFd = fd;
  deviceRegister = Register::None;
  if (major(st.st_rdev) == ParallelMajor) {
    deviceRegister = Register::Parallel;
    // An error comes back at once instead of being retried by the driver for ever.
    ioctl(fd, LPABORT, 1);
  } else if (major(st.st_rdev) == UsbMajor) {
    deviceRegister = Register::Usb;
  }
}

bool EnsureOpen() {
  if (deviceFd >= 0) return true;
  if (std::chrono::steady_clock::now() - lastOpenTry >= ReopenPause) TryOpen();
  return deviceFd >= 0;
}

// What a status byte other than ready says, for the report of the trouble.
void NoteStatusCause(std::uint8_t status) {
  if (status == StatusReady) return;
  const std::string printer = "the printer on " + devicePath;
  if (status & 0x20) SetCause(printer + " is out of paper");
  else if ((status & 0x10) == 0) SetCause(printer + " is off-line");
  else if (status & 0x08) SetCause(printer + " reports an error");
  else SetCause(printer + " is busy");
}

void Drop() {
  if (deviceFd >= 0) close(deviceFd);
  deviceFd = -1;
  lastOpenTry = std::chrono::steady_clock::now();
}

}  // namespace

void DeviceOpen(const std::string& path) {
  devicePath = path;
  TryOpen();
}

std::uint8_t DeviceStatus() {
  if (!EnsureOpen()) return StatusNoPrinter;
  if (deviceRegister == Register::None) return StatusReady;
  int raw = 0;
  if (ioctl(deviceFd, LPGETSTATUS, &raw) != 0) {
    SetCause("the printer on " + devicePath + " does not answer: " + std::strerror(errno));
    if (errno == ENODEV) Drop();
    return StatusNoPrinter;
  }
  std::uint8_t status = deviceRegister == Register::Parallel ? ParallelToBios(raw) : UsbToBios(raw);
  NoteStatusCause(status);
  return status;
}

int DeviceWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(deviceFd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && errno == ENOSPC) {
    SetCause("the printer on " + devicePath + " is out of paper");
    return IoOutOfPaper;
  }
  if (n < 0 && (errno == ENODEV || errno == ENXIO)) {
    SetCause("the device " + devicePath + " went away");
    Drop();
  } else if (n < 0 && errno == EAGAIN) {
    SetCause("the device " + devicePath + " takes no bytes");
  } else {
    SetCause("the device " + devicePath + " refuses bytes: " + std::strerror(n < 0 ? errno : EIO));
  }
  return IoWriteFault;
}

long DeviceQueued() { return deviceFd >= 0 ? QueuedBytes(deviceFd) : -1; }

void DeviceLookAgain() {
  if (deviceFd < 0) lastOpenTry = {};
}

void DeviceClose() {
  Drop();
  devicePath.clear();
}

}  // namespace printer_port
