// The operations that belong to "Pimo.Dat" itself: the owner record, whether
// there are clients, whether there is room for one more, the owner's name.
#include "clients/client_file.h"

#include "clients/change_wait.h"
#include "platform/file_change.h"
#include "records/subject_record.h"
#include "records/working_copy.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace clients {
namespace {

long StoredRecords() { return static_cast<long>(records::ReadClientFile().size()); }

}  // namespace

void SaveOwner(const records::Subject& owner, int code) {
  console::ConsoleClear();  // in the questionnaire's attribute, yellow on blue
  screen::ShadowBox(18, 9, 61, 15);
  screen::WriteAt(27, 11, attr::YellowOnCyan, "Saving Owners Information!");
  screen::WriteAt(33, 13, attr::WhiteOnCyan, "Please Wait...");
  screen::ParkCursor();

  records::SubjectRecord record = records::MakeRecord(owner.FirstName, owner.LastName, owner.Sex, code);
  // Until an owner is stored the menu cannot run, so giving up is no choice then.
  files::ChangeLock lock;
  if (!TakeClientFile(lock, StoredRecords() > 0)) return;
  // The whole file as it is now is rewritten in one atomic step, so a failure
  // can cost no client and another program's change is kept.
  std::vector<records::SubjectRecord> stored = records::ReadClientFile();
  if (stored.empty()) stored.push_back(record);
  else stored[0] = record;
  records::ReplaceClientFile(lock, stored);
  files::Unlock(lock);

  screen::WriteAt(27, 13, attr::WhiteOnCyan, "Owner Information Updated!");
  screen::WriteAt(27, 24, attr::WhiteOnBlue, "Press Any Key To Continue");
  screen::ParkCursor();
  console::GetWholeKey();
}

// An empty file ends with the read error, as reading its owner would.
bool HasClients() { return records::ReadWorkingCopy().size() > 1; }

bool CheckRoom() {
  screen::ParkCursor();
  if (StoredRecords() - 1 < records::MaxClients) return true;
  NoRoomNotice();
  return false;
}

void NoRoomNotice() {
  screen::ShadowBox(18, 9, 61, 15);
  screen::WriteAt(23, 13, attr::WhiteOnCyan, "Sorry!  No More Room In Database..");
  screen::WriteAt(27, 24, attr::WhiteOnBlue, "Press Any Key To Continue ");
  console::GetWholeKey();
}

Str255 OwnerName() {
  const records::SubjectRecord owner = records::ReadWorkingCopy()[0];
  return screen::TrimRight(owner.FirstName) + " " + screen::TrimRight(owner.LastName);
}

}  // namespace clients
