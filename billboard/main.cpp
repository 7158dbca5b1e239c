// BILLBOARD: the title screen, then the information screen left for PIMO.
#include "billboard/billboard.h"
#include "screen/console.h"

int main() {
  console::StartTerminal();
  return billboard::Run();
}
