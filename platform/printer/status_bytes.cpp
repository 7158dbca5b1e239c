// Status register and queue state conversions to the PC BIOS status byte.
#include "platform/printer/status_bytes.h"

#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

constexpr std::uint8_t Error = 24;
constexpr int QueueProcessing = 4;
constexpr int QueueStopped = 5;

bool OnlyInforms(const std::string& reason) {
  return reason == "none" || reason.ends_with("-report") || reason.ends_with("-warning");
}

bool TakesQueueOffLine(const std::string& reason) {
  return reason == "paused" || reason.starts_with("offline") || reason.starts_with("shutdown");
}

}  // namespace

std::uint8_t ParallelToBios(int raw) { return static_cast<std::uint8_t>((raw & 0xF8) ^ 0x48); }

std::uint8_t UsbToBios(int raw) {
  int ready = ((raw & 0x38) == 0x18) ? 0x80 : 0;
  return static_cast<std::uint8_t>((raw & 0x30) | (~raw & 0x08) | ready);
}

std::uint8_t QueueToBios(int state, bool accepting, const std::vector<std::string>& reasons) {
  if (state == QueueStopped || !accepting) return StatusOffLine;
  bool error = false;
  bool paperOut = false;
  for (const std::string& reason : reasons) {
    if (OnlyInforms(reason)) continue;
    if (TakesQueueOffLine(reason)) return StatusOffLine;
    if (reason.starts_with("media-empty") || reason.starts_with("media-needed")) paperOut = true;
    if (reason.ends_with("-error")) error = true;
  }
  // A backend's fault reasons stay on the queue after its job; only while a
  // job prints do they tell the printer's state.
  if (state != QueueProcessing) return StatusReady;
  if (paperOut) return StatusOutOfPaper;
  if (error) return Error;
  return StatusReady;
}

}  // namespace printer_port
