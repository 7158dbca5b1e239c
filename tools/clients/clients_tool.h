// pimo-clients: the client file from the command line. Lists the owner and
// the clients, writes reports as text or as the printed pages in PDF, and
// lists and puts back the backups of "Pimo.Dat".
#pragma once
#include <ostream>

namespace clienttool {

// Exit codes, as pimo-check gives them.
enum Exit : int { ExitOk = 0, ExitProblems = 1, ExitUsage = 2 };

// The whole program; messages go to err, each naming the file concerned.
// terminal: out is a terminal, which gets a progress bar instead of a line per file.
int RunClientTool(int argc, char** argv, bool terminal, std::ostream& out, std::ostream& err);

}  // namespace clienttool
