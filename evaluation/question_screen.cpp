// The fixed parts of the question screen: the title box with the number line,
// the loading notice, and the help lines at the bottom.
#include "evaluation/questionnaire.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace evaluation {
namespace {

// Drawn over the box around the number line.
// clang-format off
constexpr screen::ScreenText QuestionScreenTexts[] = {
    {3, 6, attr::WhiteOnCyan, "Question :"},
    {21, 3, attr::WhiteOnCyan, "Personal Inner Motivational Objectives"},
    {14, 6, attr::YellowOnCyan, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"},
    {31, 13, attr::WhiteOnBlue, "Loading Questions!"},
    {33, 16, attr::WhiteOnBlue, "Please Wait..."},
    {11, 24, attr::YellowOnBlue, "Use The Arrow Keys Or The Space Bar To Choose Your Answer"},
    {19, 25, attr::YellowOnBlue, "To Select An Answer Press The <      > Key"},
    {50, 25, attr::LightRedOnBlue, "RETURN"},
};
// clang-format on

}  // namespace

void QuestionScreen() {
  screen::SetBorder(1);
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  screen::ShadowBox(1, 2, 78, 7);
  screen::DrawFrame(1, 5, 78, 7, 63, screen::SingleLines);
  screen::DrawTexts(QuestionScreenTexts);
  screen::ParkCursor();
}

}  // namespace evaluation
