// Scaling the 640-pixel-wide picture to the terminal's text area. A PC monitor
// showed every mode at 4:3, so 640x350 and 640x200 are stretched upright.
#include "platform/graphics/scaling.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace graphics {
namespace {

// One source pixel's share of a shown pixel along one axis.
struct Share {
  int source;
  float weight;
};

// For each shown coordinate, the source coordinates under it and their shares (summing to 1).
std::vector<std::vector<Share>> Shares(int sourceSize, int shownSize) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(shownSize));
  double step = static_cast<double>(sourceSize) / shownSize;
  for (int d = 0; d < shownSize; ++d) {
    double from = d * step, to = (d + 1) * step;
    for (int s = static_cast<int>(from); s < sourceSize && s < to; ++s) {
      double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
      if (overlap > 1e-9) shares[d].push_back({s, static_cast<float>(overlap / step)});
    }
  }
  return shares;
}

// A shown pixel as the two colours that cover most of it and the second's share.
struct Mix {
  std::uint8_t first = 0, second = 0;
  float share = 0;  // of `second`, 0..0.5
};

// Steps of a blend between two colours, tried from fine to none until the colours fit.
constexpr int BlendSteps[] = {8, 4, 2, 0};

// A blend rounded to `steps`. Where the picture is reduced, a minority colour
// is made a little stronger so that thin strokes stay visible; enlarged, every
// stroke is wider than a pixel and its edges blend as they are.
int Step(const Mix& mix, int steps, bool reduced) {
  if (steps == 0 || mix.share == 0) return 0;
  float share = reduced ? std::min(0.5f, mix.share * 1.5f) : mix.share;
  return static_cast<int>(std::lround(share * steps));
}

// Blends that come out the same colour share a key: an even mix is the same
// whichever colour covers slightly more.
int KeyOf(const Mix& mix, int steps, bool reduced) {
  int step = Step(mix, steps, reduced);
  if (step == 0) return mix.first * 16 * 5;
  bool even = step * 2 == steps;
  int a = even ? std::min(mix.first, mix.second) : mix.first, b = even ? std::max(mix.first, mix.second) : mix.second;
  return (a * 16 + b) * 5 + step;
}

Rgb Blend(Rgb a, Rgb b, int step, int steps) {
  auto channel = [&](int x, int y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * static_cast<double>(step) / steps));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

std::uint8_t PcColourAt(const Framebuffer& fb, int x, int y) {
  return fb.palette[fb.pixels[static_cast<std::size_t>(y) * fb.width + x] & 15] & 15;
}

// An image of the area, every pixel the background (index 0).
IndexedImage BlankArea(const Framebuffer& fb, const Placement& placement) {
  IndexedImage image;
  image.width = placement.areaWidth;
  image.height = placement.areaHeight;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  image.palette.push_back(PcColours[fb.palette[0] & 15]);
  return image;
}

// Whole factors: every source pixel becomes a block of the same colour.
IndexedImage Repeated(const Framebuffer& fb, const Placement& placement) {
  IndexedImage image = BlankArea(fb, placement);
  std::array<int, 16> indexOf;
  indexOf.fill(-1);
  indexOf[fb.palette[0] & 15] = 0;
  int fx = placement.width / fb.width, fy = placement.height / fb.height;
  for (int y = 0; y < placement.height; ++y) {
    std::uint8_t* row = &image.pixels[static_cast<std::size_t>(placement.top + y) * image.width + placement.left];
    if (y % fy != 0) {
      std::copy_n(row - image.width, placement.width, row);  // the same source row again
      continue;
    }
    for (int x = 0; x < placement.width; x += fx) {
      std::uint8_t colour = PcColourAt(fb, x / fx, y / fy);
      if (indexOf[colour] < 0) {
        indexOf[colour] = static_cast<int>(image.palette.size());
        image.palette.push_back(PcColours[colour]);
      }
      std::fill_n(row + x, fx, static_cast<std::uint8_t>(indexOf[colour]));
    }
  }
  return image;
}

IndexedImage Averaged(const Framebuffer& fb, const Placement& placement, int maxColours) {
  bool reduced = placement.width < fb.width || placement.height < fb.height;
  auto across = Shares(fb.width, placement.width);
  auto down = Shares(fb.height, placement.height);
  std::vector<Mix> mixes(static_cast<std::size_t>(placement.width) * placement.height);
  for (int y = 0; y < placement.height; ++y)
    for (int x = 0; x < placement.width; ++x) {
      Mix& mix = mixes[static_cast<std::size_t>(y) * placement.width + x];
      // Most shown pixels lie over one colour (and, enlarged, over one source pixel): that colour alone.
      std::uint8_t only = PcColourAt(fb, across[x][0].source, down[y][0].source);
      bool uniform = true;
      for (const Share& v : down[y])
        for (const Share& h : across[x]) uniform = uniform && PcColourAt(fb, h.source, v.source) == only;
      if (uniform) {
        mix.first = only;
        mix.second = only == 0 ? 1 : 0;
        continue;
      }
      std::array<float, 16> cover{};
      for (const Share& v : down[y])
        for (const Share& h : across[x]) cover[PcColourAt(fb, h.source, v.source)] += v.weight * h.weight;
      for (int c = 1; c < 16; ++c)
        if (cover[c] > cover[mix.first]) mix.first = static_cast<std::uint8_t>(c);
      mix.second = mix.first == 0 ? 1 : 0;
      for (int c = 0; c < 16; ++c)
        if (c != mix.first && cover[c] > cover[mix.second]) mix.second = static_cast<std::uint8_t>(c);
      float both = cover[mix.first] + cover[mix.second];
      mix.share = both > 0 ? cover[mix.second] / both : 0;
    }

  // The finest blend steps whose colours fit in the registers the terminal has.
  int background = fb.palette[0] & 15;
  int steps = 0;
  for (int candidate : BlendSteps) {
    std::vector<bool> seen(16 * 16 * 5, false);
    seen[background * 16 * 5] = true;
    int count = 1;
    for (const Mix& mix : mixes) {
      int key = KeyOf(mix, candidate, reduced);
      if (!seen[key]) seen[key] = true, ++count;
    }
    steps = candidate;
    if (count <= maxColours) break;
  }

  IndexedImage image = BlankArea(fb, placement);
  std::vector<int> indexOf(16 * 16 * 5, -1);
  indexOf[background * 16 * 5] = 0;
  for (int y = 0; y < placement.height; ++y)
    for (int x = 0; x < placement.width; ++x) {
      const Mix& mix = mixes[static_cast<std::size_t>(y) * placement.width + x];
      int key = KeyOf(mix, steps, reduced);
      if (indexOf[key] < 0) {
        if (image.palette.size() >= 256) continue;  // cannot happen: 16 solid colours at the least
        indexOf[key] = static_cast<int>(image.palette.size());
        image.palette.push_back(
            Blend(PcColours[mix.first], PcColours[mix.second], Step(mix, steps, reduced), steps == 0 ? 1 : steps));
      }
      image.pixels[static_cast<std::size_t>(placement.top + y) * image.width + placement.left + x] =
          static_cast<std::uint8_t>(indexOf[key]);
    }
  return image;
}

}  // namespace

Placement PlacePicture(int areaWidth, int areaHeight) {
  Placement p;
  p.areaWidth = std::max(areaWidth, 0);
  p.areaHeight = std::max(areaHeight, 0);
  // The tallest height whose 4:3 width fits, and the width nearest 4:3 for it.
  p.height = std::min<int>(p.areaHeight, static_cast<int>(std::int64_t{p.areaWidth} * 3 / 4));
  p.width = std::min<int>(p.areaWidth, static_cast<int>((std::int64_t{p.height} * 4 + 1) / 3));
  p.left = (p.areaWidth - p.width) / 2;
  p.top = (p.areaHeight - p.height) / 2;
  return p;
}

Placement WithoutMargin(const Placement& placement) {
  return {placement.width, placement.height, 0, 0, placement.width, placement.height};
}

bool Readable(const Placement& placement) {
  return placement.width >= SmallestShownWidth && placement.height >= SmallestShownHeight;
}

int ModeHeightFor(const Placement& placement) {
  if (placement.height >= 480) return 480;
  if (placement.height >= 350) return 350;
  return 200;
}

IndexedImage ScalePicture(const Framebuffer& fb, const Placement& placement, int maxColours) {
  if (fb.width <= 0 || fb.height <= 0) return {};
  if (placement.width <= 0 || placement.height <= 0) return BlankArea(fb, placement);
  if (placement.width % fb.width == 0 && placement.height % fb.height == 0) return Repeated(fb, placement);
  return Averaged(fb, placement, std::clamp(maxColours, 16, 256));
}

}  // namespace graphics
