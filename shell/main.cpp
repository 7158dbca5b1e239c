// PIMO's entry point: the console on the user's terminal, the printer device
// "LPT1" (chosen by PIMO_PRINTER), then the program. Journeys in tests call
// RunPimo with a scripted console and printer instead.
#include <cstdio>
#include <string>

#include "platform/printer/printer_port.h"
#include "platform/runtime_error.h"
#include "screen/console.h"
#include "shell/startup.h"

namespace {

// The printer error box says what to check, not why; once the terminal is the
// shell's again, each cause it showed is told on one line (after the run-time
// error report too, when PIMO ends with one).
void ReportPrinterTrouble() {
  for (const std::string& cause : printer_port::TroubleReport())
    std::fprintf(stderr, "pimo: printer trouble: %s\n", cause.c_str());
}

}  // namespace

int main(int argc, char**) {
  console::StartTerminal();
  runtime_error::SetLastWords(ReportPrinterTrouble);
  printer_port::Open();
  int exitCode = shell::RunPimo(argc);
  printer_port::Close();
  console::Stop();
  ReportPrinterTrouble();
  return exitCode;
}
