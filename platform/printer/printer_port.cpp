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
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "platform/printer/printer_backends.h"
#ifdef PIMO_TEST_SEAMS
#include "platform/printer/test_seam.h"
#endif

namespace printer_port {
namespace {

constexpr const char* DefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};

// Only the tests' form of the port has the scripted back end (test_seam.h); in
// the programs the port never takes Kind::Script, and its branches are discarded.
#ifdef PIMO_TEST_SEAMS
constexpr bool HasScriptedPort = true;
#else
constexpr bool HasScriptedPort = false;
#endif

// A file, a FIFO or a plain device reads ready whatever becomes of the bytes.
// Once it has taken none for a moment, the status says why instead: a full
// disk reads as out of paper; no reader on a FIFO, a write that times out or
// any other refusal as off-line. A consumer that takes bytes, however slowly,
// is never off-line: when a FIFO's queue shrinks between two refusals the
// moment starts over. The trouble holds while the refusals go on; a status
// read a while after the last one reads ready, so the write is tried again
// (after the user's key in the error box) and taken up where it stopped.
using Clock = std::chrono::steady_clock;
constexpr auto RefusedMoment = std::chrono::milliseconds(1000);
constexpr auto TroubleHold = std::chrono::milliseconds(250);

struct RefusalRun {
  bool running = false;     // no write has gone out since the first refusal
  Clock::time_point first;  // since then the consumer has taken no byte
  Clock::time_point last;
  int result = IoOk;  // of the last refusal
  long queued = -1;   // bytes the consumer had still to take at the last refusal; -1 unknown
};

// Everything the port keeps between calls.
struct PortState {
  Kind kind = Kind::None;
  bool defaultPending = false;  // PIMO_PRINTER unset and the default not yet chosen
  std::string target;           // the path the back end serves, for Describe
  int ioResult = IoOk;          // of the last write, until TakeIoResult
  RefusalRun refusals;
  // A finished job the back end could not deliver: the status it reads as
  // (out of paper or off-line) until the user has put the trouble right; 0 for none.
  std::uint8_t undelivered = 0;
  std::string cause;                     // the back end's word on its latest fault
  std::vector<std::string> troubleSeen;  // the causes the error box showed, each once
};
PortState port;

long QueuedNow() {
  switch (port.kind) {
    case Kind::File: return FileQueued();
    case Kind::Device: return DeviceQueued();
    default: return -1;
  }
}

void NoteWrite(int result) {
  RefusalRun& refusals = port.refusals;
  if (result == IoOk) {
    refusals.running = false;
    return;
  }
  Clock::time_point now = Clock::now();
  long queued = QueuedNow();
  bool taking = refusals.running && queued >= 0 && refusals.queued >= 0 && queued < refusals.queued;
  if (!refusals.running || taking) refusals.first = now;
  refusals.running = true;
  refusals.last = now;
  refusals.result = result;
  refusals.queued = queued;
}

std::uint8_t StatusWithRefusals(std::uint8_t status) {
  const RefusalRun& refusals = port.refusals;
  if (status != StatusReady || !refusals.running || port.kind == Kind::Script) return status;
  Clock::time_point now = Clock::now();
  if (refusals.last - refusals.first < RefusedMoment || now - refusals.last >= TroubleHold) return status;
  return refusals.result == IoOutOfPaper ? StatusOutOfPaper : StatusOffLine;
}

// A choice of no printer keeps its reason as the cause the error box reports.
void OpenAs(Kind newKind, const std::string& path, const std::string& reason) {
  port.kind = newKind;
  port.target = path;
  switch (port.kind) {
    case Kind::Device: DeviceOpen(path); break;
    case Kind::File: FileOpen(path); break;
    case Kind::Pdf: PdfOpen(path); break;
    case Kind::Cups: CupsOpen(path); break;
    case Kind::None: SetCause("no printer is configured: " + reason); break;
    case Kind::Script: break;
  }
}

bool CanWriteInto(const std::string& path) {
  std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// A file the user names is expected to appear: it is created now, and failing
// means there is no printer. (A PDF's folder was checked when it was chosen.)
bool CreateNamedFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

Choice ChoosePath(const std::string& path) {
  const std::string named = "PIMO_PRINTER names " + path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (path.starts_with("/dev/")) return {Kind::Device, path, named + ", a device that is not there yet"};
    if (!CanWriteInto(path)) return {Kind::None, "", named + ", a file that cannot be created"};
    if (NamesPdf(path)) return {Kind::Pdf, path, named + ": one PDF file per print job"};
    return {Kind::File, path, named + ", a file created at start; printed bytes are appended"};
  }
  if (S_ISCHR(st.st_mode)) return {Kind::Device, path, named + ", a character device"};
  if (S_ISFIFO(st.st_mode)) return {Kind::File, path, named + ", a FIFO"};
  if (S_ISREG(st.st_mode)) {
    if (NamesPdf(path)) return {Kind::Pdf, path, named + ": one PDF file per print job"};
    return {Kind::File, path, named + ", a file; printed bytes are appended"};
  }
  // Never into a directory, a socket or a disk.
  return {Kind::None, "", named + ", which is not a printer, a file or a FIFO"};
}

Choice ChooseDefault() {
  struct stat st;
  for (const char* device : DefaultDevices) {
    if (stat(device, &st) == 0)
      return {Kind::Device, device, "PIMO_PRINTER is not set; the first line printer device found"};
  }
  if (CupsHasDefault())
    return {Kind::Cups, "",
            "PIMO_PRINTER is not set and there is no line printer device; the CUPS default destination"};
  return {Kind::None, "", "PIMO_PRINTER is not set, there is no line printer device and no CUPS default destination"};
}

void ChoosePendingDefault() {
  if (!port.defaultPending) return;
  port.defaultPending = false;
  Choice choice = ChooseDefault();
  OpenAs(choice.kind, choice.target, choice.reason);
}

}  // namespace

void SetCause(const std::string& cause) { port.cause = cause; }

// A FIFO tells how much its reader has still to take, and a terminal line how
// much it has still to send; other targets cannot tell.
long QueuedBytes(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  int queued = 0;
  if (S_ISFIFO(st.st_mode) && ioctl(fd, FIONREAD, &queued) == 0) return queued;
  if (S_ISCHR(st.st_mode) && ioctl(fd, TIOCOUTQ, &queued) == 0) return queued;
  return -1;
}

Choice Choose() {
  const char* value = std::getenv("PIMO_PRINTER");
  std::string setting = value ? value : "";
  if (setting.empty()) return ChooseDefault();
  if (setting == "cups") return {Kind::Cups, "", "PIMO_PRINTER names the CUPS default destination"};
  if (setting.starts_with("cups:")) return {Kind::Cups, setting.substr(5), "PIMO_PRINTER names a CUPS queue"};
  return ChoosePath(setting);
}

std::string DescribeChoice(const Choice& choice) {
  switch (choice.kind) {
    case Kind::Device:
    case Kind::File:
    case Kind::Pdf: return choice.target;
    case Kind::Cups: return choice.target.empty() ? "cups" : "cups:" + choice.target;
    case Kind::Script: return "script";
    case Kind::None: break;
  }
  return "none";
}

void Open() {
  Close();
  // A FIFO whose reader has gone must fail the write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // The default printer is chosen on first use: asking CUPS for it talks to a server.
  const char* value = std::getenv("PIMO_PRINTER");
  if (value == nullptr || *value == '\0') {
    port.defaultPending = true;
    return;
  }
  Choice choice = Choose();
  struct stat st;
  bool missingFile = choice.kind == Kind::File && stat(choice.target.c_str(), &st) != 0;
  if (missingFile && !CreateNamedFile(choice.target))
    return OpenAs(Kind::None, "", "PIMO_PRINTER names " + choice.target + ", a file that cannot be created");
  OpenAs(choice.kind, choice.target, choice.reason);
}

void Close() {
  port.defaultPending = false;
  if (port.kind != Kind::Script) EndJob(false);
  switch (port.kind) {
    case Kind::Device: DeviceClose(); break;
    case Kind::File: FileClose(); break;
    case Kind::Pdf: PdfClose(); break;
    case Kind::Cups: CupsClose(); break;
    case Kind::None:
    case Kind::Script: break;
  }
  // What the error box showed stays for the report when the program ends.
  std::vector<std::string> troubleSeen = std::move(port.troubleSeen);
  port = PortState{};
  port.troubleSeen = std::move(troubleSeen);
}

namespace {

std::uint8_t BackEndStatus() {
  ChoosePendingDefault();
  switch (port.kind) {
    case Kind::Device: return DeviceStatus();
    case Kind::File:
    case Kind::Pdf: return StatusReady;
    case Kind::Cups: return CupsStatus();
    case Kind::Script:
      if constexpr (HasScriptedPort) return test_seam::ScriptStatus();
      break;
    case Kind::None: break;
  }
  return StatusNoPrinter;
}

}  // namespace

std::uint8_t Status() {
  std::uint8_t status = BackEndStatus();
  if (port.undelivered != 0) return port.undelivered;
  return StatusWithRefusals(status);
}

bool Write(std::uint8_t byte) {
  ChoosePendingDefault();
  int& ioResult = port.ioResult;
  switch (port.kind) {
    case Kind::Device: ioResult = DeviceWrite(byte); break;
    case Kind::File: ioResult = FileWrite(byte); break;
    case Kind::Pdf: ioResult = PdfWrite(byte); break;
    case Kind::Cups: ioResult = CupsWrite(byte); break;
    case Kind::Script:
      if constexpr (HasScriptedPort) ioResult = test_seam::ScriptWrite(byte);
      else ioResult = IoWriteFault;
      break;
    case Kind::None: ioResult = IoWriteFault; break;
  }
  NoteWrite(ioResult);
  return ioResult == IoOk;
}

int TakeIoResult() {
  int result = port.ioResult;
  port.ioResult = IoOk;
  return result;
}

bool EndJob(bool canceled) {
  ChoosePendingDefault();
  int result = IoOk;
  switch (port.kind) {
    case Kind::Pdf: result = PdfEndJob(canceled); break;
    case Kind::Cups: result = CupsEndJob(canceled) ? IoOk : IoWriteFault; break;
    case Kind::Script:
      if constexpr (HasScriptedPort) result = test_seam::ScriptEndJob(canceled) ? IoOk : IoWriteFault;
      break;
    case Kind::File: FileEndJob(); break;
    case Kind::Device:
    case Kind::None: break;
  }
  port.undelivered = result == IoOk ? 0 : result == IoOutOfPaper ? StatusOutOfPaper : StatusOffLine;
  return result == IoOk;
}

void TroubleCorrected() {
  // Refusals after this are a new interval: the first one makes no trouble yet.
  port.refusals.running = false;
  port.undelivered = 0;
  switch (port.kind) {
    case Kind::Device: DeviceLookAgain(); break;
    case Kind::Cups: CupsLookAgain(); break;
    default: break;
  }
}

namespace {

// What the port prints to, for the error box's report: a path, "cups:QUEUE" or "none".
std::string Describe() {
  ChoosePendingDefault();
  return DescribeChoice({port.kind, port.kind == Kind::Cups ? CupsQueueName() : port.target, ""});
}

}  // namespace

void NoteTroubleShown() {
  std::string cause = port.cause.empty() ? "the printer " + Describe() + " reports trouble" : port.cause;
  for (const std::string& seen : port.troubleSeen)
    if (seen == cause) return;
  port.troubleSeen.push_back(cause);
}

const std::vector<std::string>& TroubleReport() { return port.troubleSeen; }

#ifdef PIMO_TEST_SEAMS
void test_seam::SelectScript() {
  Close();
  port.kind = Kind::Script;
}

void test_seam::ForgetTroubleReport() { port.troubleSeen.clear(); }

Kind test_seam::CurrentKind() {
  ChoosePendingDefault();
  return port.kind;
}

std::string test_seam::Describe() { return printer_port::Describe(); }
#endif

}  // namespace printer_port
