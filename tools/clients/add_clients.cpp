// Scoring answers given elsewhere and saving them as PIMO's client evaluation does.
#include "tools/clients/add_clients.h"

#include "evaluation/answer_scoring.h"
#include "evaluation/profile_index.h"
#include "evaluation/style_tally.h"
#include "platform/file_change.h"
#include "records/client_placement.h"
#include "records/working_copy.h"
#include "tools/check/data_files.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

// Plain ASCII ranges do not depend on the locale, so an accented letter is no letter here and
// FormName refuses it.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(Printable(text)).push_back('"');
  return quoted;
}

std::string Shown(const AnsweredClient& client) { return client.first + " " + client.last + " (" + client.sex + ")"; }

// "1,4,2,..." : exactly count numbers 1..4.
bool ParseAnswerList(std::string_view text, int count, std::array<int, CodeAnswers>& answers, std::string& why) {
  // Places past the last question stay 0, the mark for no question in AnsweredClient.
  answers.fill(0);
  int n = 0;
  std::size_t at = 0;
  // The test is `<=` so that an empty item at the end is still looked at: "1,2," fails on answer
  // 3, and an empty text fails on answer 1. After the last item `at` is one past the size, which
  // ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(at, end - at);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // An item is one digit once its blanks are gone, so " 3 " passes while "12" and "+1" do not.
    if (item.size() != 1 || item[0] < '1' || item[0] > '4') {
      why = "answer " + std::to_string(n + 1) + " is \"" + Printable(item) + "\", not a number from 1 to 4";
      return false;
    }
    // Tested before the write, so n stays below count; count itself must not exceed CodeAnswers,
    // the size of the array. With count 3, "1,2,3,4" is refused at the fourth item.
    if (n >= count) {
      why = "there are more than " + std::to_string(count) + " answers";
      return false;
    }
    answers[static_cast<std::size_t>(n++)] = item[0] - '0';
    at = end + 1;
  }
  if (n != count) {
    why = "there are " + std::to_string(n) + " answers; the questionnaire has " + std::to_string(count) + " questions";
    return false;
  }
  return true;
}

// The client of add's arguments, or false after a message on err.
bool ClientOfArguments(const Command& command, const Questionnaire& questionnaire, AnsweredClient& client,
                       std::ostream& err) {
  std::string why;
  // The name is split first, so a bad name is reported even when the code or the answers are wrong
  // too.
  if (!SplitFullName(command.clientName, client.first, client.last, why)) {
    err << "pimo-clients: " << why << "; nothing was added\n";
    return false;
  }
  // An answer code brings both sex and answers; when one is given, sexText and answersText are not
  // looked at.
  if (!command.answerCode.empty()) {
    AnswerSheet sheet;
    CodeProblem problem = DecodeAnswerCode(command.answerCode, sheet);
    if (problem != CodeProblem::None) {
      err << "pimo-clients: answer code " << Printable(command.answerCode) << ": " << CodeProblemText(problem)
          << "; nothing was added\n";
      return false;
    }
    // A code holds answers by position only. Scored against other questions they would give a
    // profile that means nothing, so the fingerprints must agree before the answers are taken
    // over.
    if (sheet.fingerprint != questionnaire.fingerprint) {
      err << "pimo-clients: answer code " << Printable(command.answerCode)
          << ": made from another questionnaire than this data directory's Questions.Dat (its fingerprint "
             "differs); nothing was added\n";
      return false;
    }
    client.sex = sheet.sex;
    client.answers = sheet.answers;
    return true;
  }
  if (!FormSex(command.sexText, client.sex)) {
    err << "pimo-clients: --sex takes M or F; nothing was added\n";
    return false;
  }
  if (!ParseAnswerList(command.answersText, questionnaire.table.Count, client.answers, why)) {
    err << "pimo-clients: --answers: " << why << "; nothing was added\n";
    return false;
  }
  return true;
}

}  // namespace

// Reads from the current directory, which must therefore be the data directory before the call.
// The table's size is tested up front, so that a short "Codes.Fmt" is refused before any client is
// scored.
bool LoadQuestionnaire(Questionnaire& questionnaire, std::ostream& err) {
  check::DataFile questions = check::ReadDataFile(".", std::string(evaluation::QuestionFileName));
  if (!questions.present) {
    err << "pimo-clients: " << evaluation::QuestionFileName << ": " << CannotRead(questions) << "\n";
    return false;
  }
  check::DataFile codes = check::ReadDataFile(".", std::string(evaluation::ProfileTableName));
  if (!codes.present || codes.size < static_cast<std::uintmax_t>(evaluation::ProfileTableSize)) {
    err << "pimo-clients: " << evaluation::ProfileTableName << ": "
        << (codes.present ? "too short to score every profile" : CannotRead(codes)) << "\n";
    return false;
  }
  // Taken over the file's bytes as read, not over the parsed questions, so a change in spacing or
  // line ends also counts as another questionnaire.
  questionnaire.fingerprint = QuestionsFingerprint(questions.bytes);
  evaluation::ReadQuestions(questionnaire.table);
  if (questionnaire.table.Count == 0) {
    err << "pimo-clients: " << evaluation::QuestionFileName << " holds no questions\n";
    return false;
  }
  return true;
}

bool FormName(std::string_view typed, std::string& name, std::string& why) {
  // The length is counted in bytes, and an empty name is refused here, so the loop below has at
  // least one character.
  if (typed.empty() || typed.size() > 15) {
    why = Quoted(typed) + " is not a name of 1 to 15 letters";
    return false;
  }
  name.clear();
  for (char c : typed) {
    if (!IsAsciiLetter(c)) {
      why = Quoted(typed) + " holds more than the letters A to Z that a name takes";
      return false;
    }
    // The first letter is made a capital and the others small, whatever was typed: "mARIA" becomes
    // "Maria". After a refusal `name` may hold the letters before the bad one, so use it only on
    // true.
    name += name.empty() ? Upper(c) : Lower(c);
  }
  return true;
}

bool SplitFullName(std::string_view full, std::string& first, std::string& last, std::string& why) {
  const std::vector<std::string> words = Words(full);
  // Exactly two words are taken; a middle name makes three and is refused rather than guessed at.
  // When the last name fails, `first` has already been set.
  if (words.size() != 2) {
    why = Quoted(full) + " is not a first and a last name, as \"FIRST LAST\"";
    return false;
  }
  return FormName(words[0], first, why) && FormName(words[1], last, why);
}

bool FormSex(std::string_view typed, char& sex) {
  if (typed.size() != 1) return false;
  // Written before the test, so `sex` is changed even when the result is false: "x" leaves 'X'
  // behind.
  sex = Upper(typed[0]);
  return sex == 'M' || sex == 'F';
}

// The steps go from scoring to lock, fresh read, placement in memory, one replacement of the file,
// and only then the printed lines. Because the file is written once, after each client has found a
// place, a failure before that point leaves it as it was. `fresh`, `placements` and `clients`
// share their indexes, so keep them in the same order.
int SaveAnsweredClients(const std::vector<AnsweredClient>& clients, const Questionnaire& questionnaire,
                        const std::string& dir, std::string_view nothingDone, std::ostream& out, std::ostream& err) {
  const std::string shownFile = Printable(InDir(dir, std::string(records::ClientFileName)));
  std::vector<records::SubjectRecord> fresh;
  for (const AnsweredClient& client : clients) {
    // Scoring needs only the questionnaire, so it is done before the lock is taken and does not
    // keep other programs waiting.
    const int code = evaluation::ScoreAnswers(questionnaire.table, client.answers);
    fresh.push_back(records::MakeRecord(client.first, client.last, std::string(1, client.sex), code));
  }

  files::ChangeLock lock;
  files::Failure failure;
  files::LockResult locked = files::TryLockForChange(lock, records::ClientFileName, files::ChangeWaitMs, failure);
  // A busy file is a passing state and gives ExitProblems; a lock that fails outright gives
  // ExitUsage, as a failed save does.
  if (locked == files::LockResult::Busy) {
    err << "pimo-clients: " << shownFile << " is being changed by another program; " << nothingDone << "\n";
    return ExitProblems;
  }
  if (locked == files::LockResult::Failed) {
    err << "pimo-clients: " << shownFile << ": cannot change it (error " << failure.code << " at "
        << Printable(failure.place) << "); " << nothingDone << "\n";
    return ExitUsage;
  }
  std::vector<records::SubjectRecord> list;  // as it is now, under the lock
  // The list must be read after the lock is held. Read earlier, it could miss a change saved by
  // another program in between, and the replacement below would undo that change.
  int loaded = LoadClientFile(InDir(dir, std::string(records::ClientFileName)), list, err, nothingDone);
  if (loaded != ExitOk) return loaded;
  std::vector<records::Placement> placements;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    // PlaceClient works on the list in memory, so stopping at NoRoom drops the clients placed
    // before this one as well, and the file is not touched.
    placements.push_back(records::PlaceClient(list, fresh[i]));
    if (placements.back() != records::Placement::NoRoom) continue;
    err << "pimo-clients: " << shownFile << " holds " << records::MaxClients << " clients, as many as it can: "
        << "no room for " << Printable(Shown(clients[i])) << "; " << nothingDone << "\n";
    return ExitProblems;
  }
  failure = files::TryReplaceLocked(lock, records::EncodeAll(list), records::ClientBackups);
  files::Unlock(lock);
  // An error code alone does not mean the save failed: with inPlace set the new contents are in
  // the file and only the flush of its folder went wrong. That case goes on to print the clients
  // and is told at the end.
  if (failure.code != 0 && !failure.inPlace) {
    err << "pimo-clients: " << shownFile << ": cannot save (error " << failure.code << " at "
        << Printable(failure.place) << "); it is unchanged\n";
    if (!failure.reason.empty()) err << "pimo-clients: " << Printable(failure.reason) << "\n";
    return ExitUsage;
  }
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    // Numbers are looked up in the finished list, so each is the client's place in the file as
    // saved, not the place at the moment of its own insertion.
    const std::string number = std::to_string(records::FindClient(list, fresh[i]));
    std::string_view style = StyleName(fresh[i].ProfileCode);
    out << Printable(Shown(clients[i])) << ": " << (style.empty() ? "no style" : style) << ", "
        << (placements[i] == records::Placement::Updated ? "updated as client " : "saved as client ") << number << "\n";
  }
  // The clients' lines are already printed, since the change is in the file; the exit code still
  // tells a script that something needs attention.
  if (failure.inPlace) {
    err << "pimo-clients: " << shownFile << " holds the change, but it may not survive a power cut: its folder "
        << "could not be flushed (error " << failure.code << ")\n";
    return ExitProblems;
  }
  return ExitOk;
}

int AddClient(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err) {
  Questionnaire questionnaire;
  if (!LoadQuestionnaire(questionnaire, err)) return ExitUsage;
  AnsweredClient client;
  // A wrong name, code or answer list gives ExitProblems, whereas a questionnaire that cannot be
  // used gives ExitUsage.
  if (!ClientOfArguments(command, questionnaire, client, err)) return ExitProblems;
  // A single client goes the same way as a whole list, so the lock, the backup and the messages
  // are the same.
  return SaveAnsweredClients({client}, questionnaire, dir, "nothing was added", out, err);
}

}  // namespace clienttool
