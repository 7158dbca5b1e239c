// The fixed parts of the question screen: the title box with the number line,
// the loading notice, and the help lines at the bottom.
#include "evaluation/questionnaire.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace evaluation {
namespace {

// Drawn over the box around the number line.
constexpr screen::ScreenText QuestionScreenTexts[] = {
    {3, 6, 63, "Question :"},
    {21, 3, 63, "Personal Inner Motivational Objectives"},
    {14, 6, 62, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"},
    {31, 13, 31, "Loading Questions!"},
    {33, 16, 31, "Please Wait..."},
    {11, 24, 30, "Use The Arrow Keys Or The Space Bar To Choose Your Answer"},
    {19, 25, 30, "To Select An Answer Press The <      > Key"},
    {50, 25, 28, "RETURN"},
};

}  // namespace

void QuestionScreen() {
  screen::SetBorder(1);
  console::CurrentAttr = 31;
  console::ConsoleClear();
  screen::ShadowBox(1, 2, 78, 7);
  screen::DrawFrame(1, 5, 78, 7, 63, screen::SingleLines);
  screen::DrawTexts(QuestionScreenTexts);
  screen::ParkCursor();
}

}  // namespace evaluation
