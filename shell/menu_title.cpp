// The shared title box of the main and removal menus.
#include "shell/menu_title.h"

#include "screen/attributes.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace shell {
namespace {

// The initials fill the blanks inside the brackets.
// clang-format off
constexpr screen::ScreenText TitleTexts[] = {
    {17, 3, attr::WhiteOnCyan, "( )ersonal ( )nner ( )otivational ( )bjectives"},
    {18, 3, attr::YellowOnCyan, "P"},
    {29, 3, attr::YellowOnCyan, "I"},
    {37, 3, attr::YellowOnCyan, "M"},
    {52, 3, attr::YellowOnCyan, "O"},
};
// clang-format on

}  // namespace

void MenuTitle(int nameColumn, std::string_view menuName) {
  screen::ShadowBox(5, 2, 75, 5);
  screen::DrawTexts(TitleTexts);
  screen::WriteAt(nameColumn, 4, attr::WhiteOnCyan, menuName);
}

}  // namespace shell
