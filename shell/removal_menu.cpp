// The removal menu: one question (a single client, all clients, or back),
// then back to the main menu, which redraws itself.
#include "clients/chooser.h"
#include "clients/removal.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "shell/main_menu.h"
#include "shell/menu_title.h"

namespace shell {
namespace {

// clang-format off
constexpr screen::ScreenText RemovalMenuTexts[] = {
    {30, 12, attr::WhiteOnBlue, ".  Remove Single Client"},
    {29, 12, attr::YellowOnBlue, "1"},
    {30, 15, attr::WhiteOnBlue, ".  Remove All Clients"},
    {29, 15, attr::YellowOnBlue, "2"},
    {30, 18, attr::WhiteOnBlue, ".  Exit To Main Menu"},
    {29, 18, attr::YellowOnBlue, "E"},
    {33, 24, attr::WhiteOnBlue, "Your Choice : "},
};
// clang-format on

}  // namespace

void RemovalMenu() {
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleClear();  // the border stays as the main menu left it
  MenuTitle(30, "Client Removal Menu");
  screen::DrawTexts(RemovalMenuTexts);
  console::CurrentAttr = attr::YellowOnBlue;
  char key = screen::AskChoice(47, 24, 31, "12E");
  if (key == '1') clients::ChooseClient(clients::Purpose::Remove);
  if (key == '2') clients::DeleteAllClients();
  console::CurrentAttr = attr::YellowOnBlue;
}

}  // namespace shell
