// Test program: shows the PC key codes that the terminal back end delivers,
// and the characters among them, until the chosen end key (default q).
// Options: --end CODE, --pid-file PATH (written once the first page is up),
// --codes-file PATH (the codes, space separated, written at the end),
// --count-file PATH (how many codes have come, written anew after each).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"
#include "tests/support/terminal_query.h"

namespace {

constexpr int Columns = 80, Rows = 26;
std::vector<std::uint8_t> gPage(Columns* Rows * 2);

void WriteAt(int col, int row, std::uint8_t attribute, const std::string& text) {
  for (std::size_t i = 0; i < text.size() && col + i < Columns; ++i) {
    std::size_t at = (row * Columns + col + i) * 2;
    gPage[at] = static_cast<std::uint8_t>(text[i]);
    gPage[at + 1] = attribute;
  }
}

void Clear(std::uint8_t attribute) {
  for (int i = 0; i < Columns * Rows; ++i) {
    gPage[2 * i] = ' ';
    gPage[2 * i + 1] = attribute;
  }
}

// The newest codes that fit on one row.
std::string CodeLine(const std::vector<int>& codes) {
  std::string line;
  for (std::size_t i = codes.size(); i-- > 0;) {
    std::string item = std::to_string(codes[i]);
    if (line.size() + item.size() + 1 > 70) break;
    line = line.empty() ? item : item + " " + line;
  }
  return line;
}

void Draw(const std::vector<int>& codes, int end, const std::string& position) {
  Clear(0x07);
  WriteAt(0, 0, 0x1F, std::string(Columns, ' '));
  WriteAt(2, 0, 0x1E, "Key echo: press keys; code " + std::to_string(end) + " ends");
  WriteAt(2, 2, 0x0F, "Codes: " + CodeLine(codes));
  WriteAt(2, 4, 0x0E, "Keys: " + std::to_string(codes.size()));
  std::string typed;  // the characters among the codes, as the page shows them
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] >= 32 && codes[i] < 256 && (i == 0 || codes[i - 1] != 0)) typed += static_cast<char>(codes[i]);
  WriteAt(2, 10, 0x07, "Typed: " + typed.substr(typed.size() > 60 ? typed.size() - 60 : 0));
  std::string glyphs;
  for (int c = 176; c <= 223; ++c) glyphs += static_cast<char>(c);
  WriteAt(2, 6, 0x1E, "Glyphs: " + glyphs + "\x04\x03");
  for (int colour = 0; colour < 16; ++colour)
    WriteAt(2 + 2 * colour, 8, static_cast<std::uint8_t>(colour << 4 | 15), "##");
  WriteAt(40, 4, 0x07, "Cursor at start: " + position);
  WriteAt(2, 24, 0x70, " End ");
}

// Written whole, under another name first, so that a reader never sees half.
void WriteNumberFile(const char* path, long number) {
  std::string part = std::string(path) + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    std::fprintf(f, "%ld\n", number);
    std::fclose(f);
    std::rename(part.c_str(), path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int end = 'q';
  const char* pidFile = nullptr;
  const char* codesFile = nullptr;
  const char* countFile = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--end") == 0) end = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--pid-file") == 0) pidFile = argv[i + 1];
    if (std::strcmp(argv[i], "--codes-file") == 0) codesFile = argv[i + 1];
    if (std::strcmp(argv[i], "--count-file") == 0) countFile = argv[i + 1];
  }
  if (!terminal::Start()) {
    std::fprintf(stderr, "keyecho: this program needs a terminal.\n");
    return 1;
  }
  std::string position;
  if (!terminal_query::Ask("\x1b[6n", 'R', 10000, position)) position = "none";
  terminal::PageView view;
  view.cells = gPage.data();
  view.cursorRow = 25;  // parked: no cursor
  view.border = 1;
  view.monochrome = !terminal::HasColour();
  std::vector<int> codes;
  for (;;) {
    Draw(codes, end, position);
    terminal::Present(view);
    // From here on every key typed is read as a key.
    if (pidFile && codes.empty()) WriteNumberFile(pidFile, getpid());
    int code = terminal::ReadKey(-1);
    bool extended = !codes.empty() && codes.back() == 0;
    codes.push_back(code);
    if (countFile) WriteNumberFile(countFile, static_cast<long>(codes.size()));
    if (code == end && !extended) break;
  }
  Draw(codes, end, position);
  WriteAt(2, 24, 0x70, " Done ");
  terminal::Present(view);
  terminal::Stop();
  if (codesFile) {
    std::string part = std::string(codesFile) + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
      for (std::size_t i = 0; i < codes.size(); ++i) std::fprintf(f, i ? " %d" : "%d", codes[i]);
      std::fprintf(f, "\n");
      std::fclose(f);
      std::rename(part.c_str(), codesFile);
    }
  }
  return 0;
}
