// The printer port's one opening for tests: the scripted port, whose status
// bytes and failing writes come from a script and which keeps every byte that
// goes out. The programs never use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/printer/printer_port.h"

namespace printer_port::test_seam {

struct PrinterScript {
  // One value per Status call, in order; the last one repeats.
  std::vector<std::uint8_t> statuses{StatusReady};
  // Once this many bytes have gone out, the status values start over with
  // this sequence instead (its last value repeating), so trouble can be put
  // before a given character without counting status reads.
  std::map<std::size_t, std::vector<std::uint8_t>> statusesFromByte;
  // After each byte that goes out, this many Status calls read 16 (busy)
  // before the sequence goes on.
  int busyAfterWrite = 0;
  // Write calls, counted from 0 over all calls (failed ones too), that fail.
  std::vector<std::size_t> failingWrites;
  int failResult = IoWriteFault;
  // The first this many EndJob calls that finish a job fail, as a job that
  // cannot be delivered; the job stays for the next call.
  int failingEndJobs = 0;
};

// A print job as EndJob closed it: the bytes since the previous EndJob.
struct ScriptJob {
  std::string bytes;
  bool canceled = false;
};

// Puts the port on the script (closing the printer it had) and clears the record.
void UseScript(const PrinterScript& script);

// Every byte that went out since UseScript, in order.
const std::string& ScriptOutput();

// The jobs EndJob ended, in order.
const std::vector<ScriptJob>& ScriptJobs();

int ScriptStatusReads();
int ScriptWriteCalls();

// Empties the causes the port keeps for TroubleReport, which outlive Close.
void ForgetTroubleReport();

}  // namespace printer_port::test_seam
