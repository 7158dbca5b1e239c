// PIMO's entry point: the console on the user's terminal, the printer device
// "LPT1" (chosen by PIMO_PRINTER, open for the whole run), then the program.
// Journeys in tests call RunPimo with a scripted console and printer instead.
#include "platform/printer/printer_port.h"
#include "screen/console.h"
#include "shell/startup.h"

int main(int argc, char**) {
  console::StartTerminal();
  printer_port::Open();
  int exitCode = shell::RunPimo(argc);
  printer_port::Close();
  return exitCode;
}
