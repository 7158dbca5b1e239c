// The two fonts compiled into the kit: Roman triplex strokes and the 8x8 PC font.
#pragma once
#include "platform/graphics/hershey.h"
#include "platform/graphics/psf.h"

namespace graphics {

// Parsed once from the embedded data; an empty font if that data were damaged.
const StrokeFont& TriplexFont();
const BitmapFont& EightByEightFont();

}  // namespace graphics
