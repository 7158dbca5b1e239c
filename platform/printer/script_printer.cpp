// The scripted printer port: plays back a PrinterScript and records the output.
#include <algorithm>

#include "platform/printer/printer_backends.h"
#include "platform/printer/test_seam.h"

namespace printer_port {
namespace {

using test_seam::PrinterScript;
using test_seam::ScriptJob;

PrinterScript script;
std::vector<std::uint8_t> sequence;
std::size_t sequenceIndex = 0;
int busyLeft = 0;
std::string output;
std::size_t jobStart = 0;
std::vector<ScriptJob> jobs;
int statusReads = 0;
int writeCalls = 0;
int endJobFailuresLeft = 0;

void StartSequence(const std::vector<std::uint8_t>& values) {
  sequence = values;
  sequenceIndex = 0;
}

}  // namespace

void test_seam::UseScript(const PrinterScript& newScript) {
  SelectScript();
  script = newScript;
  auto fromStart = script.statusesFromByte.find(0);
  StartSequence(fromStart != script.statusesFromByte.end() ? fromStart->second : script.statuses);
  busyLeft = 0;
  output.clear();
  jobStart = 0;
  jobs.clear();
  statusReads = 0;
  writeCalls = 0;
  endJobFailuresLeft = script.failingEndJobs;
}

std::uint8_t ScriptStatus() {
  ++statusReads;
  if (busyLeft > 0) {
    --busyLeft;
    return 16;
  }
  if (sequence.empty()) return StatusReady;
  std::uint8_t value = sequence[std::min(sequenceIndex, sequence.size() - 1)];
  ++sequenceIndex;
  return value;
}

int ScriptWrite(std::uint8_t byte) {
  std::size_t call = static_cast<std::size_t>(writeCalls++);
  if (std::find(script.failingWrites.begin(), script.failingWrites.end(), call) != script.failingWrites.end())
    return script.failResult;
  output += static_cast<char>(byte);
  busyLeft = script.busyAfterWrite;
  auto next = script.statusesFromByte.find(output.size());
  if (next != script.statusesFromByte.end()) StartSequence(next->second);
  return IoOk;
}

bool ScriptEndJob(bool canceled) {
  if (!canceled && endJobFailuresLeft > 0) {
    --endJobFailuresLeft;
    SetCause("the scripted job cannot be delivered");
    return false;
  }
  jobs.push_back({output.substr(jobStart), canceled});
  jobStart = output.size();
  return true;
}

const std::string& test_seam::ScriptOutput() { return output; }
const std::vector<ScriptJob>& test_seam::ScriptJobs() { return jobs; }
int test_seam::ScriptStatusReads() { return statusReads; }
int test_seam::ScriptWriteCalls() { return writeCalls; }

}  // namespace printer_port
