// Setting the composed report with Pango on cairo's PDF surface: the report's
// lines become blocks (headings, paragraphs, list items, page breaks), the
// blocks are measured and placed on pages, and then every page is drawn with
// its running header and footer.
#include "tools/clients/typeset_report.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/cp437.h"

namespace clienttool {
namespace {

// Turns a report's CP437 lines into a PDF held in memory. TypesetReport drives it: Blocks sorts
// the lines into blocks, MakeLayout and LineBoxes measure each one, and Pages collects placements
// without drawing anything. Drawing is a second pass, because the footer needs the total page
// count. The blocks and measured vectors run in parallel, and a Placement refers to both by index,
// so neither may be reordered once placing has begun. Pages carries the current height and the
// spacing flags from one block to the next.
constexpr double Mm = 72.0 / 25.4;
// Lengths are in points, the PDF surface's unit: 24 mm is 24 * 72 / 25.4, about 68 points.
constexpr double SideMargin = 24 * Mm;
constexpr double TopMargin = 24 * Mm;     // the text block; the running header sits above it
constexpr double BottomMargin = 24 * Mm;  // the footer sits below it
constexpr const char* BodyFont = "DejaVu Serif 10.5";
constexpr const char* HeadingFont = "DejaVu Sans Bold 12";
constexpr const char* TitleFont = "DejaVu Sans Bold 20";
constexpr const char* SmallFont = "DejaVu Sans 8.5";
constexpr double ParagraphGap = 7;  // points
constexpr double HeadingGapBefore = 16;
constexpr double HeadingGapAfter = 5;
constexpr int KeptLines = 2;  // at least this many lines of a paragraph at the foot or the head of a page

// Heading text is kept off the foot of a page, Paragraph and Item text may be split between pages,
// and PageBreak carries no text.
enum class BlockKind { Heading, Paragraph, Item, PageBreak };

struct Block {
  BlockKind kind;
  std::string text;  // UTF-8
};

// An empty line counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// Goes byte by byte, as one CP437 byte is one character. The cast keeps bytes from 0x80 up from
// turning negative where char is signed.
std::string Utf8(std::string_view cp437Text) {
  std::string text;
  for (char c : cp437Text) text += cp437::ToUtf8(static_cast<std::uint8_t>(c));
  return text;
}

std::string Trim(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

// A centred line in capitals: the composed report's headings.
bool IsHeading(const std::string& line) {
  // The two leading spaces are the only sign of centring, so this has to see the line before Trim.
  // Only ASCII letters are tested: an accented capital neither rules a heading out nor makes one
  // by itself.
  if (!line.starts_with("  ")) return false;
  bool letter = false;
  for (char c : line) {
    if (c >= 'a' && c <= 'z') return false;
    letter = letter || (c >= 'A' && c <= 'Z');
  }
  return letter;
}

// "- ", "* " or "1." at the start: a line of a list.
bool StartsItem(const std::string& trimmed) {
  if (trimmed.starts_with("- ") || trimmed.starts_with("* ")) return true;
  // "12. Text" and "3) Text" pass. "1.5 metres" does not, as a space must follow the mark, and a
  // line of digits alone gives npos.
  std::size_t digits = trimmed.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string::npos && digits + 1 < trimmed.size() &&
         (trimmed[digits] == '.' || trimmed[digits] == ')') && trimmed[digits + 1] == ' ';
}

// The order of the tests matters: a heading is recognised before a list item, so an indented line
// in capitals that begins with "1." is a heading. Wrapped lines are joined with one space, which
// lets Pango break them anew for the page width. A blank line, heading or page break closes the
// open block.
std::vector<Block> Blocks(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  bool open = false;  // the last block takes further lines
  for (const std::string& line : lines) {
    // A NUL anywhere in the line makes it a page break, and any other text on that line is not
    // used.
    if (line.find('\0') != std::string::npos) {
      blocks.push_back({BlockKind::PageBreak, ""});
      open = false;
    } else if (IsBlank(line)) {
      open = false;
    } else if (IsHeading(line)) {
      blocks.push_back({BlockKind::Heading, HeadingText(Trim(line))});
      open = false;
    } else if (StartsItem(Trim(line))) {
      blocks.push_back({BlockKind::Item, Utf8(Trim(line))});
      open = true;
    } else if (open) {
      blocks.back().text += " " + Utf8(Trim(line));
    } else {
      blocks.push_back({BlockKind::Paragraph, Utf8(Trim(line))});
      open = true;
    }
  }
  return blocks;
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// The width is given in points and scaled to Pango units. Callers may still change the layout, but
// must do so before LineBoxes, because the settings decide where lines break.
Layout MakeLayout(cairo_t* cr, const std::string& text, const char* font, double width, bool justify) {
  Layout layout(pango_cairo_create_layout(cr));
  PangoFontDescription* description = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
  pango_layout_set_justify(layout.get(), justify);
  pango_layout_set_text(layout.get(), text.c_str(), -1);  // plain text: the data set's texts are never markup
  return layout;
}

// One laid-out line: its top and bottom and its baseline within the layout, in points.
struct LineBox {
  double top, bottom, baseline;
};

// Pango gives even an empty text one line, so the result has at least one box. An empty list in
// Measured therefore marks a page break.
std::vector<LineBox> LineBoxes(PangoLayout* layout) {
  std::vector<LineBox> boxes;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    boxes.push_back({static_cast<double>(y0) / PANGO_SCALE, static_cast<double>(y1) / PANGO_SCALE,
                     static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return boxes;
}

// Lines first..last-1 of a block's layout, placed on a page with line first's top at y.
struct Placement {
  int page;
  std::size_t block;
  int first, last;
  double x, y;
};

struct Measured {
  Layout layout;
  std::vector<LineBox> lines;
  double x;
};

// The placing cursor. fresh and empty differ after a heading: fresh is set again so that the next
// block adds no gap, while empty stays false because the page holds something.
struct Pages {
  double top = 0, bottom = 0;
  int page = 0;
  double y = 0;
  bool fresh = true;  // no gap before the next block: the page's top, or right after a heading
  bool empty = true;  // nothing placed on this page yet
  std::vector<Placement> placements;
  void NewPage() {
    ++page;
    y = top;
    fresh = empty = true;
  }
  // Needs first < last, as it reads the box of line last - 1.
  double Height(const Measured& m, int first, int last) const { return m.lines[last - 1].bottom - m.lines[first].top; }
  void Place(std::size_t block, const Measured& m, int first, int last) {
    placements.push_back({page, block, first, last, m.x, y});
    y += Height(m, first, last);
    fresh = empty = false;
  }
  // How many lines from first fit below y.
  int Fitting(const Measured& m, int first) const {
    // Returns 0 when not even one line fits, and stops at the block's end.
    int n = 0;
    while (first + n < static_cast<int>(m.lines.size()) && y + Height(m, first, first + n + 1) <= bottom) ++n;
    return n;
  }
};

// With 5 lines left and room for 4, take is min(4, 3) = 3, and 2 go to the next page. With 3 left
// and room for 2, take is min(2, 1) = 1, too few, so all 3 move on.
void PlaceParagraph(Pages& pages, std::size_t block, const Measured& m) {
  const int count = static_cast<int>(m.lines.size());
  int first = 0;
  while (first < count) {
    const int left = count - first;
    const int fit = pages.Fitting(m, first);
    if (fit >= left) {
      pages.Place(block, m, first, count);
      return;
    }
    // Split only where both parts keep their lines; else the whole rest goes on.
    int take = std::min(fit, left - KeptLines);
    if (take < KeptLines) take = 0;
    // Taking at least one line on an empty page is what ends the loop; without it a line taller
    // than the page would ask for new pages for ever.
    if (take == 0 && pages.empty) take = std::max(1, fit);  // taller than a page: no choice
    if (take > 0) pages.Place(block, m, first, first + take);
    first += take;
    pages.NewPage();
  }
}

void DrawLines(cairo_t* cr, const Measured& m, const Placement& p) {
  PangoLayoutIter* iter = pango_layout_get_iter(m.layout.get());
  int index = 0;
  do {
    if (index >= p.first && index < p.last) {
      // Baselines count from the top of the whole layout, so the top of the part's first line is
      // taken off. If that line has its top at 45 and its baseline at 57, a part placed at y = 68
      // is drawn at 80.
      cairo_move_to(cr, p.x, p.y + m.lines[index].baseline - m.lines[p.first].top);
      pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    }
    ++index;
  } while (index < p.last && pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

// The alignment works within width, so the left and right halves of the header can share one x.
void DrawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, double width,
              PangoAlignment alignment) {
  Layout layout = MakeLayout(cr, text, font, width, false);
  pango_layout_set_alignment(layout.get(), alignment);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
}

// cairo calls this with pieces of the file as it produces them, so the string behind closure must
// outlive the surface.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// "THE ART OF GIVING" becomes "The Art of Giving": a small word keeps its small letter unless
// nothing stands before it. Case is changed on the CP437 bytes, and the conversion to UTF-8 comes
// last.
std::string HeadingText(const std::string& capitals) {
  static const char* const SmallWords[] = {"a",  "an", "and", "as", "at",  "by", "for",
                                           "in", "of", "on",  "or", "the", "to", "with"};
  std::string text;
  std::string word;
  auto flush = [&] {
    std::string lower;
    for (char c : word) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    bool small = false;
    for (const char* w : SmallWords) small = small || lower == w;
    if (!lower.empty() && (!small || text.empty()) && lower[0] >= 'a' && lower[0] <= 'z')
      lower[0] = static_cast<char>(lower[0] - 'a' + 'A');
    text += lower;
    word.clear();
  };
  for (char c : capitals) {
    // The apostrophe belongs to the word, so "CLIENT'S" gives "Client's" and not "Client'S". Bytes
    // from 0x80 up stay in the word unchanged.
    if ((c >= 'A' && c <= 'Z') || c == '\'' || static_cast<unsigned char>(c) >= 0x80) {
      word += c;
    } else {
      flush();
      text += c;
    }
  }
  flush();
  return Utf8(text);
}

std::string ReportDate() {
  std::time_t now = std::time(nullptr);
  // A number in SOURCE_DATE_EPOCH replaces the clock and is read in UTC, so the same input gives
  // the same date in any time zone; 0 gives "1 January 1970".
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) now = std::strtoll(epoch, nullptr, 10);
  std::tm day{};
  if (std::getenv("SOURCE_DATE_EPOCH")) gmtime_r(&now, &day);
  else localtime_r(&now, &day);
  static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  return std::to_string(day.tm_mday) + " " + Months[day.tm_mon] + " " + std::to_string(1900 + day.tm_year);
}

bool TypesetReport(const ReportDocument& document, std::string& pdf) {
  pdf.clear();
  const double width = printer_port::PaperWidth(document.paper);
  const double height = printer_port::PaperHeight(document.paper);
  const double textWidth = width - 2 * SideMargin;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, width, height);
  const std::string title = "PIMO report on " + document.client;
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, document.owner.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, "Personal Inner Motivational Objectives");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "pimo-clients");
  cairo_t* cr = cairo_create(surface);

  // The title on the first page, then the blocks measured and placed.
  Measured titleBlock{MakeLayout(cr, document.client, TitleFont, textWidth, false), {}, SideMargin};
  titleBlock.lines = LineBoxes(titleBlock.layout.get());
  Measured subtitle{
      MakeLayout(cr, "Personal Inner Motivational Objectives \u00b7 for " + document.owner + " \u00b7 " + document.date,
                 SmallFont, textWidth, false),
      {},
      SideMargin};
  subtitle.lines = LineBoxes(subtitle.layout.get());
  const std::vector<Block> blocks = Blocks(document.lines);
  std::vector<Measured> measured;
  for (const Block& block : blocks) {
    const bool heading = block.kind == BlockKind::Heading;
    const double indent = block.kind == BlockKind::Item ? 14 : 0;
    Measured m{MakeLayout(cr, block.text, heading ? HeadingFont : BodyFont, textWidth - indent, !heading),
               {},
               SideMargin + indent};
    if (block.kind == BlockKind::Item) {
      pango_layout_set_justify(m.layout.get(), false);
      pango_layout_set_indent(m.layout.get(), static_cast<int>(-indent * PANGO_SCALE));  // a hanging indent
    }
    // A page break still gets an entry, without lines, so that measured[b] stays the partner of
    // blocks[b].
    if (block.kind != BlockKind::PageBreak) m.lines = LineBoxes(m.layout.get());
    measured.push_back(std::move(m));
  }

  Pages pages;
  pages.top = TopMargin;
  pages.bottom = height - BottomMargin;
  pages.NewPage();
  // The title and subtitle are no blocks, so they take the two indexes just past the last one; the
  // drawing loop maps them back.
  pages.Place(blocks.size(), titleBlock, 0, static_cast<int>(titleBlock.lines.size()));
  pages.y += 2;
  pages.Place(blocks.size() + 1, subtitle, 0, static_cast<int>(subtitle.lines.size()));
  pages.y += HeadingGapBefore;
  pages.fresh = true;  // the first block takes no gap before it
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Measured& m = measured[b];
    switch (blocks[b].kind) {
      case BlockKind::PageBreak:
        // Breaks in a row, or one that falls where a new page has just begun, add no blank page.
        if (!pages.empty) pages.NewPage();
        continue;
      case BlockKind::Heading: {
        // A heading needs room for itself and what follows it would put on the
        // page: two lines, or the whole of a paragraph too short to split.
        double after = 0;
        if (b + 1 < blocks.size() && !measured[b + 1].lines.empty()) {
          const Measured& next = measured[b + 1];
          const int lines = static_cast<int>(next.lines.size());
          // A paragraph of 3 lines cannot be split into 2 and 2, so all 3 must fit under the
          // heading; of one with 4 or more, 2 are enough.
          const int keep = lines < 2 * KeptLines ? lines : KeptLines;
          after = HeadingGapAfter + pages.Height(next, 0, keep);
        }
        if (!pages.fresh) pages.y += HeadingGapBefore;
        else if (b > 0 && blocks[b - 1].kind == BlockKind::Heading)
          pages.y += HeadingGapAfter;  // a heading under a heading
        if (!pages.empty && pages.y + pages.Height(m, 0, static_cast<int>(m.lines.size())) + after > pages.bottom)
          pages.NewPage();
        pages.Place(b, m, 0, static_cast<int>(m.lines.size()));
        pages.y += HeadingGapAfter;
        pages.fresh = true;  // what follows belongs with it: no gap
        continue;
      }
      case BlockKind::Paragraph:
      case BlockKind::Item:
        // A gap that runs past the bottom does no harm, since NewPage sets y back to the top.
        if (!pages.fresh) pages.y += blocks[b].kind == BlockKind::Item ? ParagraphGap / 2 : ParagraphGap;
        PlaceParagraph(pages, b, m);
        continue;
    }
  }
  const int pageCount = pages.page;

  // Page numbers never fall in placements, so one index running through the list serves all pages.
  std::size_t next = 0;
  for (int page = 1; page <= pageCount; ++page) {
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    // The header starts 24 - 14 = 10 mm from the page's top edge, and the rule lies at 16 mm,
    // above the text at 24 mm.
    DrawText(cr, document.client + " \u00b7 for " + document.owner, SmallFont, SideMargin, TopMargin - 14 * Mm,
             textWidth, PANGO_ALIGN_LEFT);
    DrawText(cr, document.date, SmallFont, SideMargin, TopMargin - 14 * Mm, textWidth, PANGO_ALIGN_RIGHT);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, SideMargin, TopMargin - 8 * Mm);
    cairo_line_to(cr, width - SideMargin, TopMargin - 8 * Mm);
    cairo_stroke(cr);
    DrawText(cr, "Page " + std::to_string(page) + " of " + std::to_string(pageCount), SmallFont, SideMargin,
             height - BottomMargin + 8 * Mm, textWidth, PANGO_ALIGN_CENTER);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    for (; next < pages.placements.size() && pages.placements[next].page == page; ++next) {
      const Placement& p = pages.placements[next];
      const Measured& m = p.block == blocks.size()       ? titleBlock
                          : p.block == blocks.size() + 1 ? subtitle
                                                         : measured[p.block];
      DrawLines(cr, m, p);
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes the rest of the file through AppendBytes, so the status is read after it and
  // before the surface is released. On failure pdf is emptied, and the caller never gets part of a
  // file.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) pdf.clear();
  return ok;
}

}  // namespace clienttool
