// which-printer: tells the launcher which printer PIMO would print to and why,
// by the printer port's own rule, without opening or creating anything. Two
// lines: the printer ("none" for no printer), then the reason.
//
// which-printer --check SOURCE: for `pimo --check-printer`, the printer, the
// reason (naming SOURCE, such as --printer, where PIMO_PRINTER came from) and
// whether it takes bytes now; exit code 0 when it does, 1 when not.
#include <iostream>
#include <string>

#include "platform/printer/printer_port.h"

namespace {

constexpr const char* Variable = "PIMO_PRINTER names";

int CheckPrinter(const std::string& source) {
  const printer_port::Choice choice = printer_port::Choose();
  std::string reason = choice.reason;
  if (reason.starts_with(Variable) && source != "PIMO_PRINTER")
    reason = source + " names" + reason.substr(std::string(Variable).size());
  const printer_port::Check check = printer_port::CheckChoice(choice);
  std::cout << "Printer: " << printer_port::DescribeChoice(choice) << "\n  (" << reason << ")\n"
            << "Takes bytes now: " << check.detail << '\n';
  return check.takesBytes ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return CheckPrinter(argv[2]);
  const printer_port::Choice choice = printer_port::Choose();
  std::cout << printer_port::DescribeChoice(choice) << '\n' << choice.reason << '\n';
  return 0;
}
