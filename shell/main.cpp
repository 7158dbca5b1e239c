// PIMO's entry point: the console on the user's terminal, then the program.
#include "screen/console.h"
#include "shell/startup.h"

int main(int argc, char**) {
  console::StartTerminal();
  return shell::RunPimo(argc);
}
