// Removing clients from "Pimo.Dat": the delete-all question and the removal
// of the chooser's client, each rewriting the file with the owner kept.
#include "clients/removal.h"

#include <string>

#include "clients/change_wait.h"
#include "records/working_copy.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace clients {
namespace {

// The white double-line box over the chooser, columns 10 to 79, rows 10 to 14.
void QuestionBox() {
  screen::FillWindow(9, 10, 78, 14, 7);
  screen::DrawDoubleFrame(10, 10, 79, 14, 15);
}

// Removes the client by its names and sex from the file as it is now: another
// program may have changed it since the chooser read it. A client that is no
// longer there is simply gone; nothing else is removed. False when the user
// gave up waiting for the file.
bool RemoveFromFile(const records::SubjectRecord& client) {
  files::ChangeLock lock;
  if (!TakeClientFile(lock, true)) return false;
  std::vector<records::SubjectRecord> list = records::ReadWorkingCopy();
  if (std::size_t place = records::FindClient(list, client)) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(place));
    records::ReplaceClientFile(lock, list);
  }
  return true;
}

char AskYesNo() {
  for (;;) {
    char key = UpCase(static_cast<char>(console::GetKey()));
    if (key == 'Y' || key == 'N') return key;
  }
}

}  // namespace

void DeleteAllClients() {
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  screen::ShadowBox(15, 9, 65, 15);
  screen::WriteAt(22, 12, attr::WhiteOnCyan, "Delete Entire Client List ( Y / N ) :");
  char answer = screen::AskChoice(60, 12, 48, "YN");
  if (answer == 'Y') {
    screen::ParkCursor();
    files::ChangeLock lock;
    if (!TakeClientFile(lock, true)) return;
    records::SubjectRecord owner = records::ReadWorkingCopy()[0];
    records::ReplaceClientFile(lock, {owner});
    files::Unlock(lock);
    screen::ShadowBox(15, 9, 65, 15);
    screen::WriteAt(30, 11, attr::WhiteOnCyan, "Client List Deleted!");
  } else {
    screen::ShadowBox(15, 9, 65, 15);
    screen::WriteAt(26, 11, attr::WhiteOnCyan, "Client List Deletion Aborted!");
  }
  screen::WriteAt(27, 13, attr::YellowOnCyan, "Press Any Key To Continue");
  screen::ParkCursor();
  console::GetWholeKey();
}

void RemoveClient(std::vector<records::SubjectRecord>& list, int& current, int& count) {
  // A count or a choice beyond the list in memory is held to it.
  int last = static_cast<int>(list.size()) - 1;
  if (count > last) count = last;
  if (current < 1 || current > count) return;
  const records::SubjectRecord client = list[static_cast<std::size_t>(current)];

  QuestionBox();
  Str80 message = "Remove " + screen::TrimRight(client.FirstName) + " " + screen::TrimRight(client.LastName) +
                  " From Database (Y/N)? ";
  const std::string blanks(68, ' ');
  screen::WriteAt(11, 12, attr::YellowOnBlack, blanks);
  screen::WriteAt(43 - static_cast<int>(message.size()) / 2, 12, 14, message);
  screen::ParkCursor();
  char answer = AskYesNo();
  screen::WriteAt(11, 12, attr::YellowOnBlack, blanks);

  if (answer == 'Y') {
    screen::WriteAt(37, 12, attr::YellowOnBlack, "Please Wait...");
    screen::ParkCursor();
    if (!RemoveFromFile(client)) return;
    screen::WriteAt(17, 12, attr::YellowOnBlack, "Client Removed From Database!  Press Any Key To Continue");
  } else {
    screen::WriteAt(22, 12, attr::YellowOnBlack, "Deletion Aborted!  Press Any Key To Continue");
  }
  screen::ParkCursor();
  console::GetWholeKey();
}

}  // namespace clients
