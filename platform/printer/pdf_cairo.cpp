// Draws printer pages into a PDF with cairo: one glyph per cell at its exact
// place, so the columns stay true whatever the font's own metrics are.
// Part of the print module (print_module.h), loaded on the first job that needs it.
#include "platform/printer/print_module.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace printer_module {
using namespace printer_port;
namespace {

constexpr double CellWidth = 72.0 / 10;  // 10 characters per inch
constexpr double LineHeight = 72.0 / 6;  // 6 lines per inch
constexpr const char* FontFamily = "DejaVu Sans Mono";

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The glyph of every printable byte in the scaled font; 0 where it has none.
using GlyphTable = std::array<unsigned long, 256>;

GlyphTable LookUpGlyphs(cairo_scaled_font_t* font) {
  GlyphTable table{};
  for (int byte = 33; byte < 256; ++byte) {
    if (byte == 127 || byte == 255) continue;
    std::string text = cp437::ToUtf8(static_cast<std::uint8_t>(byte));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
      table[byte] = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
  }
  return table;
}

// Sizes the font so that one character advance is exactly one cell.
void SetCellFont(cairo_t* cr) {
  cairo_select_font_face(cr, FontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(cr, 10.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0", &extents);
  double size = extents.x_advance > 0 ? 10.0 * CellWidth / extents.x_advance : 12.0;
  cairo_set_font_size(cr, size);
}

// Draws in grid units: column 1 of line 1 at the origin.
void DrawPage(cairo_t* cr, const Page& page, const GlyphTable& glyphs, double baseline) {
  std::vector<cairo_glyph_t> row;
  for (int line = 0; line < PageLineCount; ++line) {
    row.clear();
    for (int column = 0; column < PageColumnCount; ++column) {
      unsigned long index = glyphs[page.cells[line][column]];
      if (index == 0) continue;
      row.push_back({index, column * CellWidth, line * LineHeight + baseline});
    }
    if (!row.empty()) cairo_show_glyphs(cr, row.data(), static_cast<int>(row.size()));
  }
  row.clear();
  for (const Overstrike& o : page.under) {
    unsigned long index = glyphs[o.byte];
    if (index != 0) row.push_back({index, o.column * CellWidth, o.line * LineHeight + baseline});
  }
  if (!row.empty()) cairo_show_glyphs(cr, row.data(), static_cast<int>(row.size()));
  cairo_show_page(cr);
}

}  // namespace

bool RenderPdf(const std::vector<Page>& pages, Paper paper, std::string& pdf) {
  pdf.clear();
  double width = PaperWidth(paper);
  double height = PaperHeight(paper);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &pdf, width, height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "PIMO");
  cairo_t* cr = cairo_create(surface);
  SetCellFont(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);

  GlyphTable glyphs = LookUpGlyphs(cairo_get_scaled_font(cr));
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // The glyph box centred in the line, so box-drawing lines meet their neighbours.
  double baseline = (LineHeight - (font.ascent + font.descent)) / 2 + font.ascent;
  // Every page in grid units from here on: the scale shrinks glyphs and cells alike.
  GridPlacement grid = PlaceGrid(paper);
  cairo_translate(cr, grid.left, grid.top);
  cairo_scale(cr, grid.scale, grid.scale);
  for (const Page& page : pages) DrawPage(cr, page, glyphs, baseline);

  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) pdf.clear();
  return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace printer_module
