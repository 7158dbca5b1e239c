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

// The device back end's state.
struct DeviceState {
  std::string path;                                   // the device PIMO_PRINTER names
  int fd = -1;                                        // open while the device is there
  Register statusRegister = Register::None;           // how its status is read
  std::chrono::steady_clock::time_point lastOpenTry;  // a device that went away is looked for again after a pause
};
DeviceState device;

void TryOpen() {
  device.lastOpenTry = std::chrono::steady_clock::now();
  int fd = open(device.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const std::string named = "the device " + device.path;
    if (errno == EBUSY) SetCause(named + " is busy: another program has it open");
    else if (errno == ENOENT || errno == ENODEV || errno == ENXIO) SetCause(named + " is not there");
    else SetCause(named + " cannot be opened: " + std::strerror(errno));
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    SetCause(device.path + " is no longer a device");
    close(fd);
    return;
  }
  device.fd = fd;
  device.statusRegister = Register::None;
  if (major(st.st_rdev) == ParallelMajor) {
    device.statusRegister = Register::Parallel;
    // An error comes back at once instead of being retried by the driver for ever.
    ioctl(fd, LPABORT, 1);
  } else if (major(st.st_rdev) == UsbMajor) {
    device.statusRegister = Register::Usb;
  }
}

bool EnsureOpen() {
  if (device.fd >= 0) return true;
  if (std::chrono::steady_clock::now() - device.lastOpenTry >= ReopenPause) TryOpen();
  return device.fd >= 0;
}

// What a status byte other than ready says, for the report of the trouble.
void NoteStatusCause(std::uint8_t status) {
  if (status == StatusReady) return;
  const std::string printer = "the printer on " + device.path;
  if (status & 0x20) SetCause(printer + " is out of paper");
  else if ((status & 0x10) == 0) SetCause(printer + " is off-line");
  else if (status & 0x08) SetCause(printer + " reports an error");
  else SetCause(printer + " is busy");
}

void Drop() {
  if (device.fd >= 0) close(device.fd);
  device.fd = -1;
  device.lastOpenTry = std::chrono::steady_clock::now();
}

}  // namespace

void DeviceOpen(const std::string& path) {
  device.path = path;
  TryOpen();
}

std::uint8_t DeviceStatus() {
  if (!EnsureOpen()) return StatusNoPrinter;
  if (device.statusRegister == Register::None) return StatusReady;
  int raw = 0;
  if (ioctl(device.fd, LPGETSTATUS, &raw) != 0) {
    SetCause("the printer on " + device.path + " does not answer: " + std::strerror(errno));
    if (errno == ENODEV) Drop();
    return StatusNoPrinter;
  }
  std::uint8_t status = device.statusRegister == Register::Parallel ? ParallelToBios(raw) : UsbToBios(raw);
  NoteStatusCause(status);
  return status;
}

int DeviceWrite(std::uint8_t byte) {
  if (!EnsureOpen()) return IoWriteFault;
  ssize_t n = write(device.fd, &byte, 1);
  if (n == 1) return IoOk;
  if (n < 0 && errno == ENOSPC) {
    SetCause("the printer on " + device.path + " is out of paper");
    return IoOutOfPaper;
  }
  if (n < 0 && (errno == ENODEV || errno == ENXIO)) {
    SetCause("the device " + device.path + " went away");
    Drop();
  } else if (n < 0 && errno == EAGAIN) {
    SetCause("the device " + device.path + " takes no bytes");
  } else {
    SetCause("the device " + device.path + " refuses bytes: " + std::strerror(n < 0 ? errno : EIO));
  }
  return IoWriteFault;
}

long DeviceQueued() { return device.fd >= 0 ? QueuedBytes(device.fd) : -1; }

void DeviceLookAgain() {
  if (device.fd < 0) device.lastOpenTry = {};
}

void DeviceClose() {
  Drop();
  device.path.clear();
}

}  // namespace printer_port
