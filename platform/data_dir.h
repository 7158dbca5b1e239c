// Where the product keeps its data set and "Pimo.Dat" when started by its
// launcher: one rule for the launcher (through which-data-dir) and for
// pimo-clients. The main program itself always works in the current directory.
#pragma once
#include <string>
#include <string_view>

namespace data_dir {

struct Choice {
  std::string path;    // absolute; empty when there is no place for the data
  std::string reason;  // why it is that directory, one line for the user
  bool own = true;     // the product's to fill and keep up to date with the installed
                       // data set; false for a data set found in the current directory
};

// The rule: named when it is not empty (--data-dir), relative to the current
// directory; else the current directory when it holds a data set
// ("Questions.Dat" and "Codes.Fmt"), used as it is; else $XDG_DATA_HOME/pimo,
// or ~/.local/share/pimo when XDG_DATA_HOME is not set.
Choice Choose(std::string_view named);

// The current directory as the shell names it ($PWD while that is this directory).
std::string CurrentDirectory();

}  // namespace data_dir
