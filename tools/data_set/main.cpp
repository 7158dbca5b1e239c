// update-data-set INSTALLED DATA_DIR: the launcher's step before the programs
// start. Brings DATA_DIR up to date with the installed data set (update.h),
// names once the files the user edited, and in a terminal waits for Enter so
// that the notice can be read before the title clears it. Exit status 2, with
// one line on stderr, when the directory cannot be made or kept up to date.
#include <unistd.h>

#include <iostream>
#include <string>

#include "tools/data_set/update.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: update-data-set INSTALLED_DATA_SET DATA_DIRECTORY\n";
    return 2;
  }
  const data_set::Outcome outcome = data_set::Update(argv[1], argv[2], std::cerr);
  if (!outcome.error.empty()) {
    std::cerr << "pimo: " << outcome.error << '\n';
    return 2;
  }
  // The title program clears the terminal at once: give the user time to read.
  if (!outcome.edited.empty() && isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
    std::cerr << "pimo: press Enter to go on. " << std::flush;
    std::string line;
    std::getline(std::cin, line);
  }
  return 0;
}
