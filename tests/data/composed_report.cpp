// Running the report composition on the delivered data set for the data tests.
#include "composed_report.h"

#include "data_set.h"
#include "records/subject_record.h"
#include "report/composition.h"
#include "report/report_state.h"
#include "report/template_codes.h"
#include "screen/console.h"
#include "screen/writer.h"
#include "tests/support/client_file.h"
#include "tests/support/headless_screen.h"

#include <filesystem>

namespace composed {
namespace {

// A record as the program holds it once read: names without the file's padding.
records::SubjectRecord Subject(const Person& p) {
  records::SubjectRecord subject;
  subject.FirstName = p.first;
  subject.LastName = p.last;
  subject.Sex = std::string(1, p.sex);
  return subject;
}

// A record as "Pimo.Dat" stores it.
records::SubjectRecord Record(const Person& p, int code) {
  return records::MakeRecord(p.first, p.last, std::string(1, p.sex), code);
}

// Lines 1..ReportLineCount without trailing blanks.
std::vector<std::string> ReportText() {
  std::vector<std::string> lines;
  for (int i = 1; i <= report::ReportLineCount; ++i) {
    std::string line = report::ReportLines[i].str();
    // A line of blanks gives npos here; adding 1 wraps it to 0, so the whole line is erased. For
    // "ab  " the last letter is at 1, and erasing from 2 leaves "ab".
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// The owner's fragment speaks of the owner, every other one of the client.
report::PronounsOf PronounsOfFragment(int order) {
  return order == 1 ? report::PronounsOf::Subject1 : report::PronounsOf::Subject2;
}

}  // namespace

std::string ExpandLine(std::string line, const Person& one, const Person& two, int centre,
                       report::PronounsOf pronouns) {
  Str80 text(line);
  report::ExpandCodes(text, Subject(one), Subject(two), centre, pronouns);
  return text.str();
}

DataSetDir::DataSetDir() {
  // The member dir is built before this body runs, so the target directory is already there;
  // copy_file throws when a copy fails, so no test goes on with a partial data set.
  for (const std::string& name : dataset::FileNames())
    std::filesystem::copy_file(dataset::DataDir / name, dir.path + "/" + name);
  headless::StartScreen();
}

void WriteClients(const Person& owner, int ownerCode, const Person& client, const std::vector<int>& clientCodes) {
  // The owner goes in first, as record 0, so clientCodes[i] ends up as record i + 1, the number
  // that Compose takes.
  std::vector<records::SubjectRecord> records{Record(owner, ownerCode)};
  for (int code : clientCodes) records.push_back(Record(client, code));
  clientfile::Write(records);
}

std::vector<std::string> Compose(int record) {
  report::ComposeReport(record);
  return ReportText();
}

std::vector<std::string> Loaded(int ownerCode, int clientCode) {
  // Starting the count again at 0 gives up the report that Compose left in the shared lines, so
  // take Compose's result before calling this.
  report::ReportLineCount = 0;
  for (int order = 1; order <= 8; ++order)
    report::LoadFragment(report::FragmentName(order, ownerCode, clientCode), PronounsOfFragment(order));
  return ReportText();
}

std::vector<std::string> Written(const Person& owner, int ownerCode, const Person& client, int clientCode) {
  std::vector<std::string> lines;
  for (int order = 1; order <= 8; ++order) {
    bool wellEnded = true;
    // Lines come straight from DataDir and are not re-broken, so they match a composed report word
    // by word but not line by line.
    for (const std::string& line : dataset::ReadLines(report::FragmentName(order, ownerCode, clientCode), wellEnded))
      lines.push_back(ExpandLine(line, owner, client, 33, PronounsOfFragment(order)));
  }
  return lines;
}

}  // namespace composed
