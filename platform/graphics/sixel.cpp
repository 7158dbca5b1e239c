// Sixel encoding. Each band of six rows is first filled with its most common
// colour in one repeated character; the other colours are then drawn over it
// in as few passes as their stretches allow. A register is selected only when
// it changes, and runs of four or more equal characters are sent as a repeat
// ("!count char").
#include "platform/graphics/sixel.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal/colours.h"

namespace graphics {
namespace {

constexpr char EmptySixel = '?';  // no pixel of the six set

void AppendRun(std::string& out, char ch, int count) {
  if (count >= 4) {
    out += '!';
    terminal::AppendNumber(out, count);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(count), ch);
  }
}

// Sixels of one colour in a band, from column `from` up to `to` (exclusive).
void AppendSixels(std::string& out, const std::uint8_t* sixels, int from, int to) {
  for (int x = from; x < to;) {
    int run = 1;
    while (x + run < to && sixels[x + run] == sixels[x]) ++run;
    AppendRun(out, static_cast<char>(EmptySixel + sixels[x]), run);
    x += run;
  }
}

// A stretch of one colour in a band; longer gaps split a colour into several.
struct Segment {
  std::size_t colour;
  int from, to;
};
constexpr int SplittingGap = 16;

void AddSegments(std::vector<Segment>& segments, std::size_t colour, const std::uint8_t* sixels, int width) {
  int x = 0;
  while (x < width) {
    while (x < width && sixels[x] == 0) ++x;
    if (x >= width) return;
    int from = x, gap = 0, to = x;
    for (; x < width && gap <= SplittingGap; ++x) {
      if (sixels[x]) to = x + 1, gap = 0;
      else ++gap;
    }
    segments.push_back({colour, from, to});
    x = to;
  }
}

void AppendRegister(std::string& out, int index) {
  out += '#';
  terminal::AppendNumber(out, index);
}

// Sixel colours are percentages.
int Percent(std::uint8_t value) { return static_cast<int>(std::lround(value * 100.0 / 255.0)); }

}  // namespace

std::string EncodeSixel(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  std::size_t colours = image.palette.size();
  std::vector<bool> used(colours, false);
  for (std::uint8_t p : image.pixels) used[p < colours ? p : 0] = true;

  std::string out = "\x1bPq\"1;1;";
  terminal::AppendNumber(out, image.width);
  out += ';';
  terminal::AppendNumber(out, image.height);
  for (std::size_t i = 0; i < colours; ++i) {
    if (!used[i]) continue;
    AppendRegister(out, static_cast<int>(i));
    out += ";2";
    for (std::uint8_t v : {image.palette[i].r, image.palette[i].g, image.palette[i].b}) {
      out += ';';
      terminal::AppendNumber(out, Percent(v));
    }
  }

  // sixels[c * width + x]: the bits of colour c in column x of the band.
  std::vector<std::uint8_t> sixels(colours * static_cast<std::size_t>(image.width));
  std::vector<int> count(colours);
  std::size_t current = colours;  // the register selected last (none yet)
  for (int top = 0; top < image.height; top += 6) {
    int rows = std::min(6, image.height - top);
    std::fill(count.begin(), count.end(), 0);
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + r) * image.width];
      for (int x = 0; x < image.width; ++x) {
        ++count[row[x] < colours ? row[x] : 0];
      }
    }
    // Clear the rows of the colours present, then set their bits.
    for (std::size_t c = 0; c < colours; ++c)
      if (count[c] > 0) std::fill_n(&sixels[c * image.width], image.width, 0);
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + r) * image.width];
      for (int x = 0; x < image.width; ++x) {
        std::size_t c = row[x] < colours ? row[x] : 0;
        sixels[c * image.width + x] |= static_cast<std::uint8_t>(1 << r);
      }
    }
    std::size_t fill = 0;
    for (std::size_t c = 1; c < colours; ++c)
      if (count[c] > count[fill]) fill = c;
    if (fill != current) AppendRegister(out, static_cast<int>(fill));
    current = fill;
    AppendRun(out, static_cast<char>(EmptySixel + (1 << rows) - 1), image.width);
    // The other colours over it: each pass from the left edge takes the next
    // segment that starts after the previous one ended, of whatever colour.
    std::vector<Segment> segments;
    for (std::size_t c = 0; c < colours; ++c)
      if (c != fill && count[c] > 0) AddSegments(segments, c, &sixels[c * image.width], image.width);
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.from < b.from; });
    std::vector<bool> done(segments.size(), false);
    std::size_t left = segments.size();
    while (left > 0) {
      out += '$';
      int x = 0;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        if (done[i] || segments[i].from < x) continue;
        const Segment& seg = segments[i];
        if (seg.colour != current) AppendRegister(out, static_cast<int>(seg.colour));
        current = seg.colour;
        AppendRun(out, EmptySixel, seg.from - x);
        AppendSixels(out, &sixels[seg.colour * image.width], seg.from, seg.to);
        x = seg.to;
        done[i] = true;
        --left;
      }
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace graphics
