// The title box that both menus share: the product's name with its initials
// standing out, and the menu's own name under it.
#pragma once
#include <string_view>

namespace shell {

void MenuTitle(int nameColumn, std::string_view menuName);

}  // namespace shell
