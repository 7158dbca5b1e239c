// The program: parses the command line, moves into the data directory (the
// programs' own code reads its files from the current directory) and runs the
// subcommand. Output paths are made absolute before the move.
#include "tools/clients/clients_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "records/subject_record.h"
#include "tools/clients/add_clients.h"
#include "tools/clients/backups.h"
#include "tools/clients/client_data.h"
#include "tools/clients/command_line.h"
#include "tools/clients/csv_import.h"
#include "tools/clients/listing.h"
#include "tools/clients/paper_form.h"
#include "tools/clients/questionnaire_page.h"
#include "tools/clients/report_export.h"

namespace clienttool {
namespace {

const char* const HelpText =
    "\n"
    "The client file \"Pimo.Dat\" from the command line:\n"
    "  list      the owner and every client (--format table, csv or json)\n"
    "  report    one client's report as text, or as the printed pages in a PDF\n"
    "  reports   every client's report, one PDF each, into OUTDIR\n"
    "  backups   the kept copies of earlier versions of the client file\n"
    "  restore   puts a backup back as the client file\n"
    "  forget    takes a client out of the client file and out of every backup\n"
    "  questionnaire  the questionnaire as a page for any browser (--html), or as a\n"
    "            paper form (--pdf); the page ends with an answer code\n"
    "  add       a client who answered elsewhere: the page's answer code, or the\n"
    "            answers of a paper form as 24 numbers 1-4\n"
    "  import    clients and their answers from a CSV file (all rows or none)\n"
    "DIR is the data directory; by default the one PIMO's launcher uses.\n"
    "Exit status: 0 done, 1 a problem with the data, 2 bad arguments or an unreadable file.\n";

std::string Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// The launcher's data directory; a data set in the current directory is named
// "." so that messages name its files as the user sees them.
std::string DefaultDataDir(std::ostream& err) {
  const data_dir::Choice choice = data_dir::Choose("");
  if (choice.path.empty()) err << "pimo-clients: " << choice.reason << "; give the data directory\n";
  return choice.own ? choice.path : ".";
}

// A full disk or a closed pipe on standard output is a failure like any other:
// what was not written was not done.
int CheckOutput(int result, std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return result;
  const int error = errno;
  err << "pimo-clients: cannot write to standard output: " << (error != 0 ? std::strerror(error) : "write error")
      << "\n";
  return result == ExitOk ? ExitProblems : result;
}

int RunVerb(const Command& command, const std::string& dir, bool terminal, std::ostream& out, std::ostream& err) {
  std::vector<records::SubjectRecord> people;
  const std::string shownFile = InDir(dir, std::string(records::ClientFileName));
  // The backups are read apart from the client file, which may be the damaged one.
  if (command.verb == Verb::Backups) return ListClientBackups(dir, out, err);
  if (command.verb == Verb::Restore) return RestoreClientBackup(dir, command.backupName, out, err);
  if (command.verb == Verb::Forget) return ForgetClient(dir, command.clientName, out, err);
  // These read the client file themselves: add and import under the change lock.
  if (command.verb == Verb::Add) return AddClient(command, dir, out, err);
  if (command.verb == Verb::Import) return ImportClients(command, dir, out, err);
  if (command.verb == Verb::Questionnaire)
    return command.htmlPath.empty() ? WritePaperForm(command, dir, out, err)
                                    : WriteQuestionnaire(command, dir, out, err);
  int loaded = LoadClientFile(shownFile, people, err);
  if (loaded != ExitOk) return loaded;
  switch (command.verb) {
    case Verb::List: ListClients(people, command.format, out); return ExitOk;
    case Verb::Report: return ExportReport(people, command, out, err);
    case Verb::Reports: return ExportAllReports(people, command, terminal, out, err);
    default: return ExitOk;
  }
}

}  // namespace

int RunClientTool(int argc, char** argv, bool terminal, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Command command;
  std::string error;
  if (!ParseCommandLine(args, command, error)) {
    // A lone word that names no subcommand was taken for the directory; when
    // it is none, the word was most likely a mistyped subcommand.
    std::error_code unreadable;
    if (args.size() == 1 && command.dir == args[0] && !std::filesystem::is_directory(command.dir, unreadable))
      error = "\"" + command.dir + "\" is neither a directory nor a subcommand";
    err << "pimo-clients: " << Printable(error) << "\n" << UsageText;
    return ExitUsage;
  }
  if (command.verb == Verb::Help) {
    out << UsageText << HelpText;
    return CheckOutput(ExitOk, out, err);
  }
  std::string dir = command.dir.empty() ? DefaultDataDir(err) : command.dir;
  if (dir.empty()) return ExitUsage;
  for (std::string* path : {&command.pdfPath, &command.htmlPath, &command.csvPath})
    if (!path->empty()) *path = Absolute(*path);
  if (chdir(dir.c_str()) != 0) {
    err << "pimo-clients: cannot read " << Printable(dir) << ": " << std::strerror(errno) << "\n";
    return ExitUsage;
  }
  return CheckOutput(RunVerb(command, dir, terminal, out, err), out, err);
}

}  // namespace clienttool
