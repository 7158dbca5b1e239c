// Saving a client: the "Saving Client Information!" screens, the update of a
// stored client or the insertion of a new one in front of equal names.
#include "clients/save_client.h"

#include <utility>
#include <vector>

#include "clients/change_wait.h"
#include "clients/client_file.h"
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
  if (updated)
    screen::WriteAt(21, 13, attr::WhiteOnCyan, "Client Information Database Updated!");
  else
    screen::WriteAt(21, 13, attr::WhiteOnCyan, "Client Information Saved In Database!");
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
  std::vector<records::SubjectRecord> list = records::ReadWorkingCopy();  // as it is now, with any other program's changes
  bool found = false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!records::SameClient(list[i], fresh)) continue;
    list[i].ProfileCode = fresh.ProfileCode;
    found = true;
  }
  if (!found && list.size() - 1 >= static_cast<std::size_t>(records::MaxClients)) {
    // Another window filled the file since the menu's room check: the same
    // notice as that check, and the file stays as it is.
    files::Unlock(lock);
    NoRoomNotice();
    return;
  }
  if (!found) {
    // The new client goes in front of the stored ones and one bubble pass
    // carries it to its place: past every smaller name, before equal ones.
    list.insert(list.begin() + 1, fresh);
    for (std::size_t i = 1; i + 1 < list.size(); ++i) OrderPair(list[i], list[i + 1]);
  }
  records::ReplaceClientFile(lock, list);
  files::Unlock(lock);

  SavedScreen(found);
}

}  // namespace clients
