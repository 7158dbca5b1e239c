// The graphics kit's one opening for tests and benchmarks: the kit without a
// terminal, the picture it drew, and a fresh start; what a picture shows. Only
// the tests' form of the kit has it.
#pragma once
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/scaling.h"

namespace graphics::test_seam {

// Graphics in a framebuffer of the given mode without any terminal.
void StartHeadless(int width, int height);
// The picture as drawn so far (empty while graphics is off).
const Framebuffer& Picture();
// Forgets registrations and state.
void Reset();

// What a pixel shows, after the palette.
Rgb ShownColour(const Framebuffer& fb, int x, int y);
// The framebuffer as it is (no scaling): what the picture looks like at its own size.
IndexedImage Unscaled(const Framebuffer& fb);

}  // namespace graphics::test_seam
