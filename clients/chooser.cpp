// The client chooser: frame, list window, highlight bar and its keys; on
// Enter the chosen client goes to removal or to the report viewer.
#include "clients/chooser.h"

#include <string>

#include "clients/removal.h"
#include "records/working_copy.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/list_window.h"
#include "screen/prompts.h"
#include "screen/writer.h"
#include "viewer/viewer.h"

namespace clients {
namespace {

constexpr int BarWidth = 66;

void DrawLine(const std::vector<records::SubjectRecord>& list, int current, int barRow, int attr) {
  screen::WriteAt(screen::ListTextColumn, barRow, attr, screen::PadRight(ClientListLine(list, current), " ", BarWidth));
}

// The window scrolls from column 7, the frame's inside edge.
screen::BarWindow ListWindow(const std::vector<records::SubjectRecord>& list) {
  return {7, [&list](int line, int row, int attr) { DrawLine(list, line, row, attr); }};
}

// The first client whose last name starts at or after the letter; the last
// client when every name starts before it.
int LetterTarget(const std::vector<records::SubjectRecord>& list, int count, char letter) {
  for (int k = 1; k <= count; ++k)
    if (list[static_cast<std::size_t>(k)].LastName.byte(0) >= static_cast<std::uint8_t>(letter)) return k;
  return count;
}

}  // namespace

Str80 ClientListLine(const std::vector<records::SubjectRecord>& list, int j) {
  const records::SubjectRecord& client = list[static_cast<std::size_t>(j)];
  Str255 line = screen::TrimRight(client.LastName) + ", " + screen::TrimRight(client.FirstName) + " ";
  line = screen::PadRight(line, ".", 59);
  char sex = client.Sex.empty() ? ' ' : UpCase(client.Sex[0]);
  if (sex == 'M') line += " Male";
  if (sex == 'F') line += " Female";
  return Str80(line);
}

void NoClientsNotice() {
  console::ConsoleClear();
  screen::ShadowBox(7, 9, 72, 15);
  screen::WriteAt(12, 12, attr::WhiteOnCyan, "Sorry!  There Are No Client Datafiles In The Database...");
  screen::WriteAt(27, 24, attr::WhiteOnBlue, "Press Any Key To Continue");
  screen::ParkCursor();
  console::GetWholeKey();
}

void ChooseClient(Purpose purpose) {
  std::vector<records::SubjectRecord> list = records::ReadWorkingCopy();
  int count = static_cast<int>(list.size()) - 1;
  if (count == 0) {
    NoClientsNotice();
    return;
  }
  screen::ChooserFrame();
  screen::WriteAt(29, 3, attr::YellowOnBlue, "Client Chooser Section");

  for (int row = screen::ListTopRow; row <= screen::ListBottomRow; ++row) {
    int j = row - 6;
    if (j > count) screen::WriteAt(7, row, screen::ListLineAttr, std::string(68, ' '));
    else screen::WriteAt(screen::ListTextColumn, row, screen::ListLineAttr, ClientListLine(list, j));
  }
  const screen::BarWindow window = ListWindow(list);
  int current = 1;
  int barRow = screen::ListTopRow;
  screen::DrawBar(window, current, barRow);

  std::uint8_t key = 0;
  do {
    key = static_cast<std::uint8_t>(UpCase(static_cast<char>(console::GetKey())));
    if (key >= 'A' && key <= 'Z') {
      int target = LetterTarget(list, count, static_cast<char>(key));
      while (current < target) screen::BarDown(window, current, barRow);
      while (current > target) screen::BarUp(window, current, barRow);
    } else if (key == keys::Extended) {
      // The second code decides, also whether the loop ends.
      key = console::GetKey();
      screen::NavigateBar(window, key, count, current, barRow);
    }
  } while (key != keys::Enter && key != keys::Esc);

  if (key == keys::Esc) return;
  if (purpose == Purpose::Remove) RemoveClient(list, current, count);
  // The report is composed from the records the list was read with: another
  // program may have changed the file since, and a place in it names no one.
  if (purpose == Purpose::Report) viewer::ViewReport(list[0], list[static_cast<std::size_t>(current)]);
}

}  // namespace clients
