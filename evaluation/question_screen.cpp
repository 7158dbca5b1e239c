// The fixed parts of the question screen: the title box with the number line,
// the loading notice, and the help lines at the bottom.
#include <string>

#include "evaluation/questionnaire.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/writer.h"
#include "screen/screen_table.h"

namespace evaluation {
namespace {

// Box characters of code page 437.
constexpr char TopLeft = static_cast<char>(218);
constexpr char TopRight = static_cast<char>(191);
constexpr char BottomLeft = static_cast<char>(192);
constexpr char BottomRight = static_cast<char>(217);
constexpr char Horizontal = static_cast<char>(196);
constexpr char Vertical = static_cast<char>(179);

const std::string BoxTop = TopLeft + Repeat(Horizontal, 76) + TopRight;
const std::string BoxBottom = BottomLeft + Repeat(Horizontal, 76) + BottomRight;
const std::string BoxSide(1, Vertical);

const screen::ScreenText QuestionScreenTexts[] = {
    {1, 5, 63, BoxTop},
    {1, 6, 63, BoxSide},
    {78, 6, 63, BoxSide},
    {1, 7, 63, BoxBottom},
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
  screen::DrawTexts(QuestionScreenTexts);
  screen::ParkCursor();
}

}  // namespace evaluation
