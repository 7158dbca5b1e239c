// The graphics kit's one opening for tests and benchmarks: the kit without a
// terminal, the picture it drew, and a fresh start. The programs never use it.
#pragma once
#include "platform/graphics/framebuffer.h"

namespace graphics::test_seam {

// Graphics in a framebuffer of the given mode without any terminal.
void StartHeadless(int width, int height);
// The picture as drawn so far (empty while graphics is off).
const Framebuffer& Picture();
// Forgets registrations and state.
void Reset();

}  // namespace graphics::test_seam
