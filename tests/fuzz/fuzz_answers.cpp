// Answers from outside PIMO over any bytes: an answer code, or a CSV file to
// import. Decoding never fails badly; a code read back encodes to itself;
// every client taken from a CSV row holds only what the form would take.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/clients/answer_code.h"
#include "tools/clients/csv_import.h"

namespace {

bool FormLike(const std::string& name) {
  if (name.empty() || name.size() > 15 || name[0] < 'A' || name[0] > 'Z') return false;
  for (std::size_t i = 1; i < name.size(); ++i)
    if (name[i] < 'a' || name[i] > 'z') return false;
  return true;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    clienttool::AnswerSheet sheet;
    if (clienttool::DecodeAnswerCode(text, sheet) == clienttool::CodeProblem::None) {
      const std::string again = clienttool::EncodeAnswerCode(sheet);
      clienttool::AnswerSheet reread;
      Check(clienttool::DecodeAnswerCode(again, reread) == clienttool::CodeProblem::None);
      Check(reread.answers == sheet.answers && reread.sex == sheet.sex && reread.fingerprint == sheet.fingerprint);
    }
    return 0;
  }
  std::vector<clienttool::CsvRow> rows;
  std::string why;
  if (!clienttool::SplitCsv(text, rows, why)) return 0;
  const int questions = 1 + data[0] % 24;
  for (const clienttool::CsvRow& row : rows) {
    clienttool::AnsweredClient client;
    if (!clienttool::ClientOfRow(row, questions, client, why)) continue;
    Check(FormLike(client.first) && FormLike(client.last) && (client.sex == 'M' || client.sex == 'F'));
    for (int q = 0; q < questions; ++q) Check(client.answers[q] >= 1 && client.answers[q] <= 4);
  }
  return 0;
}
