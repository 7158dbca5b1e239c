// The main menu: six keys, each running one function of another subsystem to
// its end and coming back to a freshly drawn menu, until E.
#include "shell/main_menu.h"

#include "clients/chooser.h"
#include "clients/client_file.h"
#include "clients/save_client.h"
#include "evaluation/questionnaire.h"
#include "evaluation/style_tally.h"
#include "printing/client_list.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"
#include "shell/menu_title.h"
#include "shell/personal_form.h"
#include "shell/startup.h"

namespace shell {
namespace {

constexpr screen::ScreenText MainMenuTexts[] = {
    {30, 9, 31, ".  Owner Evaluation"},
    {29, 9, 30, "1"},
    {30, 11, 31, ".  Client Evaluation"},
    {29, 11, 30, "2"},
    {30, 13, 31, ".  Remove Client Report"},
    {29, 13, 30, "3"},
    {30, 15, 31, ".  Print Client List"},
    {29, 15, 30, "4"},
    {30, 17, 31, ".  Print Client Report"},
    {29, 17, 30, "5"},
    {30, 19, 31, ".  Exit PIMO Program"},
    {29, 19, 30, "E"},
    {33, 22, 31, "Your Choice : "},
};

void EvaluateClient() {
  records::Subject client = PersonalForm();
  evaluation::QuestionScreen();
  evaluation::RunQuestionnaire(client);
  int code = evaluation::ComputeProfileCode();
  clients::SaveClient(client.FirstName, client.LastName, client.Sex, code);
}

void PrintClientListKey() {
  if (!clients::HasClients()) {
    clients::NoClientsNotice();
    return;
  }
  if (screen::AskSendToPrinter() != 'Y') return;
  console::CurrentAttr = 31;
  console::ConsoleClear();
  printing::PrintClientList();
}

}  // namespace

void MainMenuScreen() {
  console::CurrentAttr = 30;
  console::ConsoleClear();
  screen::SetBorder(1);
  MenuTitle(36, "Main Menu");
  screen::DrawTexts(MainMenuTexts);

  // The note line: blank, a notice while the owner's record is read, then the note.
  console::CurrentAttr = 30;
  console::ConsoleGoto(1, 25);
  console::ConsoleClearEol();
  screen::CenterAt("Please Wait...", 25);
  screen::ParkCursor();
  Str80 note = "NOTE:  This Software Is Only Configured For " + clients::OwnerName() + "!";
  screen::CenterAt(note, 25);
  console::ConsoleGoto(47, 22);
}

void MainMenu() {
  MainMenuScreen();
  char key = 0;
  while (key != 'E') {
    key = screen::AskChoice(47, 22, 31, "12345E");
    switch (key) {
      case '1':
        if (clients::CheckRoom()) EvaluateOwner();
        break;
      case '2':
        if (clients::CheckRoom()) EvaluateClient();
        break;
      case '3':
        if (clients::HasClients()) RemovalMenu();
        else clients::NoClientsNotice();
        break;
      case '4':
        PrintClientListKey();
        break;
      case '5':
        if (clients::HasClients()) clients::ChooseClient(clients::PurposeReport);
        else clients::NoClientsNotice();
        break;
      default:
        break;
    }
    if (key != 'E') MainMenuScreen();
  }
}

}  // namespace shell
