// which-printer: tells the launcher's --help which printer PIMO would print to and
// why, by the printer port's own rule, without opening or creating anything.
// Two lines: the printer ("none" for no printer), then the reason.
#include <iostream>

#include "platform/printer/printer_port.h"

int main() {
  const printer_port::Choice choice = printer_port::Choose();
  std::cout << printer_port::DescribeChoice(choice) << '\n' << choice.reason << '\n';
  return 0;
}
