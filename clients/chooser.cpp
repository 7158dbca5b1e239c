// The client chooser: frame, list window, highlight bar and its keys; on
// Enter the chosen client goes to removal or to the report viewer.
#include "clients/chooser.h"

#include <string>

#include "clients/double_frame.h"
#include "clients/removal.h"
#include "clients/working_copy.h"
#include "report/viewer.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace clients {
namespace {

constexpr int FirstRow = 7;
constexpr int LastRow = 20;
constexpr int LineColumn = 8;
constexpr int BarWidth = 66;
constexpr int PageMoves = 13;

constexpr screen::ScreenText FrameTexts[] = {
    {17, 2, 30, "( )ersonal ( )nner ( )otivational ( )bjectives"},
    {18, 2, 28, "P"},
    {29, 2, 28, "I"},
    {37, 2, 28, "M"},
    {52, 2, 28, "O"},
};

constexpr screen::ScreenText LegendTexts[] = {
    {28, 13, 14, "Loading!  Please Wait..."},
    {19, 24, 31, "Use The Arrow Keys To Highlight The Client"},
    {28, 25, 31, "Then Press The        Key"},
    {43, 25, 30, "RETURN"},
};

void DrawLine(const std::vector<SubjectRecord>& list, int current, int barRow, int attr) {
  screen::WriteAt(LineColumn, barRow, attr, screen::PadRight(ClientListLine(list, current), " ", BarWidth));
}

// The first client whose last name starts at or after the letter; the last
// client when every name starts before it.
int LetterTarget(const std::vector<SubjectRecord>& list, int count, char letter) {
  for (int k = 1; k <= count; ++k)
    if (list[static_cast<std::size_t>(k)].LastName.byte(0) >= static_cast<std::uint8_t>(letter)) return k;
  return count;
}

bool IsNavigationKey(std::uint8_t code) {
  return code == keys::Home || code == keys::Up || code == keys::PgUp || code == keys::End || code == keys::Down ||
         code == keys::PgDn;
}

void Navigate(const std::vector<SubjectRecord>& list, std::uint8_t code, int count, int& barRow, int& current) {
  switch (code) {
    case keys::Home:
      while (current > 1) MoveBarUp(list, barRow, current);
      break;
    case keys::Up:
      if (current > 1) MoveBarUp(list, barRow, current);
      break;
    case keys::PgUp:
      for (int i = 0; i < PageMoves; ++i)
        if (current > 1) MoveBarUp(list, barRow, current);
      break;
    case keys::End:
      while (current < count) MoveBarDown(list, barRow, current);
      break;
    case keys::Down:
      if (current < count) MoveBarDown(list, barRow, current);
      break;
    case keys::PgDn:
      for (int i = 0; i < PageMoves; ++i)
        if (current < count) MoveBarDown(list, barRow, current);
      break;
    default:
      break;
  }
}

}  // namespace

Str80 ClientListLine(const std::vector<SubjectRecord>& list, int j) {
  const SubjectRecord& client = list[static_cast<std::size_t>(j)];
  Str255 line = screen::TrimRight(client.LastName) + ", " + screen::TrimRight(client.FirstName) + " ";
  line = screen::PadRight(line, ".", 59);
  char sex = client.Sex.empty() ? ' ' : UpCase(client.Sex[0]);
  if (sex == 'M') line += " Male";
  if (sex == 'F') line += " Female";
  return Str80(line);
}

void MoveBarUp(const std::vector<SubjectRecord>& list, int& barRow, int& current) {
  DrawLine(list, current, barRow, 7);
  --current;
  --barRow;
  if (barRow < FirstRow) {
    screen::ScrollDown(7, FirstRow, 74, LastRow, 15, 1);
    barRow = FirstRow;
  }
  DrawLine(list, current, barRow, 112);
  screen::ParkCursor();
}

void MoveBarDown(const std::vector<SubjectRecord>& list, int& barRow, int& current) {
  DrawLine(list, current, barRow, 7);
  ++current;
  ++barRow;
  if (barRow > LastRow) {
    screen::ScrollUp(7, FirstRow, 74, LastRow, 15, 1);
    barRow = LastRow;
  }
  DrawLine(list, current, barRow, 112);
  screen::ParkCursor();
}

void ChooserFrame() {
  console::ConsoleClear();
  screen::DrawTexts(FrameTexts);
  screen::FillWindow(6, 6, 75, 21, 7);
  DrawDoubleFrame(6, 6, 75, 21, 14);
  screen::DrawTexts(LegendTexts);
  screen::ParkCursor();
}

void NoClientsNotice() {
  console::ConsoleClear();
  screen::ShadowBox(7, 9, 72, 15);
  screen::WriteAt(12, 12, 63, "Sorry!  There Are No Client Datafiles In The Database...");
  screen::WriteAt(27, 24, 31, "Press Any Key To Continue");
  screen::ParkCursor();
  console::GetKey();
}

bool NavigationAllowed(std::uint8_t key, int current, int last) {
  bool up = key == keys::Home || key == keys::Up || key == keys::PgUp;
  bool down = key == keys::End || key == keys::Down || key == keys::PgDn;
  if (up && current == 1) return false;
  if (down && current == last) return false;
  return true;
}

void ChooseClient(int purpose) {
  std::vector<SubjectRecord> list = ReadWorkingCopy();
  int count = static_cast<int>(list.size()) - 1;
  if (count == 0) {
    NoClientsNotice();
    return;
  }
  ChooserFrame();
  screen::WriteAt(29, 3, 30, "Client Chooser Section");

  for (int row = FirstRow; row <= LastRow; ++row) {
    int j = row - 6;
    if (j > count)
      screen::WriteAt(7, row, 7, std::string(68, ' '));
    else
      screen::WriteAt(LineColumn, row, 7, ClientListLine(list, j));
  }
  int current = 1;
  int barRow = FirstRow;
  DrawLine(list, current, barRow, 112);
  screen::ParkCursor();

  std::uint8_t key = 0;
  do {
    key = static_cast<std::uint8_t>(UpCase(static_cast<char>(console::GetKey())));
    if (key >= 'A' && key <= 'Z') {
      int target = LetterTarget(list, count, static_cast<char>(key));
      while (current < target) MoveBarDown(list, barRow, current);
      while (current > target) MoveBarUp(list, barRow, current);
    } else if (key == keys::Extended) {
      // The second code decides, also whether the loop ends.
      key = console::GetKey();
      if (IsNavigationKey(key) && NavigationAllowed(key, current, count)) Navigate(list, key, count, barRow, current);
    }
  } while (key != keys::Enter && key != keys::Esc);

  if (key == keys::Esc) return;
  if (purpose == PurposeRemove) RemoveClient(list, current, count);
  if (purpose == PurposeReport) report::ViewReport(current);
}

}  // namespace clients
