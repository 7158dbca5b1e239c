// Sixel encoding. Each band of six rows is first filled with its most common
// colour in one repeated character; the other colours are then drawn over it
// in passes that take, at each point, the stretch that is cheapest to reach
// from there (fewest characters to skip and to change register). A register is
// selected only when it changes, and runs of four or more equal characters are
// sent as a repeat ("!count char"). Colour definitions leave zero parameters
// empty and give greys in the HLS form, the shortest ways to write them.
#include "platform/graphics/sixel.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal/colours.h"

namespace graphics {
namespace {

constexpr char EmptySixel = '?';  // no pixel of the six set

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

void AppendRun(std::string& out, char ch, int count) {
  if (count >= 4) {
    out += '!';
    terminal::AppendNumber(out, count);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(count), ch);
  }
}

int RunCost(int count) { return count >= 4 ? 2 + Digits(count) : count; }

// Sixels of one colour in a band, from column `from` up to `to` (exclusive).
void AppendSixels(std::string& out, const std::uint8_t* sixels, int from, int to) {
  for (int x = from; x < to;) {
    int run = 1;
    while (x + run < to && sixels[x + run] == sixels[x]) ++run;
    AppendRun(out, static_cast<char>(EmptySixel + sixels[x]), run);
    x += run;
  }
}

// A stretch of one colour in a band. A gap of two or more empty columns ends
// it, so that other colours can be drawn in the gap in the same pass.
struct Segment {
  std::size_t colour;
  int from, to;
  bool done = false;  // drawn in this pass
};
constexpr int SplittingGap = 1;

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
    segments.push_back({colour, from, to, false});
    x = to;
  }
}

void AppendRegister(std::string& out, std::size_t index) {
  out += '#';
  terminal::AppendNumber(out, static_cast<int>(index));
}

int RegisterCost(std::size_t index) { return 1 + Digits(static_cast<int>(index)); }

// Sixel colours are percentages.
int Percent(std::uint8_t value) { return static_cast<int>(std::lround(value * 100.0 / 255.0)); }

// A parameter; an empty one means 0.
void AppendParameter(std::string& out, int value) {
  out += ';';
  if (value != 0) terminal::AppendNumber(out, value);
}

// Greys are shorter in the HLS form (hue and saturation 0) than in RGB.
void AppendColour(std::string& out, std::size_t index, Rgb colour) {
  AppendRegister(out, index);
  bool grey = colour.r == colour.g && colour.g == colour.b;
  out += grey ? ";1" : ";2";
  if (grey) {
    for (int v : {0, Percent(colour.r), 0}) AppendParameter(out, v);
  } else {
    for (std::uint8_t v : {colour.r, colour.g, colour.b}) AppendParameter(out, Percent(v));
  }
}

// One band of six rows, as the bits of each colour in each column.
struct Band {
  int rows = 0;
  std::vector<std::uint8_t> sixels;  // sixels[c * width + x]
  std::vector<int> count;            // pixels of each colour
  std::size_t fill = 0;              // the most common colour
};

void ReadBand(const IndexedImage& image, int top, Band& band) {
  std::size_t colours = image.palette.size();
  band.rows = std::min(6, image.height - top);
  band.sixels.resize(colours * static_cast<std::size_t>(image.width));
  band.count.assign(colours, 0);
  for (int r = 0; r < band.rows; ++r) {
    const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + r) * image.width];
    for (int x = 0; x < image.width; ++x) ++band.count[row[x] < colours ? row[x] : 0];
  }
  // Clear the rows of the colours present, then set their bits.
  for (std::size_t c = 0; c < colours; ++c)
    if (band.count[c] > 0) std::fill_n(&band.sixels[c * image.width], image.width, 0);
  for (int r = 0; r < band.rows; ++r) {
    const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + r) * image.width];
    for (int x = 0; x < image.width; ++x) {
      std::size_t c = row[x] < colours ? row[x] : 0;
      band.sixels[c * image.width + x] |= static_cast<std::uint8_t>(1 << r);
    }
  }
  band.fill = 0;
  for (std::size_t c = 1; c < colours; ++c)
    if (band.count[c] > band.count[band.fill]) band.fill = c;
}

// The colours other than the fill, drawn over it. Each pass starts at the left
// edge and repeatedly takes the segment (starting at or after the position
// reached) that costs least to get to, the nearest of equal cost.
void AppendOverlays(std::string& out, const Band& band, int width, std::size_t& current) {
  std::vector<Segment> segments;
  for (std::size_t c = 0; c < band.count.size(); ++c)
    if (c != band.fill && band.count[c] > 0) AddSegments(segments, c, &band.sixels[c * width], width);
  std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.from < b.from; });
  while (!segments.empty()) {
    out += '$';
    int x = 0;
    for (;;) {
      auto reached =
          std::lower_bound(segments.begin(), segments.end(), x, [](const Segment& s, int at) { return s.from < at; });
      auto best = segments.end();
      int bestCost = 0;
      for (auto s = reached; s != segments.end(); ++s) {
        // Nothing further along can cost less than the largest skip.
        if (best != segments.end() && RunCost(s->from - x) > bestCost) break;
        int cost = RunCost(s->from - x) + (s->colour == current ? 0 : RegisterCost(s->colour));
        if (best == segments.end() || cost < bestCost) best = s, bestCost = cost;
      }
      if (best == segments.end()) break;
      if (best->colour != current) AppendRegister(out, best->colour);
      current = best->colour;
      AppendRun(out, EmptySixel, best->from - x);
      AppendSixels(out, &band.sixels[best->colour * width], best->from, best->to);
      x = best->to;
      best->done = true;
    }
    segments.erase(std::remove_if(segments.begin(), segments.end(), [](const Segment& s) { return s.done; }),
                   segments.end());
  }
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  std::size_t colours = image.palette.size();
  std::vector<bool> used(colours, false);
  for (std::uint8_t p : image.pixels) used[p < colours ? p : 0] = true;

  Band band;
  std::string out = "\x1bPq\"1;1;";
  terminal::AppendNumber(out, image.width);
  out += ';';
  terminal::AppendNumber(out, image.height);
  for (std::size_t i = 0; i < colours; ++i)
    if (used[i]) AppendColour(out, i, image.palette[i]);
  // Not every terminal selects a register by defining it.
  std::size_t current = colours;

  for (int top = 0; top < image.height; top += 6) {
    if (top > 0) out += '-';
    ReadBand(image, top, band);
    if (band.fill != current) AppendRegister(out, band.fill);
    current = band.fill;
    AppendRun(out, static_cast<char>(EmptySixel + (1 << band.rows) - 1), image.width);
    AppendOverlays(out, band, image.width, current);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace graphics
