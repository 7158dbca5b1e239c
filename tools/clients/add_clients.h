// Clients who answered the questionnaire away from PIMO (on the questionnaire
// page, on the paper form, in a form tool's CSV): scored with the program's
// own tally and "Codes.Fmt", and saved by the change PIMO's client evaluation
// makes, under the lock and with a backup.
#pragma once
#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/questionnaire.h"
#include "tools/clients/answer_code.h"
#include "tools/clients/command_line.h"

namespace clienttool {

struct AnsweredClient {
  std::string first;  // as the form stores it: a capital, then small letters
  std::string last;
  char sex = 'M';
  std::array<int, CodeAnswers> answers{};  // 1..4 for each asked question
  std::string source;                      // where it came from, for messages ("line 4")
};

// "Questions.Dat" of the data directory, its questions and fingerprint.
struct Questionnaire {
  evaluation::QuestionTable table;
  int fingerprint = 0;
};

// Reads "Questions.Dat" and checks that "Codes.Fmt" can score every profile;
// false after a message on err.
bool LoadQuestionnaire(Questionnaire& questionnaire, std::ostream& err);

// A name as the personal-data form takes it: letters A to Z only, 15 at most,
// stored with a capital and small letters. False with the reason.
bool FormName(std::string_view typed, std::string& name, std::string& why);
// "FIRST LAST": two names as FormName takes them.
bool SplitFullName(std::string_view full, std::string& first, std::string& last, std::string& why);
// "M" or "F", either case.
bool FormSex(std::string_view typed, char& sex);

// Scores and saves every client in one change of "Pimo.Dat" (one backup),
// printing one line per client; nothing is saved when any of them cannot be,
// and the message then ends with nothingDone ("nothing was added").
int SaveAnsweredClients(const std::vector<AnsweredClient>& clients, const Questionnaire& questionnaire,
                        const std::string& dir, std::string_view nothingDone, std::ostream& out, std::ostream& err);

// pimo-clients add "FIRST LAST" (--code CODE | --sex S --answers N,N,...).
int AddClient(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace clienttool
