// pimo-clients [DIR] COMMAND: the client file from the command line.
#include <unistd.h>

#include <iostream>

#include "tools/clients/clients_tool.h"

int main(int argc, char** argv) {
  return clienttool::RunClientTool(argc, argv, isatty(STDOUT_FILENO) == 1, std::cout, std::cerr);
}
