// Parsing the arguments: [DIR] VERB [options]. A first argument that is not a
// subcommand's name is the directory; a directory named like one is given as ./NAME.
#include "tools/clients/command_line.h"

#include <string_view>

namespace clienttool {
namespace {

// Each subcommand with the one plain argument it takes, if any, and where it goes.
struct VerbName {
  // The word on the command line, compared with case.
  std::string_view name;
  Verb verb;
  // The field of Command that receives the plain argument. nullptr marks a subcommand that takes
  // none, and missing then stays empty.
  std::string Command::*argument = nullptr;
  std::string_view missing = "";  // the message when that argument is not given
};
// FindVerb, NameOf and the count of plain arguments all work from this table, so a new subcommand
// needs its row here before it can be parsed.
constexpr VerbName VerbNames[] = {
    {"list", Verb::List},
    {"report", Verb::Report, &Command::clientName, "report needs the client's name, as \"FIRST LAST\""},
    {"reports", Verb::Reports},
    {"backups", Verb::Backups},
    {"restore", Verb::Restore, &Command::backupName, "restore needs the name of a backup (see pimo-clients backups)"},
    {"add", Verb::Add, &Command::clientName, "add needs the client's name, as \"FIRST LAST\""},
    {"import", Verb::Import, &Command::csvPath, "import needs the CSV file to read"},
    {"questionnaire", Verb::Questionnaire},
    {"forget", Verb::Forget, &Command::clientName, "forget needs the client's name, as \"FIRST LAST\", or #N"},
};

// The pointer leads into the constant table, so it stays valid while the program runs; nullptr
// means that no subcommand has the name.
const VerbName* FindVerb(std::string_view name) {
  for (const VerbName& v : VerbNames)
    if (v.name == name) return &v;
  return nullptr;
}

// verb is written only when the name is found, so a failed lookup leaves the caller's value alone.
bool FindVerb(std::string_view name, Verb& verb) {
  const VerbName* found = FindVerb(name);
  if (found) verb = found->verb;
  return found != nullptr;
}

// A verb without a row, such as Verb::Help, gets the first row. ParseVerbArguments asks only for
// verbs that FindVerb has set, since it returns as soon as it meets a help option.
const VerbName& NameOf(Verb verb) {
  for (const VerbName& v : VerbNames)
    if (v.verb == verb) return v;
  return VerbNames[0];
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// "--name VALUE" or "--name=VALUE"; advances i past what it takes.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string& value,
                std::string& error) {
  // The caller must have tested args[i] with IsOption. The part after the "=" is cut out below
  // without looking for the sign again.
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = std::string(name) + " needs a value";
      return false;
    }
    // The next argument is taken whatever it looks like: after "--pdf --text" the file is named
    // "--text". i then stands on the value, and the caller's loop steps past it.
    value = args[++i];
    return true;
  }
  // Cuts only at the "=" behind the name, so "--pdf=a=b" gives "a=b".
  value = arg.substr(name.size() + 1);
  if (value.empty()) error = std::string(name) + " needs a value";
  return !value.empty();
}

bool IsOption(std::string_view arg, std::string_view name) {
  // The "=" has to follow the name directly, otherwise "--formats" would pass for "--format". The
  // length is compared first so that arg[name.size()] exists.
  return arg == name || (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=');
}

bool ParseFormat(const std::string& value, ListFormat& format, std::string& error) {
  if (value == "table") format = ListFormat::Table;
  else if (value == "csv") format = ListFormat::Csv;
  else if (value == "json") format = ListFormat::Json;
  else {
    error = "--format takes table, csv or json";
    return false;
  }
  return true;
}

// i is the first argument after the subcommand, and command.verb must already be set, because it
// decides which options are accepted. Options and plain arguments may come in any order.
bool ParseVerbArguments(const std::vector<std::string>& args, std::size_t i, Command& command, std::string& error) {
  std::vector<std::string> plain;
  bool text = false;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help returns before the checks below, so "report --help" works without a client's name. An
    // error in an earlier argument is still reported first.
    if (IsHelp(arg)) {
      command.verb = Verb::Help;
      return true;
    }
    // Every option is tied to its subcommands. With another one it matches no branch here and ends
    // as an unknown option further down.
    if (IsOption(arg, "--format") && command.verb == Verb::List) {
      std::string value;
      if (!TakeOption(args, i, "--format", value, error) || !ParseFormat(value, command.format, error)) return false;
    } else if (IsOption(arg, "--pdf") &&
               (command.verb == Verb::Report || command.verb == Verb::Reports || command.verb == Verb::Questionnaire)) {
      if (!TakeOption(args, i, "--pdf", command.pdfPath, error)) return false;
    } else if (IsOption(arg, "--html") && command.verb == Verb::Questionnaire) {
      if (!TakeOption(args, i, "--html", command.htmlPath, error)) return false;
    } else if (IsOption(arg, "--reply-to") && command.verb == Verb::Questionnaire) {
      if (!TakeOption(args, i, "--reply-to", command.replyTo, error)) return false;
    } else if (IsOption(arg, "--code") && command.verb == Verb::Add) {
      if (!TakeOption(args, i, "--code", command.answerCode, error)) return false;
    } else if (IsOption(arg, "--sex") && command.verb == Verb::Add) {
      if (!TakeOption(args, i, "--sex", command.sexText, error)) return false;
    } else if (IsOption(arg, "--answers") && command.verb == Verb::Add) {
      if (!TakeOption(args, i, "--answers", command.answersText, error)) return false;
    } else if (arg == "--skip-bad" && command.verb == Verb::Import) {
      command.skipBad = true;
    } else if (arg == "--text" && command.verb == Verb::Report) {
      // --text leaves no mark in command; it is remembered only to refuse it together with --pdf.
      text = true;
    } else if (arg.starts_with("--")) {
      error = "unknown option " + arg;
      return false;
    } else {
      // Whatever does not start with two dashes lands here, so "-x" after a subcommand is a plain
      // argument.
      plain.push_back(arg);
    }
  }
  if (text && !command.pdfPath.empty()) {
    error = "report takes either --pdf FILE or --text";
    return false;
  }
  const VerbName& verb = NameOf(command.verb);
  // At most one plain argument is wanted. In "restore A B" wanted is 1 and plain[1], the "B", is
  // named as unexpected. Too few can only happen when one is wanted, and those rows have a text in
  // missing.
  const std::size_t wanted = verb.argument ? 1 : 0;
  if (plain.size() != wanted) {
    error = plain.size() > wanted ? "unexpected argument " + plain[wanted] : std::string(verb.missing);
    return false;
  }
  // The dot binds tighter than .*, so this writes to the field of command that verb.argument
  // points to.
  if (verb.argument) command.*verb.argument = plain[0];
  if (command.verb == Verb::Reports && command.pdfPath.empty()) {
    error = "reports needs --pdf OUTDIR";
    return false;
  }
  if (command.verb == Verb::Add) {
    const bool byCode = !command.answerCode.empty();
    const bool byAnswers = !command.sexText.empty() || !command.answersText.empty();
    // The first test is true when neither way or both ways are given; the second catches half a
    // pair. "--sex M" alone gets past the first and fails the second for want of --answers.
    if (byCode == byAnswers || (byAnswers && (command.sexText.empty() || command.answersText.empty()))) {
      error = "add takes either --code CODE or both --sex M|F and --answers N,N,...";
      return false;
    }
  }
  // The two are equal when both paths are empty or both are set, so exactly one of them passes.
  // RunVerb relies on this when it chooses by htmlPath alone.
  if (command.verb == Verb::Questionnaire && command.htmlPath.empty() == command.pdfPath.empty()) {
    error = "questionnaire takes either --html FILE or --pdf FILE";
    return false;
  }
  // The option is accepted for the questionnaire only, so this refuses it beside --pdf.
  if (!command.replyTo.empty() && command.htmlPath.empty()) {
    error = "--reply-to goes with --html FILE";
    return false;
  }
  return true;
}

}  // namespace

// Nothing ties this text to VerbNames or to the options parsed above; a change to either has to be
// made here too.
const char* const UsageText =
    "usage: pimo-clients [DIR] list [--format table|csv|json]\n"
    "       pimo-clients [DIR] report \"FIRST LAST\" [--pdf FILE | --text]\n"
    "       pimo-clients [DIR] reports --pdf OUTDIR\n"
    "       pimo-clients [DIR] backups\n"
    "       pimo-clients [DIR] restore BACKUP\n"
    "       pimo-clients [DIR] forget \"FIRST LAST\" | #N\n"
    "       pimo-clients [DIR] questionnaire (--html FILE [--reply-to ADDRESS] | --pdf FILE)\n"
    "       pimo-clients [DIR] add \"FIRST LAST\" (--code CODE | --sex M|F --answers N,N,...)\n"
    "       pimo-clients [DIR] import FILE.csv [--skip-bad]\n";

bool ParseCommandLine(const std::vector<std::string>& args, Command& command, std::string& error) {
  // Starts from the defaults, so that nothing from an earlier use of command remains.
  command = Command{};
  if (args.empty()) {
    error = "no subcommand given";
    return false;
  }
  std::size_t i = 0;
  if (IsHelp(args[0])) return true;
  // Subcommand names are tried before directories, which is why a directory named "list" has to be
  // given as "./list".
  if (!FindVerb(args[0], command.verb)) {
    if (args[0].starts_with("-")) {
      error = "unknown option " + args[0];
      return false;
    }
    // Set before the count is checked, because RunClientTool compares dir with the lone argument
    // to tell a mistyped subcommand from a directory.
    command.dir = args[0];
    if (args.size() < 2) {
      error = "no subcommand given";
      return false;
    }
    if (IsHelp(args[1])) {
      command.verb = Verb::Help;
      return true;
    }
    if (!FindVerb(args[1], command.verb)) {
      error = "unknown subcommand " + args[1];
      return false;
    }
    // i is the place of the subcommand, 0 without a directory and 1 with one; parsing goes on just
    // after it.
    i = 1;
  }
  return ParseVerbArguments(args, i + 1, command, error);
}

}  // namespace clienttool
