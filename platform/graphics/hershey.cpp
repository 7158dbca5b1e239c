// Hershey ".jhf" parser. Columns 1-5 hold the glyph number, 6-8 the number of
// coordinate pairs; each coordinate is a character minus 'R'. The first pair
// is the left and right bound, the pair " R" lifts the pen.
#include "platform/graphics/hershey.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace graphics {
namespace {

std::optional<int> Field(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string_view NextLine(std::string_view& text) {
  std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

StrokeGlyph MakeGlyph(std::string_view pairs) {
  StrokeGlyph glyph;
  glyph.left = pairs[0] - 'R';
  glyph.right = pairs[1] - 'R';
  std::vector<StrokePoint> stroke;
  int minX = 0, maxX = 0;
  bool any = false;
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
      if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
      stroke.clear();
      continue;
    }
    StrokePoint p{pairs[i] - 'R', pairs[i + 1] - 'R'};
    minX = any ? std::min(minX, p.x) : p.x;
    maxX = any ? std::max(maxX, p.x) : p.x;
    any = true;
    stroke.push_back(p);
  }
  if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
  // Some glyphs (the triplex 'J') carry no width: give the right side the
  // margin the left side has.
  if (any && glyph.right <= glyph.left) glyph.right = maxX + (minX - glyph.left);
  return glyph;
}

}  // namespace

std::optional<StrokeFont> ParseHershey(std::string_view text) {
  StrokeFont font;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (line.size() < 10) return std::nullopt;
    std::optional<int> count = Field(line.substr(5, 3));
    if (!Field(line.substr(0, 5)) || !count || *count < 1) return std::nullopt;
    std::string pairs(line.substr(8));
    std::size_t wanted = static_cast<std::size_t>(*count) * 2;
    while (pairs.size() < wanted && !text.empty()) pairs += NextLine(text);
    if (pairs.size() < wanted) return std::nullopt;
    pairs.resize(wanted);
    font.glyphs.push_back(MakeGlyph(pairs));
  }
  if (font.glyphs.size() <= 'H' - 32) return std::nullopt;
  font.capTop = 0;
  for (const auto& stroke : font.glyphs['H' - 32].strokes)
    for (const auto& p : stroke) font.capTop = std::min(font.capTop, p.y);
  return font;
}

}  // namespace graphics
