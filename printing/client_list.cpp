// Printing the client list from "Pimo.Dat": two columns of 38-character
// entries, 50 clients a page under a two-line title with the page number.
#include "printing/client_list.h"

#include <array>
#include <string_view>
#include <vector>

#include "printing/printer_lines.h"
#include "printing/report_printing.h"
#include "records/subject_record.h"
#include "records/working_copy.h"
#include "screen/prompts.h"

namespace printing {
namespace {

using ListEntry = Str<38>;

constexpr int EntriesPerPage = 50;
constexpr int RowsPerPage = 25;
constexpr std::int32_t CharsPerClient = 40;
constexpr std::string_view TitleLine =
    "                 (P)ersonal (I)nner (M)otivational (O)bjectives             Page";
constexpr std::string_view ListingLine = "                                 Client Listing                             ";
static_assert(TitleLine.size() == 80 && ListingLine.size() == 76);

// Last name, first name, dots to 32 characters, then the sex word.
ListEntry FormEntry(const records::SubjectRecord& client) {
  ListEntry entry =
      screen::PadRight(screen::TrimRight(client.LastName) + ", " + screen::TrimRight(client.FirstName), ".", 32);
  if (!client.Sex.empty() && client.Sex[0] == 'M') entry += "..Male";
  if (!client.Sex.empty() && client.Sex[0] == 'F') entry += "Female";
  return entry;
}

void PrintListHeader(std::int16_t& pageNumber) {
  ++pageNumber;
  for (int i = 0; i < 3; ++i) PrintLine("");
  PrintLine(TitleLine);
  PrintLine(ListingLine + screen::IntToText(pageNumber, 4));
  for (int i = 0; i < 4; ++i) PrintLine("");
}

// One page: the next clients from next on, up to 50, the left column taking
// the odd one.
void PrintListPage(const std::vector<records::SubjectRecord>& people, std::size_t& next, std::int16_t& pageNumber,
                   std::int32_t& charsSent, std::int32_t charsTotal) {
  PrintListHeader(pageNumber);
  std::array<ListEntry, EntriesPerPage> entries{};
  int n = 0;
  for (; n < EntriesPerPage && next < people.size(); ++next) entries[n++] = FormEntry(people[next]);
  if (n == 0) return;
  int h = (n + 1) / 2;
  std::array<ListEntry, RowsPerPage> left{};
  std::array<ListEntry, RowsPerPage> right{};
  for (int k = 0; k < h; ++k) {
    left[k] = entries[k];
    right[k] = entries[h + k];
  }
  for (int k = 0; k < RowsPerPage; ++k) {
    PrintWithProgress(left[k] + "    " + right[k], pageNumber, charsSent, charsTotal);
    WaitForPrinter();
    PrintLine(" ");
  }
  WaitForPrinter();
  PrintLine("\f");
  WaitForPrinter();
}

}  // namespace

void PrintClientList() {
  PrintCanceled = false;
  std::int16_t pageNumber = 0;
  std::int32_t charsSent = 0;
  ShowPrintMonitor();
  // The list as one read finds it; record 0, the owner, is not listed.
  const std::vector<records::SubjectRecord> people = records::ReadWorkingCopy();
  std::int32_t charsTotal = static_cast<std::int32_t>(people.size() - 1) * CharsPerClient;
  std::size_t next = 1;
  while (next < people.size()) PrintListPage(people, next, pageNumber, charsSent, charsTotal);
  if (!PrintCanceled) EndPrintJob();
  // EndPrintJob's error box may have canceled the job.
  if (PrintCanceled) {
    ShowPrintCanceled();
  } else {
    ShowPrintComplete();
  }
}

}  // namespace printing
