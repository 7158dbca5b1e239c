// Bringing a data directory up to date with the installed data set, as the
// launcher does before it starts the programs there.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace data_set {

struct Outcome {
  // One line for the user naming the path and what to do; empty when all went well.
  std::string error;
  // Files the user edited whose new versions the user is told of now.
  std::vector<std::string> edited;
};

// Creates the directory when it is missing (it and every parent created here
// are the user's alone, 0700). Then, holding the directory's lock so that one
// launcher at a time changes it: a missing file is copied in; one that is
// still as the launcher copied it is replaced when the release changed it; one
// the user edited is kept. "Pimo.Dat", links and anything that is not a plain
// file are never touched. Every file is written whole under a temporary name,
// flushed and renamed into place, and the manifest records it only after, so a
// stop at any moment leaves each file as it was or complete; the next update
// finishes the work, and also mends the empty or cut-short copies that older
// launchers left when interrupted (a file the manifest never recorded that
// holds only the start of the installed version). The notice of edited files goes to notices.
Outcome Update(const std::string& installed, const std::string& directory, std::ostream& notices);

// The notice for the edited files: where they are, and where the new versions are.
std::string EditedNotice(const std::string& installed, const std::string& directory,
                         const std::vector<std::string>& edited);

}  // namespace data_set
