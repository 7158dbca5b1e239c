// Saving a client: the "Saving Client Information!" screens, the update of a
// stored client or the insertion of a new one in front of equal names.
#include "clients/save_client.h"

#include <utility>
#include <vector>

#include "clients/change_wait.h"
#include "clients/client_file.h"
#include "records/client_placement.h"
#include "records/working_copy.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace clients {
namespace {

void SavingScreen() {
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleClear();
  screen::ShadowBox(18, 9, 61, 15);
  screen::WriteAt(27, 11, attr::YellowOnCyan, "Saving Client Information!");
  screen::WriteAt(33, 13, attr::WhiteOnCyan, "Please Wait...");
  screen::ParkCursor();
}

void SavedScreen(bool updated) {
  screen::ShadowBox(18, 9, 61, 15);
  screen::WriteAt(27, 11, attr::YellowOnCyan, "Saving Client Information!");
  if (updated) screen::WriteAt(21, 13, attr::WhiteOnCyan, "Client Information Database Updated!");
  else screen::WriteAt(21, 13, attr::WhiteOnCyan, "Client Information Saved In Database!");
  screen::WriteAt(27, 24, attr::WhiteOnBlue, "Press Any Key To Continue ");
  console::GetWholeKey();
}

}  // namespace

void OrderPair(records::SubjectRecord& a, records::SubjectRecord& b) {
  if (!records::InStoredOrder(a, b)) std::swap(a, b);
}

void SaveClient(std::string_view first, std::string_view last, std::string_view sex, int code) {
  SavingScreen();
  records::SubjectRecord fresh = records::MakeRecord(Str15(first), Str15(last), Str<1>(sex), code);

  files::ChangeLock lock;
  if (!TakeClientFile(lock, true)) return;
  std::vector<records::SubjectRecord> list =
      records::ReadWorkingCopy();  // as it is now, with any other program's changes
  const records::Placement placed = records::PlaceClient(list, fresh);
  if (placed == records::Placement::NoRoom) {
    // Another window filled the file since the menu's room check: the same
    // notice as that check, and the file stays as it is.
    files::Unlock(lock);
    NoRoomNotice();
    return;
  }
  records::ReplaceClientFile(lock, list);
  files::Unlock(lock);

  SavedScreen(placed == records::Placement::Updated);
}

}  // namespace clients
