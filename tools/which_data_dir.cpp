// which-data-dir [DIR]: the launcher's data directory by the programs' own rule
// (platform/data_dir.h), so that the launcher and pimo-clients cannot differ.
// Line 1 "yes" (the product's own directory), "no" (a data set found here) or
// "none"; line 2 the reason; line 3 the directory as it may be shown on a
// terminal (control characters escaped); then the directory itself, last
// because a directory name may hold any byte but NUL.
#include <iostream>

#include "platform/data_dir.h"
#include "platform/printable.h"

int main(int argc, char** argv) {
  const data_dir::Choice choice = data_dir::Choose(argc > 1 ? argv[1] : "");
  const char* own = choice.path.empty() ? "none" : choice.own ? "yes" : "no";
  std::cout << own << '\n' << choice.reason << '\n' << printable::Escape(choice.path) << '\n' << choice.path << '\n';
  return 0;
}
