// Whether a chosen printer takes bytes now, for `pimo --check-printer`: each
// kind of target is looked at as its back end would use it, without printing
// and without creating anything.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printer/print_module.h"
#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"
#include "platform/printer/status_bytes.h"

namespace printer_port {
namespace {

// Tells whether the chosen printer would take bytes, as a Check whose flag and text agree.
// CheckChoice picks a probe by the kind of target: devices and files are opened and closed without
// a write, a PDF has its folder checked, and a CUPS queue is asked through the print module's
// table.
constexpr unsigned ParallelMajor = 6;
constexpr unsigned UsbMajor = 180;

Check Yes(const std::string& detail) { return {true, "yes: " + detail}; }
Check No(const std::string& detail) { return {false, "no: " + detail}; }

// A bare out.pdf gives ".", /out.pdf gives "/" and /tmp/out.pdf gives /tmp.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Counts the blocks open to unprivileged users, so a disk with only root's reserve left is full; a
// failed statvfs counts as not full.
bool DiskFull(const std::string& path) {
  struct statvfs vfs;
  return statvfs(path.c_str(), &vfs) == 0 && vfs.f_bavail == 0;
}

// A folder a new file can go into.
Check CheckFolder(const std::string& path, const std::string& made) {
  const std::string folder = FolderOf(path);
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return No("the folder " + folder + " cannot be written: " + std::strerror(errno));
  if (DiskFull(folder)) return No("the disk that holds " + folder + " is full");
  return Yes(made);
}

// The order matters because the bits overlap: 56 also has the 0x10 and 0x08 bits yet must read as
// out of paper, 8 lacks 0x10 and is off-line, 24 is an error, and 16 is left as busy.
std::string StatusText(std::uint8_t status) {
  if (status & 0x20) return "is out of paper";
  if ((status & 0x10) == 0) return "is off-line";
  if (status & 0x08) return "reports an error";
  return "is busy";
}

Check CheckDevice(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) return No("the device is busy: another program has it open");
    if (errno == ENOENT || errno == ENODEV || errno == ENXIO) return No("the device is not there");
    return No("the device cannot be opened: " + std::string(std::strerror(errno)));
  }
  struct stat st;
  int raw = 0;
  Check check = Yes("the device can be written to");
  // Other character devices have no printer status to ask for, so for them a successful open is
  // the whole answer.
  if (fstat(fd, &st) == 0 && (major(st.st_rdev) == ParallelMajor || major(st.st_rdev) == UsbMajor)) {
    if (ioctl(fd, LPGETSTATUS, &raw) != 0) {
      check = No("the printer does not answer: " + std::string(std::strerror(errno)));
    } else {
      // The two drivers lay out their bits differently: raw 0xD8 from lp and 0x18 from usblp both
      // become 144, ready.
      std::uint8_t status = major(st.st_rdev) == ParallelMajor ? ParallelToBios(raw) : UsbToBios(raw);
      check = status == StatusReady ? Yes("the printer reports ready") : No("the printer " + StatusText(status));
    }
  }
  close(fd);
  return check;
}

// A FIFO is opened as a writer for a moment, the only way to learn whether it has a reader.
Check CheckFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return CheckFolder(path, "the file is created by the first print job");
  // Without O_CREAT nothing is created, and O_NONBLOCK makes a FIFO without a reader fail with
  // ENXIO instead of waiting for one.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO) return No("the FIFO has no reader");
  if (fd < 0) return No("the file cannot be written: " + std::string(std::strerror(errno)));
  close(fd);
  if (S_ISFIFO(st.st_mode)) return Yes("the FIFO has a reader");
  // A FIFO has returned by now, since its bytes take no disk space.
  if (DiskFull(path)) return No("the disk that holds the file is full");
  return Yes("the file can be written");
}

Check CheckQueue(const std::string& queue) {
  const PrintModule* module = LoadPrintModule();
  if (!module) return No("the print module pimo-print.so, which prints to CUPS, is not beside the program");
  module->cupsOpen(queue);
  std::uint8_t status = module->cupsStatus();
  // The name and problem are fetched before cupsClose, while the queue is still open.
  std::string name = module->cupsQueueName();
  std::string problem = module->cupsProblem();
  module->cupsClose();
  if (status == StatusReady) return Yes("the CUPS queue " + name + " is ready");
  return No(problem.empty() ? "the CUPS queue " + name + " is not ready" : problem);
}

}  // namespace

Check CheckChoice(const Choice& choice) {
  switch (choice.kind) {
    case Kind::Device: return CheckDevice(choice.target);
    case Kind::File: return CheckFile(choice.target);
    case Kind::Pdf:
      // An existing file changes only the wording; either way the folder must take a new file.
      if (access(choice.target.c_str(), F_OK) == 0)
        return CheckFolder(choice.target, "the file is taken, so each PDF gets a new name in its folder");
      return CheckFolder(choice.target, "each print job writes a PDF file there");
    case Kind::Cups: return CheckQueue(choice.target);
    case Kind::Script: return Yes("the scripted port of the tests");
    case Kind::None: break;
  }
  return No("no printer is configured");
}

}  // namespace printer_port
