// The toolkit's menu screen: drawn by the demo program on the real console and
// by the toolkit screens test on the headless one, so both check one page.
#pragma once

namespace toolkit_menu {

// A shadowed box with the menu's texts in several attributes, box-drawing and
// shade glyphs and the bytes that need care (0xFF, 0x7F, ESC); the cursor
// stands after "Your Choice : ".
void Draw();

}  // namespace toolkit_menu
