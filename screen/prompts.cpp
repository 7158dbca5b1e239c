// Prompts and boxes on top of the screen writer.
#include "screen/prompts.h"

#include <string>

#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/writer.h"

namespace screen {

// Builds the prompts from screen writes, console keys and the console cursor. AskChoice and
// EditField run the same loop: show the block at the next free cell, read a key, apply it, and
// leave only on Enter with something entered. AskSendToPrinter puts a box and a question around
// AskChoice. CenterAt counts from column 40, so ten characters start at column 35.
void CenterAt(std::string_view text, int row) {
  Str80 line(text);
  WriteAt(40 - static_cast<int>(line.size()) / 2, row, console::CurrentAttr, line);
}

// Rows count from 0 here, so row 25 lies just below the 25 visible ones and the cursor is out of
// sight.
void ParkCursor() { video::SetCursorPosition(0, 25, 0); }

// The shadow falls two columns to the right and one row down. CurrentAttr is left at white on cyan
// for console writes that follow.
void ShadowBox(int x1, int y1, int x2, int y2) {
  FillWindow(x1, y1, x2, y2, 51);
  FillWindow(x2 + 1, y1 + 1, x2 + 2, y2 + 1, 0);
  FillWindow(x1 + 2, y2 + 1, x2, y2 + 1, 0);
  console::CurrentAttr = attr::WhiteOnCyan;
}

namespace {
const std::string_view Block(&BlockCursor, 1);

void PlaceBlock(int col, int row, int attr) {
  WriteAt(col, row, attr, Block);
  console::ConsoleGoto(col, row);
}
}  // namespace

// Keys are upper-cased before the search, so letters in allowed must be capitals. Once an answer
// stands, another choice is ignored until Backspace removes it.
char AskChoice(int col, int row, int attr, std::string_view allowed) {
  Str255 choices(allowed);
  WriteAt(col, row, attr, " ");
  Str<1> answer;
  for (;;) {
    PlaceBlock(col + static_cast<int>(answer.size()), row, attr);
    char key = UpCase(static_cast<char>(console::GetKey()));
    if (answer.empty() && choices.view().find(key) != std::string_view::npos) {
      WriteAt(col, row, attr, std::string_view(&key, 1));
      answer += key;
    }
    if (key == keys::Backspace && !answer.empty()) {
      answer = "";
      // The block returns to the answer's cell, and the space wipes the block that stood one
      // column further.
      WriteAt(col, row, attr, std::string(1, BlockCursor) + " ");
      console::ConsoleGoto(col, row);
    }
    if (key == keys::Enter && !answer.empty()) break;
  }
  WriteAt(col + 1, row, attr, " ");
  return answer[0];
}

char AskSendToPrinter() {
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  ShadowBox(15, 9, 65, 15);
  WriteAt(23, 12, attr::WhiteOnCyan, "Send Report To Printer ( Y / N ) :");
  char key = AskChoice(58, 12, 48, "YN");
  ParkCursor();
  return key;
}

namespace {
char DownCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return UpCase(c) >= 'A' && UpCase(c) <= 'Z'; }

char ReadFieldKey(bool sexOnly) {
  // Pasted text is typed here, under the field's own rules.
  if (!sexOnly) return static_cast<char>(console::GetFieldKey());
  for (;;) {
    char key = UpCase(static_cast<char>(console::GetFieldKey()));
    if (key == keys::Backspace || key == keys::Enter || key == 'F' || key == 'M') return key;
  }
}
}  // namespace

Str80 EditField(int row, int maxLen, bool sexOnly) {
  constexpr int FieldColumn = 39;
  constexpr int FieldAttr = 48;
  // The blank field spans columns 38 to 52, so a text from column 39 with its block fits up to a
  // maxLen of 13.
  WriteAt(FieldColumn - 1, row, FieldAttr, Repeat(' ', 15));
  Str80 text;
  for (;;) {
    int n = static_cast<int>(text.size());
    PlaceBlock(FieldColumn + n, row, FieldAttr);
    char key = ReadFieldKey(sexOnly);
    // The case follows the position: mARY becomes Mary, and after erasing everything the next
    // letter is a capital again.
    key = n == 0 ? UpCase(key) : DownCase(key);
    if (n < maxLen && IsLetter(key)) {
      WriteAt(FieldColumn + n, row, FieldAttr, std::string_view(&key, 1));
      text += key;
    }
    if (key == keys::Backspace && !text.empty()) {
      text = text.view().substr(0, text.size() - 1);
      WriteAt(FieldColumn + static_cast<int>(text.size()), row, FieldAttr, std::string(1, BlockCursor) + " ");
      console::ConsoleGoto(FieldColumn + static_cast<int>(text.size()), row);
    }
    if (key == keys::Enter && !text.empty()) break;
  }
  WriteAt(FieldColumn + static_cast<int>(text.size()), row, FieldAttr, " ");
  return text;
}

}  // namespace screen
