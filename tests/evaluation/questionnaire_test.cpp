// The questionnaire: reading "Questions.Dat", the question screen, choosing
// answers with the keys, the number line, and the tally of a run.
#include <gtest/gtest.h>

#include <string>

#include "evaluation/questionnaire.h"
#include "evaluation/style_tally.h"
#include "records/subject.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/question_data.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace evaluation;
using testdata::QuestionBlock;
using testdata::SeadQuestion;

const std::string Diamond(1, '\x04');

// Each test writes its own "Questions.Dat", queues the keys it needs, calls the questionnaire and
// then reads the result back from the page, the tally or the key queue. Keys must be queued before
// the call, because a read from an empty queue throws KeysExhausted.
class Questionnaire : public headless::ScreenTest {
 protected:
  records::Subject subject{"Ann", "Lee", "F"};
};

TEST_F(Questionnaire, ReadsAtMost24BlocksOfNineLines) {
  std::vector<std::vector<std::string>> blocks;
  // One block more than the table takes, so the count of 24 shows reading stops there although the
  // file goes on.
  for (int i = 1; i <= 25; ++i) blocks.push_back(SeadQuestion("Question " + std::to_string(i)));
  testdata::WriteQuestions(blocks);
  QuestionTable table;
  EXPECT_EQ(ReadQuestions(table), 24);
  EXPECT_EQ(table.Count, 24);
  EXPECT_EQ(table.Questions[23].Prompt.str(), "Question 24");
  EXPECT_EQ(table.Questions[23].Answers[3].Code, 'D');
  EXPECT_EQ(table.Questions[23].Answers[3].Text.str(), "Daring");
}

TEST_F(Questionnaire, LongLinesAreCutAndShortLinesSwallowNothing) {
  // The 17 characters past the 80th must be dropped up to the line end; left unread, they would
  // turn up as the next line and shift the whole block.
  std::string longPrompt = std::string(80, 'p') + "rest of the line";
  std::string longAnswer = "s:" + std::string(80, 'a') + "rest";
  // The first character of an answer is its code and the second is skipped whatever it is, ':' or
  // '-' here; the text starts at the third.
  testdata::WriteQuestions({QuestionBlock(longPrompt, {longAnswer, "", "E", "x-Other"}), SeadQuestion("Second")});
  QuestionTable table;
  ASSERT_EQ(ReadQuestions(table), 2);
  const QuestionRecord& q = table.Questions[0];
  EXPECT_EQ(q.Prompt.str(), std::string(80, 'p'));
  EXPECT_EQ(q.Answers[0].Code, 's');
  EXPECT_EQ(q.Answers[0].Text.str(), std::string(80, 'a'));
  // An empty line has no letter; a line of one character only its letter.
  EXPECT_EQ(q.Answers[1].Code, ' ');
  EXPECT_EQ(q.Answers[1].Text.str(), "");
  EXPECT_EQ(q.Answers[2].Code, 'E');
  EXPECT_EQ(q.Answers[2].Text.str(), "");
  EXPECT_EQ(q.Answers[3].Code, 'x');
  EXPECT_EQ(q.Answers[3].Text.str(), "Other");
  // Comes out right only if the cut, empty and one-character lines before it each used up exactly
  // one line.
  EXPECT_EQ(table.Questions[1].Prompt.str(), "Second");
  EXPECT_EQ(table.Questions[1].Answers[0].Text.str(), "Sure");
}

TEST_F(Questionnaire, TheFileEndsAtItsEndOrAtCtrlZ) {
  testdir::WriteFile("Questions.Dat", "");
  QuestionTable table;
  EXPECT_EQ(ReadQuestions(table), 0);

  // A block cut short: the missing answers are empty and count for no style.
  testdir::WriteFile("Questions.Dat", testdir::CrLf({"Cut short", "", "S Sure"}));
  // Three lines are enough for the prompt and the first answer: a block is the prompt, then four
  // pairs of a separator line and an answer, nine lines in all.
  ASSERT_EQ(ReadQuestions(table), 1);
  EXPECT_EQ(table.Questions[0].Answers[0].Text.str(), "Sure");
  EXPECT_EQ(table.Questions[0].Answers[1].Code, ' ');
  EXPECT_EQ(table.Questions[0].Answers[3].Text.str(), "");

  std::vector<std::string> lines = SeadQuestion("Only");
  // The block behind the Ctrl-Z is complete, so only that byte can keep the count at 1.
  testdir::WriteFile("Questions.Dat", testdir::CrLf(lines) + "\x1a" + testdir::CrLf(SeadQuestion("Never")));
  EXPECT_EQ(ReadQuestions(table), 1);
}

TEST_F(Questionnaire, QuestionScreenDrawsItsFixedParts) {
  QuestionScreen();
  std::string top = "\xda" + std::string(76, '\xc4') + "\xbf";
  std::string bottom = "\xc0" + std::string(76, '\xc4') + "\xd9";
  // Each entry gives column, row, attribute and text. The frame is 78 wide, corners included, so
  // its right side stands in column 78.
  page::ExpectTable({
      {1, 5, 63, top},
      {1, 6, 63, "\xb3"},
      {78, 6, 63, "\xb3"},
      {1, 7, 63, bottom},
      {3, 6, 63, "Question :"},
      {21, 3, 63, "Personal Inner Motivational Objectives"},
      {14, 6, 62, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"},
      {31, 13, 31, "Loading Questions!"},
      {33, 16, 31, "Please Wait..."},
      {11, 24, 30, "Use The Arrow Keys Or The Space Bar To Choose Your Answer"},
      {19, 25, 30, "To Select An Answer Press The <"},
      {50, 25, 28, "RETURN"},
      {56, 25, 30, "> Key"},
  });
  EXPECT_TRUE(page::Blank(2, 2, 20, 4, 51));
  EXPECT_TRUE(page::Blank(79, 3, 80, 8, 0));
  EXPECT_TRUE(page::Blank(3, 8, 78, 8, 0));
  EXPECT_TRUE(page::Blank(1, 9, 80, 12, 31));
  EXPECT_EQ(page::Border(), 1);
  // Row 26 is below the last row of a 25-row screen, which keeps the cursor out of sight.
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST_F(Questionnaire, AQuestionIsAskedWithNamesAndPronounsFilledIn) {
  testdata::WriteQuestions({QuestionBlock("Does $F1 $L1 like $S3 work?",
                                          {"S-$CS1 does.", "e-Now and then.", "A-Rarely.", "X-$CS1 cannot say."})});
  QuestionScreen();
  // No Enter follows: the marker moves to the second answer, then the keys run out and the
  // exception leaves the page as it stood in mid-question.
  screen::test_seam::Extended(keys::Down);
  EXPECT_THROW(RunQuestionnaire(subject), screen::test_seam::KeysExhausted);
  // The loading notice is gone; question 1 is the current one.
  EXPECT_TRUE(page::Blank(1, 13, 80, 13, 30));
  EXPECT_TRUE(page::Blank(1, 16, 31, 16, 30));
  // The second answer shares row 16 with the notice. Its marker is in column 32 and its 13 letters
  // fill 35 to 47, so the blank check resumes at 48.
  EXPECT_TRUE(page::Blank(48, 16, 80, 16, 30));
  EXPECT_TRUE(page::Shows(14, 6, 15, "1"));
  // 27 characters centred on column 40; answers of 9+13+7+15 = 44 characters
  // stand at 40 - 44 div 8 = 35, the marker three columns left of them.
  EXPECT_TRUE(page::Shows(27, 11, 30, "Does Ann Lee like her work?"));
  page::ExpectTable({
      {35, 14, 31, "She does."},
      {35, 16, 31, "Now and then."},
      {35, 18, 31, "Rarely."},
      {35, 20, 31, "She cannot say."},
      {32, 14, 30, " "},
      {32, 16, 30, Diamond},
  });
}

TEST_F(Questionnaire, ChosenAnswersAreTalliedAndMarkedDone) {
  testdata::WriteQuestions({SeadQuestion("First?"), SeadQuestion("Second?"), SeadQuestion("Third?")});
  QuestionScreen();
  evaluation::StyleTally = {9, 9, 9, 9};  // a run starts from zero
  screen::test_seam::Type("\r");          // S
  // Up on the fresh second question wraps from the first answer to the fourth; the Enter that
  // takes it opens the next string. Two spaces then move the third question from S over E to A.
  screen::test_seam::Extended(keys::Up);  // D
  screen::test_seam::Type("\r  \r");      // A
  RunQuestionnaire(subject);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  EXPECT_EQ(StyleTally.S, 1);
  EXPECT_EQ(StyleTally.E, 0);
  EXPECT_EQ(StyleTally.A, 1);
  EXPECT_EQ(StyleTally.D, 1);
  // Numbers 1 to 3 carry the attribute of a finished question; 4 was never asked and keeps the one
  // the screen was drawn with.
  page::ExpectTable({{14, 6, 48, "1"}, {16, 6, 48, "2"}, {18, 6, 48, "3"}, {20, 6, 62, "4"}});
  EXPECT_TRUE(page::Shows(37, 11, 30, "Third?"));
}

TEST_F(Questionnaire, AnEmptyFileAsksNothing) {
  testdir::WriteFile("Questions.Dat", "");
  QuestionScreen();
  RunQuestionnaire(subject);  // no key is read
  EXPECT_EQ(StyleTally.S + StyleTally.E + StyleTally.A + StyleTally.D, 0);
  EXPECT_TRUE(page::Blank(1, 11, 80, 11, 31));
  EXPECT_TRUE(page::Shows(14, 6, 62, "1"));
}

TEST_F(Questionnaire, SelectAnswerWrapsAroundAndTakesEnter) {
  struct {
    const char* name;
    // Extended keys are a zero byte and a scan code, 0x48 for Up and 0x50 for Down. Strings
    // holding them need an explicit length, since construction from a plain literal would stop at
    // the first zero: four Downs and Enter make 9.
    std::string keys;
    int chosen;
  } cases[] = {
      {"Enter", "\r", 1},
      {"UpFromFirst", std::string("\0\x48\r", 3), 4},
      {"DownFromLast", std::string("\0\x50\0\x50\0\x50\0\x50\r", 9), 1},
      {"Space", "  \r", 3},
      {"SpaceFromLast", "    \r", 1},
      {"OtherKeysNothing", std::string("x\x1b\0\x51\0\x4b\r", 7), 1},
  };
  for (const auto& c : cases) {
    screen::test_seam::Type(c.keys);
    // The argument is the marker's column, the result the answer's number from 1 to 4. Every call
    // starts again at the first answer.
    EXPECT_EQ(SelectAnswer(10), c.chosen) << c.name;
    EXPECT_EQ(screen::test_seam::Remaining(), 0u) << c.name;
    for (int row : {14, 16, 18, 20}) EXPECT_EQ(page::At(10, row).ch, ' ') << c.name;  // no marker after Enter
  }
}

TEST_F(Questionnaire, TheNumberLineMarksEachNumberInPlace) {
  QuestionScreen();
  int column = 14;
  for (int i = 1; i <= 24; ++i) {
    MarkCurrentQuestion(column, i);
    EXPECT_TRUE(page::Shows(column, 6, 15, std::to_string(i)));
    // Moves column on to the next number, past the digits and one space, so it must follow
    // MarkCurrentQuestion for the same number.
    MarkQuestionDone(column, i);
  }
  // Nine numbers take 2 columns and fifteen take 3: 14 + 18 + 45 = 77.
  EXPECT_EQ(column, 77);
  std::string line = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24";
  EXPECT_EQ(page::Text(14, 6, static_cast<int>(line.size())), line);
  // Only the digits are recoloured; the spaces between them keep the attribute of the untouched
  // line.
  for (std::size_t k = 0; k < line.size(); ++k)
    EXPECT_EQ(page::At(14 + static_cast<int>(k), 6).attr, line[k] == ' ' ? 62 : 48) << k;
}

TEST_F(Questionnaire, ColumnsOfLongTextsStayOnTheScreen) {
  QuestionRecord q;
  q.Prompt = std::string(80, 'p');
  // Half the length is taken from 40: 80 characters give 0, which is raised to 1, while 79 give 40
  // - 39 = 1 unaided.
  EXPECT_EQ(PromptColumn(q), 1);
  q.Prompt = std::string(79, 'p');
  EXPECT_EQ(PromptColumn(q), 1);
  q.Prompt = "ab";
  EXPECT_EQ(PromptColumn(q), 39);

  for (Answer& a : q.Answers) a.Text = std::string(74, 'a');
  EXPECT_EQ(AnswerColumn(q), 3);  // 40 - 296 div 8
  // Three columns to the left would be 0, so the marker is held at column 1.
  EXPECT_EQ(MarkerColumn(3), 1);
  // Answers filling the row would start at column 1 and lose their first
  // letter under the marker: they keep column 2, the marker column 1.
  for (Answer& a : q.Answers) a.Text = std::string(80, 'a');
  EXPECT_EQ(AnswerColumn(q), 2);
  EXPECT_EQ(MarkerColumn(AnswerColumn(q)), 1);
  for (Answer& a : q.Answers) a.Text = "";
  EXPECT_EQ(AnswerColumn(q), 40);
  EXPECT_EQ(MarkerColumn(40), 37);
}

TEST_F(Questionnaire, LongTextsAreShownFromColumnOne) {
  // "$F1" is as long as "Ann", so the prompt is 80 characters both in the file, where it just
  // escapes the cut, and on the screen.
  testdata::WriteQuestions({QuestionBlock("$F1" + std::string(77, 'q'), {"S-A", "E-B", "A-C", "D-D"})});
  QuestionScreen();
  screen::test_seam::Type("\r");
  RunQuestionnaire(subject);
  // "Ann" and 77 letters: 80 characters from column 1; nothing spilled onto row 10.
  EXPECT_TRUE(page::Shows(1, 11, 30, "Ann" + std::string(77, 'q')));
  EXPECT_TRUE(page::Blank(1, 10, 80, 10, 31));
}

TEST_F(Questionnaire, AMissingQuestionFileEndsWithTheReport) {
  QuestionScreen();
  // The call ends the whole process, so it runs in a child process, whose exit code and error
  // output are compared.
  EXPECT_EXIT(RunQuestionnaire(subject), ::testing::ExitedWithCode(2), "Runtime error 2 at open Questions.Dat");
}

}  // namespace
