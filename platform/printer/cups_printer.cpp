// A CUPS queue as the printer, served by the print module. Choosing the queue
// talks to no server: the module is loaded and the server first asked when the
// port is used (a status check, a byte, the end of a job, its queue's name).
#include "platform/printer/print_module.h"
#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

// The CUPS back end's state on the program's side of the print module.
struct CupsChoice {
  bool chosen = false;      // CupsOpen named a queue
  bool opened = false;      // the module has been told which
  bool jobStarted = false;  // a byte of the current job has been sent
  std::string queue;        // the queue named, "" for the default destination
};
CupsChoice cups;

constexpr const char* NoModule = "the print module pimo-print.so, which prints to CUPS, is not beside the program";

// The module with the chosen queue open; null without a queue or a module.
const PrintModule* OpenQueue() {
  if (!cups.chosen) return nullptr;
  const PrintModule* module = LoadPrintModule();
  if (!module) SetCause(NoModule);
  if (module && !cups.opened) {
    module->cupsOpen(cups.queue);
    cups.opened = true;
  }
  return module;
}

}  // namespace

bool CupsHasDefault() {
  const PrintModule* module = LoadPrintModule();
  return module && module->cupsHasDefault();
}

void CupsOpen(const std::string& queue) {
  CupsClose();
  cups.chosen = true;
  cups.queue = queue;
}

std::uint8_t CupsStatus() {
  const PrintModule* module = OpenQueue();
  if (!module) return StatusNoPrinter;
  std::uint8_t status = module->cupsStatus();
  if (status != StatusReady) SetCause(module->cupsProblem());
  return status;
}

// Without the module the bytes go nowhere and the end of the job fails, as with no server.
int CupsWrite(std::uint8_t byte) {
  cups.jobStarted = true;
  const PrintModule* module = OpenQueue();
  return module ? module->cupsWrite(byte) : IoOk;
}

bool CupsEndJob(bool canceled) {
  bool started = cups.jobStarted;
  cups.jobStarted = false;
  if (!started && !cups.opened) return true;  // nothing printed: no server to ask
  const PrintModule* module = OpenQueue();
  if (!module) return canceled;
  if (module->cupsEndJob(canceled)) return true;
  SetCause(module->cupsProblem());
  return false;
}

void CupsLookAgain() {
  if (cups.opened) LoadPrintModule()->cupsLookAgain();
}

void CupsClose() {
  if (cups.opened) LoadPrintModule()->cupsClose();
  cups.chosen = cups.opened = cups.jobStarted = false;
  cups.queue.clear();
}

std::string CupsQueueName() {
  const PrintModule* module = OpenQueue();
  return module ? module->cupsQueueName() : cups.queue;
}

}  // namespace printer_port
