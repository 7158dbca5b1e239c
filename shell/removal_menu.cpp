// The removal menu: one question (a single client, all clients, or back),
// then back to the main menu, which redraws itself.
#include "clients/chooser.h"
#include "clients/removal.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "shell/main_menu.h"
#include "shell/menu_title.h"
#include "screen/screen_table.h"

namespace shell {
namespace {

constexpr screen::ScreenText RemovalMenuTexts[] = {
    {30, 12, 31, ".  Remove Single Client"},
    {29, 12, 30, "1"},
    {30, 15, 31, ".  Remove All Clients"},
    {29, 15, 30, "2"},
    {30, 18, 31, ".  Exit To Main Menu"},
    {29, 18, 30, "E"},
    {33, 24, 31, "Your Choice : "},
};

}  // namespace

void RemovalMenu() {
  console::CurrentAttr = 30;
  console::ConsoleClear();  // the border stays as the main menu left it
  MenuTitle(30, "Client Removal Menu");
  screen::DrawTexts(RemovalMenuTexts);
  console::CurrentAttr = 30;
  char key = screen::AskChoice(47, 24, 31, "12E");
  if (key == '1') clients::ChooseClient(clients::PurposeRemove);
  if (key == '2') clients::DeleteAllClients();
  console::CurrentAttr = 30;
}

}  // namespace shell
