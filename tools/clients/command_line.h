// The command line of pimo-clients: an optional data directory, a subcommand
// and its arguments.
#pragma once
#include <string>
#include <vector>

namespace clienttool {

enum class Verb { Help, List, Report, Reports, Backups, Restore, Add, Import, Questionnaire, Forget };
enum class ListFormat { Table, Csv, Json };

struct Command {
  Verb verb = Verb::Help;
  std::string dir;  // empty: the launcher's choice
  ListFormat format = ListFormat::Table;
  std::string clientName;   // report, forget: "FIRST LAST" or "#N"
  std::string pdfPath;      // report --pdf FILE, reports --pdf OUTDIR
  std::string backupName;   // restore BACKUP
  std::string answerCode;   // add --code CODE
  std::string sexText;      // add --sex M|F
  std::string answersText;  // add --answers N,N,...
  std::string csvPath;      // import FILE
  bool skipBad = false;     // import --skip-bad
  std::string htmlPath;     // questionnaire --html FILE (the --pdf FILE is pdfPath)
  std::string replyTo;      // questionnaire --reply-to ADDRESS
};

// False with a one-line reason when the arguments make no command. A lone
// argument that names no subcommand is left in command.dir.
bool ParseCommandLine(const std::vector<std::string>& args, Command& command, std::string& error);

extern const char* const UsageText;

}  // namespace clienttool
