// The benchmark's session: menu draws, a list scrolled line by line, page-downs
// in a viewer, typing into a form field and a help panel unrolled row by row.
#include "replay/session.h"

#include <zlib.h>

#include <algorithm>

namespace replay {
namespace {

constexpr int Columns = 80;

// The screen that the phases draw on: 26 rows of 80 cells, two bytes each (character code, then
// attribute), 4160 bytes in all. The cursor counts from 0, so row 25 is the last one.
struct Page {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(Columns * 26 * 2, 0);
  int cursorColumn = 0, cursorRow = 25;

  // Takes positions from 0 and drops those off the page. WriteAt and Fill rely on this: text past
  // column 80 is cut, not wrapped.
  void Put(int col, int row, std::uint8_t code, std::uint8_t attribute) {
    if (col < 0 || col >= Columns || row < 0 || row >= 26) return;
    cells[(row * Columns + col) * 2] = code;
    cells[(row * Columns + col) * 2 + 1] = attribute;
  }
  // Columns and rows count from 1 here, as the screens do.
  void WriteAt(int col, int row, std::uint8_t attribute, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Put(col - 1 + static_cast<int>(i), row - 1, static_cast<std::uint8_t>(text[i]), attribute);
  }
  void Fill(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    for (int r = y1; r <= y2; ++r)
      for (int c = x1; c <= x2; ++c) Put(c - 1, r - 1, ' ', attribute);
  }
  // A positive count moves the text up: row r takes row r + lines, and rows whose source lies
  // outside the rectangle turn blank. Reading from a copy keeps rows already overwritten from
  // being read again. The cells are indexed directly, without the bounds test in Put, so the
  // rectangle must lie within the page.
  void Scroll(int x1, int y1, int x2, int y2, std::uint8_t attribute, int lines) {
    std::vector<std::uint8_t> copy = cells;
    for (int r = y1; r <= y2; ++r)
      for (int c = x1; c <= x2; ++c) {
        int from = r + lines;
        int i = ((r - 1) * Columns + c - 1) * 2;
        if (from < y1 || from > y2) {
          cells[i] = ' ';
          cells[i + 1] = attribute;
        } else {
          cells[i] = copy[((from - 1) * Columns + c - 1) * 2];
          cells[i + 1] = copy[((from - 1) * Columns + c - 1) * 2 + 1];
        }
      }
  }
  void ShadowBox(int x1, int y1, int x2, int y2) {
    // The shadow goes first, two columns right and one row down; the box then covers all of it but
    // a strip at the right and the bottom.
    Fill(x1 + 2, y1 + 1, x2 + 2, y2 + 1, 0);
    Fill(x1, y1, x2, y2, 51);
    std::string top(x2 - x1 + 1, '\xcd'), side(1, '\xba');
    top.front() = '\xc9';
    top.back() = '\xbb';
    WriteAt(x1, y1, 63, top);
    top.front() = '\xc8';
    top.back() = '\xbc';
    WriteAt(x1, y2, 63, top);
    for (int r = y1 + 1; r < y2; ++r) {
      WriteAt(x1, r, 63, side);
      WriteAt(x2, r, 63, side);
    }
  }
};

// Depends on n alone, so each run draws the same list. Entry(15) is "Baker, P." padded to 30
// characters, then "Profile 205", from 100 + 105 % 150. The fixed width lets one entry fully
// overwrite another.
std::string Entry(int n) {
  static const char* const Names[] = {"Anderson", "Baker",  "Carter", "Dawson", "Ellis",  "Foster", "Garcia",
                                      "Hughes",   "Irving", "Jensen", "Keller", "Lawson", "Morgan", "Nolan"};
  std::string name = std::string(Names[n % 14]) + ", " + static_cast<char>('A' + n % 26) + ".";
  name.resize(30, ' ');
  return name + "Profile " + std::to_string(100 + n * 7 % 150);
}

// variant is both the highlighted item, 0 to 5, and the choice of title: 0 gives the main menu,
// other values the removal menu.
void MainMenu(Page& p, int variant) {
  p.Fill(1, 1, 80, 26, 30);
  p.ShadowBox(15, 3, 64, 20);
  p.WriteAt(30, 5, 62, variant ? "R E M O V E   M E N U" : "M A I N   M E N U");
  static const char* const Items[] = {"1  Evaluate The Owner",    "2  Evaluate A Client", "3  Remove Clients",
                                      "4  Print The Client List", "5  View A Report",     "E  Exit"};
  for (int i = 0; i < 6; ++i) p.WriteAt(24, 8 + 2 * i, i == variant ? 112 : 48, Items[i]);
  p.WriteAt(24, 19, 56, "Your Choice : ");
  p.WriteAt(1, 25, 28, " Owner: Smith, John");
  p.cursorRow = 25;
}

}  // namespace

// Indexed by the phase number that MakeSession passes to snap; the order here has to follow the
// order there.
const char* const Phases[5] = {"menu draws", "list scroll", "page downs", "form typing", "help panel"};

// One Page lives through all phases and each snap copies it whole, so a frame shows what earlier
// steps left behind as well as the last drawing. The result is 73 frames: 12 menus, 21 list, 6
// viewer, 17 form and 17 help.
std::vector<Frame> MakeSession() {
  std::vector<Frame> frames;
  Page p;
  auto snap = [&](int phase) { frames.push_back({phase, p.cells, p.cursorColumn, p.cursorRow, {}}); };

  for (int i = 0; i < 12; ++i) {  // main menu and removal menu, back and forth
    MainMenu(p, i % 3);
    snap(0);
  }

  // The client chooser: a framed list of 14 rows, scrolled by 20 lines one at a time.
  p.Fill(1, 1, 80, 26, 31);
  p.ShadowBox(5, 5, 76, 22);
  p.WriteAt(20, 3, 30, "Choose A Client With The Arrow Keys");
  for (int r = 0; r < 14; ++r) p.WriteAt(8, 7 + r, r == 0 ? 112 : 63, Entry(r));
  snap(1);
  for (int step = 1; step <= 20; ++step) {
    p.WriteAt(8, 7, 63, Entry(step - 1));
    p.Scroll(7, 7, 74, 20, 15, 1);
    // Scroll leaves the freed bottom row in attribute 15, so it is refilled in the list's own
    // colour before the new entry is written. After step 1 the rows hold Entry(1), highlighted,
    // down to Entry(14).
    p.Fill(7, 20, 74, 20, 63);
    p.WriteAt(8, 20, 63, Entry(step + 13));
    p.WriteAt(8, 7, 112, Entry(step));
    snap(1);
  }

  // The report viewer: page-downs replace the whole text area.
  p.Fill(1, 1, 80, 26, 31);
  p.WriteAt(2, 1, 30, "Report For Smith, John                 PgUp PgDn Home End  P Print  Esc Leave");
  for (int page = 0; page < 6; ++page) {
    for (int r = 0; r < 22; ++r) {
      std::string line = "Line " + std::to_string(page * 22 + r) + ": people of this style look for";
      line += (r + page) % 3 ? " harmony and steady progress in their work." : " recognition and change.";
      // Cuts the long ending and pads the short one to the same 66 columns, so nothing of the
      // previous page shows through.
      line.resize(66, ' ');
      p.WriteAt(7, 3 + r, 31, line);
    }
    snap(2);
  }

  // The personal-data form: a name typed one letter at a time.
  p.Fill(1, 1, 80, 26, 30);
  p.ShadowBox(10, 6, 70, 16);
  p.WriteAt(14, 9, 63, "First Name :");
  p.WriteAt(14, 11, 63, "Last Name  :");
  p.WriteAt(14, 13, 63, "Sex (M/F)  :");
  p.Fill(28, 9, 42, 9, 15);
  p.Fill(28, 11, 42, 11, 15);
  // The cursor counts from 0 and WriteAt from 1: row 8, column 27 is the cell written as column
  // 28, row 9, the first of the name field.
  p.cursorRow = 8;
  p.cursorColumn = 27;
  snap(3);
  const std::string name = "Margaret", last = "Thompson";
  for (std::size_t i = 0; i < name.size(); ++i) {
    p.WriteAt(28 + static_cast<int>(i), 9, 15, name.substr(i, 1));
    // From 0, this is the cell just right of the letter written above: the first letter stands in
    // column 27 and the cursor in 28.
    p.cursorColumn = 28 + static_cast<int>(i);
    snap(3);
  }
  p.cursorRow = 10;
  for (std::size_t i = 0; i < last.size(); ++i) {
    p.WriteAt(28 + static_cast<int>(i), 11, 15, last.substr(i, 1));
    p.cursorColumn = 28 + static_cast<int>(i);
    snap(3);
  }

  // The viewer's help panel, unrolled one row per frame.
  p.cursorRow = 25;
  for (int r = 4; r <= 20; ++r) {
    // The panel is redrawn from its top in each frame, one row taller each time, over the form
    // that stays visible around it.
    p.Fill(12, 4, 68, r, 48);
    p.WriteAt(12, 4, 63, std::string(57, '\xc4'));
    for (int line = 6; line <= r; ++line)
      p.WriteAt(16, line - 1, 48, "Help line " + std::to_string(line - 5) + ": keys and what they do here");
    snap(4);
  }
  return frames;
}

// The view points into the frame's own vectors and copies no cells, so the frame must outlive it
// and keep its vectors unchanged. An empty written vector becomes a null pointer, which
// AppendFrame takes as no written bytes.
terminal::PageView ViewOf(const Frame& frame) {
  terminal::PageView view;
  view.cells = frame.cells.data();
  view.written = frame.written.empty() ? nullptr : frame.written.data();
  view.columns = frame.columns;
  view.rows = frame.rows;
  view.cursorColumn = frame.cursorColumn;
  view.cursorRow = frame.cursorRow;
  view.cursorShape = frame.cursorShape;
  view.border = frame.border;
  view.monochrome = frame.monochrome;
  return view;
}

// A recording, gzip-compressed: per frame eight bytes (columns, rows, cursor
// column and row, cursor shape little-endian, border, flags: 1 monochrome,
// 2 written bytes follow), the cells, then the written bytes.
namespace {
constexpr std::uint8_t Monochrome = 1, HasWritten = 2;
}

// Columns, rows and cursor get one byte each, so values above 255 do not survive. An 80 by 26 page
// takes 8 + 4160 bytes, and 2080 more when it has written bytes. LoadSession reads in this same
// order, so the two must change together.
void AppendFrame(std::string& recording, const terminal::PageView& page) {
  const std::size_t cells = static_cast<std::size_t>(page.columns) * page.rows;
  std::uint8_t header[8] = {
      static_cast<std::uint8_t>(page.columns),
      static_cast<std::uint8_t>(page.rows),
      static_cast<std::uint8_t>(page.cursorColumn),
      static_cast<std::uint8_t>(page.cursorRow),
      static_cast<std::uint8_t>(page.cursorShape & 0xFF),
      static_cast<std::uint8_t>(page.cursorShape >> 8),
      page.border,
      static_cast<std::uint8_t>((page.monochrome ? Monochrome : 0) | (page.written ? HasWritten : 0))};
  recording.append(reinterpret_cast<const char*>(header), sizeof header);
  recording.append(reinterpret_cast<const char*>(page.cells), cells * 2);
  if (page.written) recording.append(reinterpret_cast<const char*>(page.written), cells);
}

bool SaveSession(const std::string& path, const std::string& recording) {
  gzFile file = gzopen(path.c_str(), "wb9");
  if (!file) return false;
  bool written =
      gzwrite(file, recording.data(), static_cast<unsigned>(recording.size())) == static_cast<int>(recording.size());
  // gzclose writes out what is still buffered, so its result counts too. It stands first so that
  // the file is closed even after a failed write.
  return gzclose(file) == Z_OK && written;
}

// Reads frames until a header or its data comes up short. An incomplete last frame is dropped and
// those before it are kept; a file that cannot be opened gives an empty list.
std::vector<Frame> LoadSession(const std::string& path) {
  std::vector<Frame> frames;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return frames;
  auto read = [&](void* into, std::size_t n) {
    return gzread(file, into, static_cast<unsigned>(n)) == static_cast<int>(n);
  };
  std::uint8_t header[8];
  while (read(header, sizeof header)) {
    // The recording stores no phase, so each loaded frame gets phase 0.
    Frame f{0, {}, header[2], header[3], {}};
    f.columns = header[0];
    f.rows = header[1];
    f.cursorShape = static_cast<std::uint16_t>(header[4] | header[5] << 8);
    f.border = header[6];
    f.monochrome = header[7] & Monochrome;
    // The sizes of both blocks come from the header just read; a wrong size here would shift the
    // start of each later frame.
    const std::size_t cells = static_cast<std::size_t>(f.columns) * f.rows;
    f.cells.resize(cells * 2);
    if (!read(f.cells.data(), cells * 2)) break;
    if (header[7] & HasWritten) {
      f.written.resize(cells);
      if (!read(f.written.data(), cells)) break;
    }
    frames.push_back(std::move(f));
  }
  gzclose(file);
  return frames;
}

}  // namespace replay
