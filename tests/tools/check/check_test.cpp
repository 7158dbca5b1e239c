// The checker on small data sets: the clean one, and one broken file at a
// time with the exact problem lines each break must give.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/files.h"
#include "records/subject_record.h"
#include "tests/support/minimal_set.h"
#include "tests/support/temp_dir.h"
#include "tools/check/check.h"
#include "tools/check/data_files.h"

namespace {

using Lines = std::vector<std::string>;
using minimalset::CrLf;

// A question block with the given four answer lines.
std::string Block(const Lines& answers) {
  Lines block = minimalset::Question;
  for (int i = 0; i < 4; ++i) block[2 + i] = answers[i];
  return CrLf(block);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Overwrites single bytes of a table made for code 11. Offsets must lie inside the table; 6666,
// the largest used here, is the last of the 6667 it needs.
std::string TableWith(std::map<int, int> codes) {
  std::string table = minimalset::ProfileTable(11);
  // A code fills one byte, so 255 is stored as 0xFF and must still be reported as 255, not as a
  // negative number. It ends in 5 and code 10 in 0, so both are refused.
  for (auto [offset, code] : codes) table[static_cast<std::size_t>(offset)] = static_cast<char>(code);
  return table;
}

// Each paragraph is a text line and an empty one. Paragraphs(374) is therefore 748 lines, and with
// 11 lines from the rest of the report ReportOver750Lines reaches 759.
Lines Paragraphs(int count) {
  Lines lines;
  for (int i = 0; i < count; ++i) lines.insert(lines.end(), {"a", ""});
  return lines;
}

// One variation of the clean set with the complete list of lines it must give, in the checker's
// order. A value in changes replaces the file of that name or adds a new one; an empty string
// still writes a file, so NoQuestions gives "no questions" and not "missing".
struct Case {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores, as GoogleTest requires.
  const char* name;
  std::map<std::string, std::optional<std::string>> changes;  // nullopt removes the file
  Lines expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a parameter would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Writes the files into a scratch directory, checks it and returns the formatted problems. The
// scope object must come first and live until the check is done. The lines are not sorted, so the
// cases test the checker's order as well.
Lines Check(const minimalset::Files& files) {
  testdir::Scope dir;
  minimalset::Write(".", files);
  Lines out;
  for (const check::Problem& p : check::CheckDataSet(".").problems) out.push_back(check::FormatProblem(p));
  return out;
}

class BrokenSet : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenSet, ReportsExactlyItsProblems) {
  minimalset::Files files = minimalset::Clean();
  for (const auto& [name, bytes] : GetParam().changes) {
    // Asks whether the optional holds a value, not whether the text is empty, so a case can write
    // an empty file as well as remove one.
    if (bytes) files[name] = *bytes;
    else files.erase(name);
  }
  EXPECT_EQ(Check(files), GetParam().expected);
}

const std::string Q = CrLf(minimalset::Question);

// One break can bring on several lines, and all must be listed: with "X Two" as second answer, the
// question has both a bad letter and no answer for E. Several limits are tried just past their
// edge: 25 questions for 24, 81 characters for 80 beside a line of exactly 80 that must pass, 6666
// bytes for 6667, 71 columns for 70. The closing lambda takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSet,
    ::testing::Values(
        Case{"Clean", {}, {}},
        Case{"QuestionBlockCutShort",
             {{"Questions.Dat", Q + CrLf({"Another question?", "", "S One"})}},
             {"Questions.Dat:10: question 2 is cut short: the file ends after 3 of its 9 lines"}},
        Case{"MoreThan24Questions",
             {{"Questions.Dat", Repeat(Q, 25)}},
             {"Questions.Dat:217: the file holds 25 questions; only the first 24 are asked"}},
        Case{"AnswerWithoutStyleLetter",
             {{"Questions.Dat", Block({"S One", "X Two", "A Three", "D Four"})}},
             {"Questions.Dat:1: question 1 has no answer with the letter E",
              "Questions.Dat:4: answer 2 of question 1 has no style letter (S, E, A or D) in column 1, but \"X\""}},
        Case{"QuestionMissingLetters",
             {{"Questions.Dat", Block({"S One", "s Two", "A Three", "a Four"})}},
             {"Questions.Dat:1: question 1 has no answer with the letters E, D"}},
        Case{"AnswersWithoutSeparatorOrText",
             {{"Questions.Dat", Block({"Steady", "E", "", "D Four"})}},
             {"Questions.Dat:1: question 1 has no answer with the letter A",
              "Questions.Dat:3: answer 1 of question 1: column 2 must separate the style letter from the text",
              "Questions.Dat:4: answer 2 of question 1 has no text",
              "Questions.Dat:5: answer 3 of question 1 is an empty line"}},
        Case{"BlockOutOfStep",
             {{"Questions.Dat", CrLf({"How?", "S One", "E Two", "A Three", "D Four", "", "", "", ""})}},
             {"Questions.Dat:1: question 1 has no answer with the letter S",
              "Questions.Dat:2: line 2 of question 1 is skipped by the questionnaire, but holds text",
              "Questions.Dat:6: answer 4 of question 1 is an empty line"}},
        Case{"NoQuestions", {{"Questions.Dat", ""}}, {"Questions.Dat: no questions"}},
        Case{"ProfileTableTooShort",
             {{"Codes.Fmt", minimalset::ProfileTable(11, 6666)}},
             {"Codes.Fmt: 6666 bytes; the table needs 6667 (offsets up to 6666)"}},
        Case{"CodesThatDoNotEndIn1To4",
             {{"Codes.Fmt", TableWith({{1111, 10}, {2345, 10}, {6666, 10}, {1234, 10}, {3456, 255}})}},
             {"Codes.Fmt: code 10 at 4 used offsets (1111, 1234, 2345, ...) does not end in 1 to 4",
              "Codes.Fmt: code 255 at 1 used offset (3456) does not end in 1 to 4"}},
        Case{
            "NewCodeWithoutFragments",
            {{"Codes.Fmt", TableWith({{1112, 12}})}},
            {"12-1.Typ: missing: needed for profile code 12", "12-2.Typ: missing: needed for profile code 12",
             "Cloz-A.Dat: missing: needed for codes ending in 2", "Scrn240A.Dat: missing: needed for codes ending in 2",
             "Scrn260A.Dat: missing: needed for codes ending in 2"}},
        Case{
            "FixedFragmentMissing", {{"Scrn780.Dat", std::nullopt}}, {"Scrn780.Dat: missing: needed for every report"}},
        Case{"FragmentNameInOtherCapitals",
             {{"Scrn240S.Dat", std::nullopt}, {"scrn240s.dat", CrLf({"Text."})}},
             {"Scrn240S.Dat: missing: needed for codes ending in 1 (there is scrn240s.dat; names must match in "
              "capitals too)",
              "scrn240s.dat: no profile code reaches this file"}},
        Case{"FragmentsNoCodeReaches",
             {{"21-1.Typ", CrLf({"Text."})}, {"Scrn240D.Dat", CrLf({"Text."})}, {"Notes.Typ", ""}},
             {"21-1.Typ: no profile code reaches this file", "Notes.Typ: no profile code reaches this file",
              "Scrn240D.Dat: no profile code reaches this file"}},
        Case{"UnknownTemplateCodes",
             {{"11-2.Typ", CrLf({"$F3 costs $5, $CS1 says.", "$CS6"})}},
             {"11-2.Typ:1: unknown template code \"$F3 \" at column 1",
              "11-2.Typ:1: unknown template code \"$5, \" at column 11",
              "11-2.Typ:2: unknown template code \"$CS6\" at column 1"}},
        Case{"LineOver80",
             {{"Scrn270.Dat", CrLf({std::string(81, 'x'), std::string(80, 'y')})}},
             {"Scrn270.Dat:1: line of 81 characters; only the first 80 are read"}},
        Case{"ControlCharacters",
             {{"Scrn790.Dat", CrLf({"tab\there", "ok", "\x01\x7F"}) + "last\x1A" + "after\r\n"}},
             {"Scrn790.Dat:1: control character 0x09 at column 4",
              "Scrn790.Dat:3: control character 0x01 at column 1 (and 1 more in this line)",
              "Scrn790.Dat:4: control character 0x1A (Ctrl-Z) at column 5 ends the text; nothing after it is read"}},
        Case{"OversizedFile",
             {{"Scrn270.Dat", Repeat("\r\n", 150000)}},
             {"Scrn270.Dat: 300000 bytes; only the first 262144 are checked"}},
        Case{"ReportOver750Lines",
             {{"Scrn270.Dat", CrLf(Paragraphs(374))}},
             {"11-1.Typ: with client code 11 the report composes to 759 lines, more than 750"}},
        Case{"RepeatedSentenceAndParagraphOpening",
             {{"Scrn270.Dat", CrLf({"", "Keep notes after every meeting", "with $F2 and read them again.", "",
                                    "Keep notes after a call, too."})},
              {"Scrn790.Dat",
               CrLf({"", "Last of all. Keep notes after every", "meeting with $F2, and read them again!"})}},
             {"Scrn270.Dat:5: warning: the paragraph opens with \"keep notes after\" as the one at Scrn270.Dat:2 "
              "does (report for owner code 11 and client code 11)",
              "Scrn790.Dat:2: warning: the sentence \"keep notes after every meeting with ...\" (11 words) repeats the "
              "one at Scrn270.Dat:2 (report for owner code 11 and client code 11)"}},
        Case{"IdeaSaidTwiceInOtherWords",
             {{"Scrn270.Dat", CrLf({"$F2 may lose interest once the exciting part is over.", "", "Plan short meetings.",
                                    "", "$CS1 may lose interest once the first excitement has passed."})}},
             {"Scrn270.Dat:5: warning: the sentence \"He may lose interest once the ...\" says again what the one at "
              "Scrn270.Dat:1 says (shared words excit, inter, lose) (report for owner code 11 and client code 11)"}},
        Case{
            "HeadingAtThePageFootAndAParagraphSplitOneAndOne",
            {{"Scrn240S.Dat", CrLf([] {
                Lines lines = Paragraphs(22);
                // Each text line is 12 * 5 = 60 characters, within the 80 that are read. Two lines
                // make the shortest paragraph a page break can split.
                lines.insert(lines.end(),
                             {"", "$CL$CP Late heading", "", Repeat("word ", 12), Repeat("word ", 12), ""});
                return lines;
              }())}},
            {"Scrn240S.Dat:46: warning: the heading \"LATE HEADING\" prints on line 50 of page 2, parted from its text "
             "(report for owner code 11 and client code 11)",
             "Scrn240S.Dat:48: warning: a paragraph leaves its first line alone at the foot of page 2 (report for "
             "owner code 11 and client code 11)",
             "Scrn240S.Dat:48: warning: a paragraph carries its last line alone to the head of page 3 (report for "
             "owner code 11 and client code 11)"}},
        Case{"PageBreaksLeavingShortPages",
             {{"Scrn240S.Dat", CrLf({"", "$FF", "", "What motivates $F2: security."})},
              {"Cloz-S.Dat", CrLf({"Give $S2 time to decide.", "", "$FF"})}},
             {"11-1.Typ: warning: with client code 11 the report prints on 4 pages; its 17 lines need 1 at 52 lines "
              "a page",
              "Cloz-S.Dat:3: warning: the page break leaves page 3 with 6 of 52 lines, less than half full (report "
              "for owner code 11 and client code 11)",
              "Scrn240S.Dat:2: warning: the page break leaves page 2 with 6 of 52 lines, less than half full (report "
              "for owner code 11 and client code 11)"}},
        Case{"OwnersPartFillsItsPageSoTheBreakGetsAPageOfItsOwn",
             {{"11-1.Typ", CrLf(Paragraphs(26))}},
             {"11-2.Typ:1: warning: the page break leaves page 2 with 1 of 52 lines, less than half full (report "
              "for owner code 11 and client code 11)"}},
        Case{"HeaderMissing",
             {{"Header.Dat", std::nullopt}},
             {"Header.Dat: missing: printing a report ends with a run-time error"}},
        Case{"HeaderTooLongAndTooMany",
             {{"Header.Dat", CrLf({"Report for $F1 $L1 and $F2 $L2", "b", "c", "", "d"})}},
             {"Header.Dat:1: printed only up to column 72, but with 15-letter names it reaches column 78",
              "Header.Dat:5: only the first three lines are read"}},
        Case{"ScreenWithOneTitle", {{"Screen.Dat", CrLf({"Title"})}}, {"Screen.Dat: no second title line"}},
        Case{"ScreenTooLongWithCodes",
             {{"Screen.Dat", CrLf({"For $F1", "b", "c", "d", "e", "f", "g", "h"})}},
             {"Screen.Dat:1: template code \"$F1\" at column 5 is shown as written; BILLBOARD fills in no codes",
              "Screen.Dat:8: only the first seven lines are read (two titles and five lines)"}},
        Case{"InformMissing",
             {{"Inform.Dat", std::nullopt}},
             {"Inform.Dat: missing: BILLBOARD shows \"Loading!  Please Wait...\" instead of the information screen"}},
        Case{"InformTooWideAndTooLong",
             {{"Inform.Dat", CrLf({std::string(71, 'w')}) + Repeat("line\r\n", 18)}},
             {"Inform.Dat:1: line of 71 characters; only the first 70 are shown",
              "Inform.Dat:19: only the first 18 lines are shown"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The checker splits text with its own code, so its line numbers and lengths hold for the programs
// only while both readers split alike.
TEST(CheckerReading, SplitsLinesAsTheProgramsTextReaderDoes) {
  // Compared with the programs' own reader on the same bytes.
  testdir::Scope dir;
  // The samples mix CR LF, lone LF and lone CR, empty lines, a missing final line end, and 0x1A at
  // the start of the text, inside a line and at the start of a later one. Literals are split after
  // \x1A because a hex escape runs on through any hex digits that follow, such as the c and d
  // here.
  for (std::string bytes : {std::string(""), std::string("a"), std::string("a\r\n"), std::string("a\nb\rc\r\n\r\nd"),
                            std::string("\r\r\n\n"),
                            std::string("ab\x1A"
                                        "cd\r\n"),
                            std::string("a\r\n\x1A"
                                        "b"),
                            std::string("\x1A"), std::string(5000, 'x') + "\r\ny"}) {
    testdir::WriteFile("t.txt", bytes);
    std::vector<char> buffer(files::TextBufferSize);
    files::TextFile file;
    files::OpenText(file, "t.txt", buffer);
    Lines read;
    while (!files::TextAtEnd(file)) read.push_back(files::ReadLine(file, 10000));
    files::CloseText(file);
    // Only the first 20 bytes go into the failure message, which keeps the 5000-letter sample from
    // flooding it.
    EXPECT_EQ(check::SplitText(bytes).lines, read) << check::Shown(bytes.substr(0, 20));
  }
}

// Runs the checker inside the test process, with args[0] as the program name. Both strings are
// overwritten on each call, so they hold the output of the latest run only.
int RunChecker(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the call; the cast only fits the
  // char** signature. No null pointer closes the list, so the count passed along is its only
  // bound.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  std::ostringstream o, e;
  int code = check::RunCheck(static_cast<int>(argv.size()), argv.data(), o, e);
  out = o.str();
  err = e.str();
  return code;
}

// Exit code 0 means a clean set, 1 means problems were found, and 2 means the check could not run:
// no such directory, a file in place of one, or too many arguments.
TEST(CheckerProgram, ExitCodesAndSummary) {
  testdir::Scope dir;
  minimalset::Write(".", minimalset::Clean());
  std::string out, err;
  EXPECT_EQ(RunChecker({"pimo-check"}, out, err), 0);
  EXPECT_EQ(out, ".: clean (1 question, 1 profile code, 1 owner-and-client pair composed, longest report 12 lines)\n");

  // ESC [ 2 J clears the screen of an ANSI terminal when printed raw, and the next file carries an
  // ESC in its name, so both the content and the name of a file are tried.
  testdir::WriteFile("Inform.Dat", "\x1B[2J\r\n");
  testdir::WriteFile("Notes\x1B.Typ", "");
  EXPECT_EQ(RunChecker({"pimo-check", dir.path}, out, err), 1);
  // Nothing from the files reaches the terminal as it stands.
  EXPECT_EQ(out,
            "Inform.Dat:1: control character 0x1B at column 1\n"
            "Notes\\x1B.Typ: no profile code reaches this file\n" +
                dir.path +
                ": 2 problems (1 question, 1 profile code, 1 owner-and-client pair composed, "
                "longest report 12 lines)\n");

  EXPECT_EQ(RunChecker({"pimo-check", dir.path + "/missing"}, out, err), 2);
  EXPECT_EQ(err, "pimo-check: cannot read " + dir.path + "/missing: No such file or directory\n");
  EXPECT_EQ(RunChecker({"pimo-check", "Inform.Dat"}, out, err), 2);
  EXPECT_EQ(RunChecker({"pimo-check", "a", "b"}, out, err), 2);
  EXPECT_EQ(err, "usage: pimo-check [DIR]\n");
}

TEST(CheckerProgram, WarningsAreListedAndCountedButLeaveTheExitCodeZero) {
  testdir::Scope dir;
  minimalset::Files files = minimalset::Clean();
  // The page break on the last line leaves page 2 with 9 lines, under the 26 that make half of 52,
  // and spreads 14 lines over 3 pages: two warnings and no problem.
  files["Cloz-S.Dat"] = CrLf({"Give $S2 time to decide.", "", "$FF"});
  minimalset::Write(".", files);
  std::string out, err;
  EXPECT_EQ(RunChecker({"pimo-check"}, out, err), 0);
  EXPECT_EQ(out,
            "11-1.Typ: warning: with client code 11 the report prints on 3 pages; its 14 lines need 1 at 52 "
            "lines a page\n"
            "Cloz-S.Dat:3: warning: the page break leaves page 2 with 9 of 52 lines, less than half full "
            "(report for owner code 11 and client code 11)\n"
            ".: 2 warnings (1 question, 1 profile code, 1 owner-and-client pair composed, longest report 14 "
            "lines)\n");

  // A file that no profile code reaches is a problem, even when empty, so the exit code turns to
  // 1. The two warnings stay, and the summary counts the two kinds apart.
  testdir::WriteFile("Notes.Typ", "");
  EXPECT_EQ(RunChecker({"pimo-check"}, out, err), 1);
  EXPECT_NE(out.find(".: 1 problem, 2 warnings ("), std::string::npos) << out;
}

TEST(CheckerProgram, ListsAtMostFiftyProblemsOfOneFile) {
  testdir::Scope dir;
  minimalset::Files files = minimalset::Clean();
  // Sixty lines with one tab each give 60 problems in one file: 50 are listed and the other 10
  // only counted.
  files["Scrn780.Dat"] = Repeat("\t\r\n", 60);
  minimalset::Write(".", files);
  std::string out, err;
  EXPECT_EQ(RunChecker({"pimo-check"}, out, err), 1);
  EXPECT_NE(out.find("Scrn780.Dat:50: control character 0x09 at column 1\n"
                     "Scrn780.Dat: 10 more problems not listed\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Scrn780.Dat:51:"), std::string::npos);
}

TEST(CheckerProgram, AFileThatCannotBeReadIsAProblem) {
  testdir::Scope dir;
  minimalset::Files files = minimalset::Clean();
  // Both names are left out of the written set so that they are free for the directory and the
  // link made below; create_symlink throws if its path already exists.
  files.erase("Header.Dat");
  files.erase("Scrn780.Dat");
  minimalset::Write(".", files);
  std::filesystem::create_directory("Header.Dat");
  // The target "gone" does not exist, so the link is there but leads nowhere. The checker must
  // report this differently from a file that is simply missing.
  std::filesystem::create_symlink("gone", "Scrn780.Dat");
  Lines problems;
  for (const check::Problem& p : check::CheckDataSet(".").problems) problems.push_back(check::FormatProblem(p));
  EXPECT_EQ(problems, (Lines{"Header.Dat: cannot be read: not a regular file",
                             "Scrn780.Dat: cannot be read: a link to a missing file"}));
}

// "Pimo.Dat" as PIMO would read it: none or an empty one is a first start;
// anything PIMO cannot use is a problem, and a FIFO does not stall the check.
TEST(CheckerProgram, ChecksTheClientFileAsPimoReadsIt) {
  const records::RecordBytes owner = records::Encode(records::MakeRecord("Olga", "Owner", "F", 23));
  const std::string ownerBytes(owner.begin(), owner.end());
  // Hides the outer Case inside this test. Here make sets up "Pimo.Dat" in the current directory,
  // and problems is the full list expected.
  struct Case {
    const char* name;
    std::function<void()> make;
    Lines problems;
  };
  const std::string notRegular = "Pimo.Dat: cannot be read: not a regular file; PIMO ends with a run-time error";
  // Opening a FIFO that has no writer can block, and /dev/zero has no end, so both must be refused
  // without reading them. 100 bytes are two records of 36 with 28 left over. The bad record is
  // filled with 0x10, which reads as a first name of 16 characters; it is record 1 because the
  // owner before it is record 0.
  const Case cases[] = {
      {"none", [] {}, {}},
      {"empty", [] { testdir::WriteFile("Pimo.Dat", ""); }, {}},
      {"the owner", [&] { testdir::WriteFile("Pimo.Dat", ownerBytes); }, {}},
      {"a FIFO", [] { ::mkfifo("Pimo.Dat", 0600); }, {notRegular}},
      {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "Pimo.Dat"); }, {notRegular}},
      {"a folder", [] { std::filesystem::create_directory("Pimo.Dat"); }, {notRegular}},
      {"garbage",
       [] { testdir::WriteFile("Pimo.Dat", std::string(100, '\xFF')); },
       {"Pimo.Dat: is cut short: 100 bytes are not whole records of 36"}},
      {"a bad record",
       [&] { testdir::WriteFile("Pimo.Dat", ownerBytes + std::string(36, '\x10')); },
       {"Pimo.Dat: record 1 is damaged: its first name claims 16 characters"}},
  };
  for (const Case& c : cases) {
    testdir::Scope dir;
    minimalset::Write(".", minimalset::Clean());
    // Must come after the Scope, since make uses the relative name "Pimo.Dat".
    c.make();
    Lines problems;
    for (const check::Problem& p : check::CheckDataSet(".").problems) problems.push_back(check::FormatProblem(p));
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

}  // namespace
