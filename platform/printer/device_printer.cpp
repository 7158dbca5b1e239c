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
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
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
    if (errno == ENODEV) Drop();
    return StatusNoPrinter;
  }
  return deviceRegister == Register::Parallel ? ParallelToBios(raw) : UsbToBios(raw);
}

int DeviceWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(deviceFd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && errno == ENOSPC) return IoOutOfPaper;
  if (n < 0 && (errno == ENODEV || errno == ENXIO)) Drop();
  return IoWriteFault;
}

void DeviceClose() {
  Drop();
  devicePath.clear();
}

}  // namespace printer_port
