// Start-up in its fixed order: screen, printer device, break checking, the
// optional pause, the client file check, the first owner evaluation; then the
// main menu and the farewell.
#include "shell/startup.h"

#include <string>

#include "clients/client_file.h"
#include "evaluation/questionnaire.h"
#include "evaluation/style_tally.h"
#include "records/subject_record.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"
#include "shell/farewell.h"
#include "shell/main_menu.h"
#include "shell/personal_form.h"

namespace shell {

bool FirstRun = false;

void StartPause() {
  screen::WriteAt(27, 25, attr::WhiteOnBlue, "Press Any Key To Continue");
  screen::ParkCursor();
  console::GetWholeKey();
}

bool OpenClientFile() { return records::OpenClientFile(); }

void EvaluateOwner() {
  records::Subject owner = PersonalForm();
  evaluation::QuestionScreen();
  evaluation::RunQuestionnaire(owner);
  clients::SaveOwner(owner, evaluation::ComputeProfileCode());
}

int RunPimo(int argc) {
  screen::InitScreen();
  // The printer device is already open (main), so that tests can put a
  // scripted printer in its place; nothing shows before the screen is set up.
  console::BreakCheck = false;
  if (argc > 1) StartPause();
  FirstRun = OpenClientFile();
  if (FirstRun) EvaluateOwner();  // no room check on the first start
  MainMenu();
  FarewellScreen();
  return 0;
}

}  // namespace shell
