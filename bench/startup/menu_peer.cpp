// The peer of the start-up benchmark: a small ncurses menu program over the
// same "Pimo.Dat". It draws PIMO's first screen (the main menu with the owner's
// note line) cell for cell, and offers the same short session: key 5 lists the
// clients, Enter shows a client's report text, P prints it to the file that
// PIMO_PRINTER names, E leaves.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Reads the client file once into a vector whose entry 0 is the owner, then loops between the main
// menu and, for key 5, a client list and the chosen client's report. Drawing goes through WriteAt,
// which turns CP437 bytes and PC attributes into wide curses cells. Nothing refreshes the screen
// explicitly: the getch that follows a drawing sends the pending cells. The menu, the list and the
// report each repaint the whole page, so none has to restore what it covered.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/cp437.h"
#include "platform/terminal/colours.h"

namespace {

struct Person {
  std::string first, last;
  int code = 0;
};

// Record n of the client file: two length-prefixed 15-byte names, the sex, the code.
std::vector<Person> ReadClientFile() {
  std::vector<Person> people;
  std::ifstream in("Pimo.Dat", std::ios::binary);
  // Bytes 0 to 15 and 16 to 31 hold the names, each a length byte and its characters; 34 and 35
  // hold the code, low byte first.
  unsigned char record[36];
  auto name = [](const unsigned char* field) {
    // A length byte above 15 is cut to 15, so that a name never runs into the next field.
    std::string text(reinterpret_cast<const char*>(field + 1), field[0] > 15 ? 15 : field[0]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // A trailing piece shorter than 36 bytes fails the read and is dropped; a missing file gives an
  // empty list.
  while (in.read(reinterpret_cast<char*>(record), sizeof record))
    people.push_back({name(record), name(record + 16), static_cast<std::int16_t>(record[34] | record[35] << 8)});
  return people;
}

// PC attributes as colour pairs, the PC colours as their nearest 256-colour entries.
short PairOf(int attribute) {
  // A 0 means no pair yet: curses reserves pair 0, so numbering starts at 1. Pairs are made at
  // first use, after start_color has run.
  static short pairs[128] = {};
  static short next = 1;
  // Dropping the blink bit keeps the index within the table. Attribute 63 (0x3F) is foreground 15
  // on background 3.
  attribute &= 0x7F;
  if (pairs[attribute] == 0) {
    init_pair(next, static_cast<short>(terminal::Nearest256(attribute & 15)),
              static_cast<short>(terminal::Nearest256((attribute >> 4) & 7)));
    pairs[attribute] = next++;
  }
  return pairs[attribute];
}

// Columns and rows count from 1, as on the PC.
void WriteAt(int column, int row, int attribute, const std::string& text) {
  // One byte fills one cell, and text past column 80 is cut instead of wrapping.
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= 80; ++i) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437::ToUnicode(static_cast<std::uint8_t>(text[i]))), 0};
    cchar_t cell;
    setcchar(&cell, glyph, A_NORMAL, PairOf(attribute), nullptr);
    mvadd_wch(row - 1, column - 1 + static_cast<int>(i), &cell);
  }
}

void Fill(int x1, int y1, int x2, int y2, int attribute) {
  for (int row = y1; row <= y2; ++row) WriteAt(x1, row, attribute, std::string(x2 - x1 + 1, ' '));
}

void ShadowBox(int x1, int y1, int x2, int y2) {
  Fill(x1, y1, x2, y2, 51);
  // The shadow is two columns wide on the right and one row high below, shifted down and right: a
  // box from 5,2 to 75,5 gets columns 76 to 77 and row 6.
  Fill(x2 + 1, y1 + 1, x2 + 2, y2 + 1, 0);
  Fill(x1 + 2, y2 + 1, x2, y2 + 1, 0);
}

void CenterAt(const std::string& text, int row, int attribute) {
  WriteAt(40 - static_cast<int>(text.size()) / 2, row, attribute, text);
}

struct Text {
  int column, row, attribute;
  const char* text;
};

// Drawn in order: the highlighted letters come after the white line and fill the gaps in its
// brackets, as "P" at column 18 does.
constexpr Text Menu[] = {
    {17, 3, 63, "( )ersonal ( )nner ( )otivational ( )bjectives"},
    {36, 4, 63, "Main Menu"},
    {18, 3, 62, "P"},
    {29, 3, 62, "I"},
    {37, 3, 62, "M"},
    {52, 3, 62, "O"},
    {30, 9, 31, ".  Owner Evaluation"},
    {29, 9, 30, "1"},
    {30, 11, 31, ".  Client Evaluation"},
    {29, 11, 30, "2"},
    {30, 13, 31, ".  Remove Client Report"},
    {29, 13, 30, "3"},
    {30, 15, 31, ".  Print Client List"},
    {29, 15, 30, "4"},
    {30, 17, 31, ".  Print Client Report"},
    {29, 17, 30, "5"},
    {30, 19, 31, ".  Exit PIMO Program"},
    {29, 19, 30, "E"},
    {33, 22, 31, "Your Choice : "},
};

void MainMenu(const std::vector<Person>& people) {
  Fill(1, 1, 80, 25, 30);
  ShadowBox(5, 2, 75, 5);
  for (const Text& t : Menu) WriteAt(t.column, t.row, t.attribute, t.text);
  std::string owner = people.empty() ? " " : people[0].first + " " + people[0].last;
  std::string note = "NOTE:  This Software Is Only Configured For " + owner + "!";
  // Two full 15-letter names make a note of 76 characters, which starts at column 2.
  CenterAt(note.substr(0, 80), 25, 30);
  WriteAt(47, 22, 31, "\xDB");
  move(21, 46);
}

// A key and then Enter, as PIMO's prompts take it; the key in upper case.
int AskChoice(const std::string& allowed) {
  int answer = 0;
  for (;;) {
    int key = getch();
    if (key >= 'a' && key <= 'z') key -= 32;
    // The first allowed key sticks until Enter; later ones do not replace it. The range test keeps
    // ERR and the curses function keys out of the search.
    if (answer == 0 && key > 0 && key < 128 && allowed.find(static_cast<char>(key)) != std::string::npos) answer = key;
    if ((key == '\r' || key == '\n') && answer != 0) return answer;
  }
}

// Returns an index into people, or 0 for Esc. Index 0 is the owner and is never listed, so the
// caller makes sure that at least one client follows.
int ChooseClient(const std::vector<Person>& people) {
  Fill(1, 1, 80, 25, 31);
  ShadowBox(5, 5, 75, 21);
  WriteAt(29, 3, 30, "Client Chooser Section");
  int current = 1, top = 1;
  for (;;) {
    for (int row = 0; row < 14; ++row) {
      int j = top + row;
      std::string line = j < static_cast<int>(people.size()) ? people[j].last + ", " + people[j].first : "";
      line.resize(60, ' ');
      WriteAt(8, 7 + row, j == current ? 112 : 63, line);
    }
    move(25, 0);
    int key = getch();
    if (key == KEY_DOWN && current + 1 < static_cast<int>(people.size())) ++current;
    if (key == KEY_UP && current > 1) --current;
    if (key == '\r' || key == '\n') return current;
    if (key == 27) return 0;
    if (current < top) top = current;
    // Scrolls just enough to keep the choice on the last of the 14 rows: with top 1, moving to 15
    // makes top 2.
    if (current >= top + 14) top = current - 13;
  }
}

std::vector<std::string> ReportLines(const Person& person) {
  std::vector<std::string> lines;
  // Code 23 reads "23-1.Typ"; a file that cannot be opened gives no lines and so an empty page.
  std::ifstream in(std::to_string(person.code) + "-1.Typ", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool Print(const std::vector<std::string>& lines) {
  const char* path = std::getenv("PIMO_PRINTER");
  if (!path) return false;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::string page;
  for (const std::string& line : lines) page += line + "\r\n";
  page += '\f';
  // The page goes out in one write, and a partial write counts as a failure.
  bool written = write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
  // The close comes first in the test, so the descriptor is released even when the write failed.
  return close(fd) == 0 && written;
}

void ViewReport(const Person& person) {
  std::vector<std::string> lines = ReportLines(person);
  int top = 0;
  for (;;) {
    Fill(1, 1, 80, 25, 31);
    ShadowBox(5, 5, 75, 21);
    for (int row = 0; row < 14; ++row) {
      std::string line = top + row < static_cast<int>(lines.size()) ? lines[top + row] : "";
      line.resize(66, ' ');
      WriteAt(8, 7 + row, 7, line);
    }
    WriteAt(41, 25, 31, "To EXIT");
    move(25, 0);
    int key = getch();
    if (key == '\r' || key == '\n') return;
    // A step of 13 on 14 rows keeps one line in view. With 30 lines, top goes 0, 13, 26 and stops
    // there.
    if (key == KEY_NPAGE && top + 13 < static_cast<int>(lines.size())) top += 13;
    if (key == KEY_PPAGE) top = top > 13 ? top - 13 : 0;
    if (key == 'p' || key == 'P') {
      ShadowBox(15, 9, 65, 15);
      WriteAt(23, 12, 63, "Send Report To Printer ( Y / N ) :");
      move(11, 57);
      if (AskChoice("YN") == 'Y') {
        Fill(1, 1, 80, 25, 31);
        CenterAt(Print(lines) ? "Print Job Complete!  When Ready To Proceed..." : "Printer Error!", 12, 31);
        getch();
      }
    }
  }
}

}  // namespace

int main() {
  // Must come before initscr, or curses would not put out the wide characters as UTF-8.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::vector<Person> people = ReadClientFile();
  initscr();
  raw();
  noecho();
  // Without this, curses would turn the Enter key's carriage return into a newline; the prompts
  // accept both.
  nonl();
  keypad(stdscr, TRUE);
  start_color();
  for (;;) {
    MainMenu(people);
    int key = AskChoice("12345E");
    if (key == 'E') break;
    // With only the owner on file there is nothing to choose, and the menu is drawn again, as it
    // is for keys 1 to 4.
    if (key == '5' && people.size() > 1) {
      int chosen = ChooseClient(people);
      if (chosen > 0) ViewReport(people[chosen]);
    }
  }
  endwin();
  return 0;
}
