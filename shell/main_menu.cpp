// The main menu: six keys, each running one function of another subsystem to
// its end and coming back to a freshly drawn menu, until E.
#include "shell/main_menu.h"

#include "clients/chooser.h"
#include "clients/client_file.h"
#include "clients/save_client.h"
#include "evaluation/questionnaire.h"
#include "evaluation/style_tally.h"
#include "printing/client_list.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"
#include "shell/menu_title.h"
#include "shell/personal_form.h"
#include "shell/startup.h"

namespace shell {
namespace {

// clang-format off
constexpr screen::ScreenText MainMenuTexts[] = {
    {30, 9, attr::WhiteOnBlue, ".  Owner Evaluation"},
    {29, 9, attr::YellowOnBlue, "1"},
    {30, 11, attr::WhiteOnBlue, ".  Client Evaluation"},
    {29, 11, attr::YellowOnBlue, "2"},
    {30, 13, attr::WhiteOnBlue, ".  Remove Client Report"},
    {29, 13, attr::YellowOnBlue, "3"},
    {30, 15, attr::WhiteOnBlue, ".  Print Client List"},
    {29, 15, attr::YellowOnBlue, "4"},
    {30, 17, attr::WhiteOnBlue, ".  Print Client Report"},
    {29, 17, attr::YellowOnBlue, "5"},
    {30, 19, attr::WhiteOnBlue, ".  Exit PIMO Program"},
    {29, 19, attr::YellowOnBlue, "E"},
    {33, 22, attr::WhiteOnBlue, "Your Choice : "},
};
// clang-format on

void EvaluateClient() {
  // The form returns only once the user confirms with Y, so the questionnaire gets final names.
  // ComputeProfileCode takes no argument and has to come after RunQuestionnaire, as in
  // EvaluateOwner; only the saving differs.
  records::Subject client = PersonalForm();
  evaluation::QuestionScreen();
  evaluation::RunQuestionnaire(client);
  int code = evaluation::ComputeProfileCode();
  clients::SaveClient(client.FirstName, client.LastName, client.Sex, code);
}

// Returning early is enough to cancel: MainMenu redraws its screen after this key whatever
// happened here.
void PrintClientListKey() {
  if (!clients::HasClients()) {
    clients::NoClientsNotice();
    return;
  }
  if (screen::AskSendToPrinter() != 'Y') return;
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  printing::PrintClientList();
}

}  // namespace

// Draws everything anew, border included, because the function a key ran leaves its own screen
// behind.
void MainMenuScreen() {
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleClear();
  screen::SetBorder(1);
  MenuTitle(36, "Main Menu");
  screen::DrawTexts(MainMenuTexts);

  // The note line: blank, a notice while the owner's record is read, then the note.
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleGoto(1, 25);
  console::ConsoleClearEol();
  screen::CenterAt("Please Wait...", 25);
  screen::ParkCursor();
  Str80 note = "NOTE:  This Software Is Only Configured For " + clients::OwnerName() + "!";
  // The notice needs no clearing first: the note has at least 45 characters against its 14, so
  // centred on the same row it covers it.
  screen::CenterAt(note, 25);
  // The prompt starts at column 33 and is 14 characters long, so 33 + 14 = 47 is the cell after
  // it, where AskChoice reads.
  console::ConsoleGoto(47, 22);
}

void MainMenu() {
  MainMenuScreen();
  char key = 0;
  while (key != 'E') {
    key = screen::AskChoice(47, 22, 31, "12345E");
    switch (key) {
      case '1':
        // Without room the key does nothing but redraw the menu; RunPimo's first owner evaluation
        // skips this check.
        if (clients::CheckRoom()) EvaluateOwner();
        break;
      case '2':
        if (clients::CheckRoom()) EvaluateClient();
        break;
      case '3':
        if (clients::HasClients()) RemovalMenu();
        else clients::NoClientsNotice();
        break;
      case '4': PrintClientListKey(); break;
      case '5':
        if (clients::HasClients()) clients::ChooseClient(clients::Purpose::Report);
        else clients::NoClientsNotice();
        break;
      // E ends up here and the loop condition then stops the menu.
      default: break;
    }
    // No redraw after E, since RunPimo goes straight on to FarewellScreen, which clears the
    // screen.
    if (key != 'E') MainMenuScreen();
  }
}

}  // namespace shell
