// The graphics kit's readers over any bytes: terminal replies (outside input
// that arrives on the tty), Hershey stroke files and PSF fonts, gzipped or not.
// The first byte picks the reader.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graphics/hershey.h"
#include "platform/graphics/psf.h"
#include "platform/graphics/replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  switch (data[0] % 3) {
    case 0: {
      graphics::TerminalReplies r = graphics::ParseReplies(text);
      if (r.attributes.size() > text.size()) __builtin_trap();
      break;
    }
    case 1: graphics::ParseHershey(text); break;
    default:
      if (auto bytes = graphics::Gunzip(rest)) {
        if (auto font = graphics::ReadPsf(*bytes)) {
          for (int ch = 0; ch < 256; ++ch)
            if (graphics::GlyphForCp437(*font, static_cast<std::uint8_t>(ch)) * font->height >=
                static_cast<int>(font->bitmaps.size()))
              __builtin_trap();
        }
      }
      break;
  }
  return 0;
}
