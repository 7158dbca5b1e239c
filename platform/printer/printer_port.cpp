// The printer port: picks the back end from PIMO_PRINTER at start-up and hands
// every call to it. PIMO_PRINTER may name
//   a character device (/dev/lp0, /dev/usb/lp0): a line printer;
//   a regular file or a FIFO: the bytes appended as sent;
//   FILE.pdf: one PDF file per print job;
//   cups or cups:QUEUE: one CUPS job per print job, to the default queue or QUEUE;
// a path that does not exist yet becomes a file (under /dev/ a device that is
// not there yet). Unset, the port takes /dev/usb/lp0 or /dev/lp0, whichever
// exists first, else the CUPS default destination, else no printer; that
// choice waits for the port's first use, so a run that never prints never
// asks a print server.
#include "platform/printer/printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <strings.h>

#include "platform/printer/printer_backends.h"

namespace printer_port {
namespace {

constexpr const char* kDefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};

Kind kind = Kind::None;
bool defaultPending = false;  // PIMO_PRINTER unset and the default not yet chosen
std::string target;  // the path the back end serves, for Describe
int ioResult = kIoOk;

bool NamesPdf(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".pdf") == 0;
}

void OpenAs(Kind newKind, const std::string& path) {
  kind = newKind;
  target = path;
  switch (kind) {
    case Kind::Device: DeviceOpen(path); break;
    case Kind::File: FileOpen(path); break;
    case Kind::Pdf: PdfOpen(path); break;
    case Kind::Cups: CupsOpen(path); break;
    case Kind::None:
    case Kind::Script: break;
  }
}

// A file the user names is expected to appear: it is created now, and a PDF's
// folder must take new files. Either failing means there is no printer.
bool CanCreate(const std::string& path, bool pdf) {
  if (pdf) {
    std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    return access(folder.c_str(), W_OK | X_OK) == 0;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void OpenPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (path.starts_with("/dev/")) return OpenAs(Kind::Device, path);
    bool pdf = NamesPdf(path);
    if (!CanCreate(path, pdf)) return OpenAs(Kind::None, "");
    return OpenAs(pdf ? Kind::Pdf : Kind::File, path);
  }
  if (S_ISCHR(st.st_mode)) return OpenAs(Kind::Device, path);
  if (S_ISFIFO(st.st_mode)) return OpenAs(Kind::File, path);
  if (S_ISREG(st.st_mode)) return OpenAs(NamesPdf(path) ? Kind::Pdf : Kind::File, path);
  OpenAs(Kind::None, "");  // never into a directory, a socket or a disk
}

void OpenDefault() {
  struct stat st;
  for (const char* device : kDefaultDevices) {
    if (stat(device, &st) == 0) return OpenAs(Kind::Device, device);
  }
  if (CupsHasDefault()) return OpenAs(Kind::Cups, "");
  OpenAs(Kind::None, "");
}

void ChoosePendingDefault() {
  if (!defaultPending) return;
  defaultPending = false;
  OpenDefault();
}

}  // namespace

void Open() {
  Close();
  // A FIFO whose reader has gone must fail the write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  const char* value = std::getenv("PIMO_PRINTER");
  std::string choice = value ? value : "";
  if (choice.empty()) {
    defaultPending = true;
    return;
  }
  if (choice == "cups") return OpenAs(Kind::Cups, "");
  if (choice.starts_with("cups:")) return OpenAs(Kind::Cups, choice.substr(5));
  OpenPath(choice);
}

void Close() {
  defaultPending = false;
  if (kind != Kind::Script) EndJob(false);
  switch (kind) {
    case Kind::Device: DeviceClose(); break;
    case Kind::File: FileClose(); break;
    case Kind::Pdf: PdfClose(); break;
    case Kind::Cups: CupsClose(); break;
    case Kind::None:
    case Kind::Script: break;
  }
  kind = Kind::None;
  target.clear();
  ioResult = kIoOk;
}

void SelectScript() {
  Close();
  kind = Kind::Script;
}

std::uint8_t Status() {
  ChoosePendingDefault();
  switch (kind) {
    case Kind::Device: return DeviceStatus();
    case Kind::File:
    case Kind::Pdf: return kStatusReady;
    case Kind::Cups: return CupsStatus();
    case Kind::Script: return ScriptStatus();
    case Kind::None: break;
  }
  return kStatusNoPrinter;
}

bool Write(std::uint8_t byte) {
  ChoosePendingDefault();
  switch (kind) {
    case Kind::Device: ioResult = DeviceWrite(byte); break;
    case Kind::File: ioResult = FileWrite(byte); break;
    case Kind::Pdf: ioResult = PdfWrite(byte); break;
    case Kind::Cups: ioResult = CupsWrite(byte); break;
    case Kind::Script: ioResult = ScriptWrite(byte); break;
    case Kind::None: ioResult = kIoWriteFault; break;
  }
  return ioResult == kIoOk;
}

int TakeIoResult() {
  int result = ioResult;
  ioResult = kIoOk;
  return result;
}

bool EndJob(bool canceled) {
  ChoosePendingDefault();
  switch (kind) {
    case Kind::Pdf: return PdfEndJob(canceled);
    case Kind::Cups: return CupsEndJob(canceled);
    case Kind::Script: return ScriptEndJob(canceled);
    case Kind::Device:
    case Kind::File:
    case Kind::None: break;
  }
  return true;
}

Kind CurrentKind() {
  ChoosePendingDefault();
  return kind;
}

std::string Describe() {
  ChoosePendingDefault();
  switch (kind) {
    case Kind::Device:
    case Kind::File:
    case Kind::Pdf: return target;
    case Kind::Cups: return CupsQueueName().empty() ? "cups" : "cups:" + CupsQueueName();
    case Kind::Script: return "script";
    case Kind::None: break;
  }
  return "none";
}

}  // namespace printer_port
