// The personal-data form: title lines, the cyan box with three fields, and the
// confirmation; "N" blanks the fields and starts again at the first name.
#include "shell/personal_form.h"

#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace shell {

namespace {

// clang-format off
constexpr screen::ScreenText FormTexts[] = {
    {26, 13, attr::BlueOnCyan, "First Name :"},
    {27, 15, attr::BlueOnCyan, "Last Name :"},
    {27, 17, attr::BlueOnCyan, "Sex (M/F) :"},
    {26, 24, attr::WhiteOnBlue, "Is This Data Correct (Y/N) ? "},
};
// clang-format on

const std::string FieldBlanks = Repeat(' ', 15);

}  // namespace

records::Subject PersonalForm() {
  screen::SetBorder(1);
  console::CurrentAttr = attr::YellowOnBlue;
  console::ConsoleClear();
  screen::CenterAt("Personal Inner Motivational Objectives", 3);
  screen::CenterAt("By", 5);
  screen::CenterAt(CreditLine, 7);
  screen::ShadowBox(23, 12, 57, 18);
  screen::DrawTexts(FormTexts);

  records::Subject subject;
  char answer = 'N';
  while (answer != 'Y') {
    for (int row : {13, 15, 17}) screen::WriteAt(39, row, attr::BlackOnCyan, FieldBlanks);
    screen::WriteAt(54, 24, attr::YellowOnBlue, FieldBlanks);
    subject.FirstName = screen::EditField(13, 15, false);
    subject.LastName = screen::EditField(15, 15, false);
    subject.Sex = screen::EditField(17, 1, true);
    answer = screen::AskChoice(55, 24, 23, "YN");
  }
  return subject;
}

}  // namespace shell
