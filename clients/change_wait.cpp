// The busy notice over whatever screen was waiting: try again (the screen
// comes back and the wait starts anew) or give up (nothing is changed).
#include "clients/change_wait.h"

#include <array>
#include <cstdint>

#include "records/subject_record.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace clients {
namespace {

constexpr int PageCells = 80 * 25;

void BusyBox() {
  screen::ShadowBox(14, 9, 66, 15);
  screen::WriteAt(18, 11, attr::YellowOnCyan, "Another Program Is Changing The Client File!");
}

bool AskTryAgain(bool mayGiveUp) {
  std::array<std::uint8_t, 2 * PageCells> saved;
  screen::SaveCells(1, 1, PageCells, saved.data());
  int attr = console::CurrentAttr;
  BusyBox();
  char answer = 'Y';
  if (mayGiveUp) {
    screen::WriteAt(28, 13, attr::WhiteOnCyan, "Try Again ( Y / N ) :");
    answer = screen::AskChoice(50, 13, 48, "YN");
  } else {
    screen::WriteAt(27, 13, attr::WhiteOnCyan, "Press Any Key To Try Again");
    screen::ParkCursor();
    console::GetWholeKey();
  }
  screen::RestoreCells(1, 1, PageCells, saved.data());
  console::CurrentAttr = attr;
  screen::ParkCursor();
  return answer == 'Y';
}

void NothingChangedNotice() {
  BusyBox();
  screen::WriteAt(17, 13, attr::WhiteOnCyan, "Nothing Was Changed!  Press Any Key To Continue");
  screen::ParkCursor();
  console::GetWholeKey();
}

}  // namespace

bool TakeClientFile(files::ChangeLock& lock, bool mayGiveUp) {
  for (;;) {
    console::Present();  // the "Please Wait..." is on show while the lock is waited for
    if (records::LockClientFile(lock) == files::LockResult::Locked) return true;
    if (AskTryAgain(mayGiveUp)) continue;
    NothingChangedNotice();
    return false;
  }
}

}  // namespace clients
