// The scripted printer port: plays back a PrinterScript and records the output.
// Only the tests' form of the port has it.
#include <algorithm>

#include "platform/printer/printer_backends.h"
#include "platform/printer/test_seam.h"

namespace printer_port {
namespace {

using test_seam::PrinterScript;
using test_seam::ScriptJob;

// The scripted port's state, set afresh by UseScript.
struct ScriptState {
  PrinterScript script;
  std::vector<std::uint8_t> sequence;  // the status values being played
  std::size_t sequenceIndex = 0;       // the next of them
  int busyLeft = 0;                    // status reads still to read busy
  std::string output;                  // every byte that went out
  std::size_t jobStart = 0;            // where in output the current job began
  std::vector<ScriptJob> jobs;         // the jobs ended so far
  int statusReads = 0;
  int writeCalls = 0;
  int endJobFailuresLeft = 0;  // of failingEndJobs
};
ScriptState played;

void StartSequence(const std::vector<std::uint8_t>& values) {
  played.sequence = values;
  played.sequenceIndex = 0;
}

}  // namespace

void test_seam::UseScript(const PrinterScript& newScript) {
  SelectScript();
  played.script = newScript;
  auto fromStart = played.script.statusesFromByte.find(0);
  StartSequence(fromStart != played.script.statusesFromByte.end() ? fromStart->second : played.script.statuses);
  played.busyLeft = 0;
  played.output.clear();
  played.jobStart = 0;
  played.jobs.clear();
  played.statusReads = 0;
  played.writeCalls = 0;
  played.endJobFailuresLeft = played.script.failingEndJobs;
}

std::uint8_t test_seam::ScriptStatus() {
  ++played.statusReads;
  if (played.busyLeft > 0) {
    --played.busyLeft;
    return 16;
  }
  if (played.sequence.empty()) return StatusReady;
  std::uint8_t value = played.sequence[std::min(played.sequenceIndex, played.sequence.size() - 1)];
  ++played.sequenceIndex;
  return value;
}

int test_seam::ScriptWrite(std::uint8_t byte) {
  std::size_t call = static_cast<std::size_t>(played.writeCalls++);
  const std::vector<std::size_t>& failing = played.script.failingWrites;
  if (std::find(failing.begin(), failing.end(), call) != failing.end()) return played.script.failResult;
  played.output += static_cast<char>(byte);
  played.busyLeft = played.script.busyAfterWrite;
  auto next = played.script.statusesFromByte.find(played.output.size());
  if (next != played.script.statusesFromByte.end()) StartSequence(next->second);
  return IoOk;
}

bool test_seam::ScriptEndJob(bool canceled) {
  if (!canceled && played.endJobFailuresLeft > 0) {
    --played.endJobFailuresLeft;
    SetCause("the scripted job cannot be delivered");
    return false;
  }
  played.jobs.push_back({played.output.substr(played.jobStart), canceled});
  played.jobStart = played.output.size();
  return true;
}

const std::string& test_seam::ScriptOutput() { return played.output; }
const std::vector<ScriptJob>& test_seam::ScriptJobs() { return played.jobs; }
int test_seam::ScriptStatusReads() { return played.statusReads; }
int test_seam::ScriptWriteCalls() { return played.writeCalls; }

}  // namespace printer_port
