/*
 * Builds the data directories and answer codes that the tests start from. A directory gets the
 * delivered files plus a client file with the owner first and the clients after her by last name.
 * The answers come from a seed, so a test can type them, join them as text or turn them into a
 * code and compare the results.
 */
#include "tests/tools/clients/answered_elsewhere.h"

#include <algorithm>
#include <filesystem>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tools/clients/answer_code.h"

namespace answerstest {

void MakeDataDir(const std::string& dir, int clients) {
  std::filesystem::create_directories(dir);
  for (const auto& entry : std::filesystem::directory_iterator(PIMO_BINARY_DIR "/data"))
    std::filesystem::copy_file(entry.path(), std::filesystem::path(dir) / entry.path().filename());
  std::vector<records::SubjectRecord> people = {records::MakeRecord("Olga", "Owner", "F", 23)};
  for (int n = 0; n < clients; ++n) {
    std::string last = "C";
    // Writes n in base 26, lowest digit first: 0 gives "Ca", 1 "Cb" and 26 "Cab". The size test
    // lets 0 have its one letter.
    for (int k = n; k > 0 || last.size() == 1; k /= 26) last += static_cast<char>('a' + k % 26);
    people.push_back(records::MakeRecord("Client", last, "M", 31));
  }
  // Starts past the first element so that the owner stays record 0.
  std::sort(people.begin() + 1, people.end(),
            [](const auto& a, const auto& b) { return a.LastName.view() < b.LastName.view(); });
  const std::vector<std::uint8_t> bytes = records::EncodeAll(people);
  testdir::WriteFile(dir + "/Pimo.Dat", std::string(bytes.begin(), bytes.end()));
}

std::vector<int> SomeAnswers(int seed) {
  std::vector<int> answers;
  for (int q = 0; q < clienttool::CodeAnswers; ++q) answers.push_back((q * seed + q / 5 + seed) % 4 + 1);
  return answers;
}

std::string Joined(const std::vector<int>& answers, char separator) {
  std::string text;
  for (int a : answers) {
    if (!text.empty()) text += separator;
    text += std::to_string(a);
  }
  return text;
}

std::string CodeFor(const std::vector<int>& answers, char sex, const std::string& questionsFile) {
  clienttool::AnswerSheet sheet;
  sheet.sex = sex;
  for (std::size_t q = 0; q < answers.size(); ++q) sheet.answers[q] = answers[q];
  sheet.fingerprint = clienttool::QuestionsFingerprint(testdir::ReadFile(questionsFile));
  return clienttool::EncodeAnswerCode(sheet);
}

}  // namespace answerstest
