// pimo-clients add and import on real data directories: what they store, what
// they refuse, and that a refusal leaves "Pimo.Dat" as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_change.h"
#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/answered_elsewhere.h"
#include "tests/tools/clients/run_tool.h"

namespace {

using answerstest::CodeFor;
using answerstest::Joined;
using answerstest::MakeDataDir;
using answerstest::SomeAnswers;
using tooltest::RunTool;

// Runs the real tool through RunTool on data directories made by MakeDataDir, then judges it by
// exit status, message text and the bytes of "Pimo.Dat". BackupCount and Names read the current
// directory, so they tell only about a data directory the test itself stands in. Refusal tests
// read the file before the run and compare afterwards, which also catches a write that was later
// half undone. A missing backups folder counts as 0 here, since the error code form of the
// iterator then equals the end.
int BackupCount() {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("Pimo.Dat.backups", error);
       !error && it != std::filesystem::directory_iterator(); ++it)
    ++count;
  return count;
}

// Gives one "First Last Sex" string for each record in stored order, the owner's record included,
// so a list of n clients yields n + 1 names.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const records::SubjectRecord& r : records::ReadClientFile()) {
    std::string name = r.FirstName.str() + " " + r.LastName.str();
    std::string compact;
    // Keeps a space only after a character that is not one, so "Ann   Lee  " becomes "Ann Lee "
    // and the loop below takes off the last space. The comparison thus does not depend on how the
    // name fields are padded.
    for (std::size_t i = 0; i < name.size(); ++i)
      if (name[i] != ' ' || (i > 0 && name[i - 1] != ' ')) compact += name[i];
    while (!compact.empty() && compact.back() == ' ') compact.pop_back();
    names.push_back(compact + " " + r.Sex.str());
  }
  return names;
}

TEST(AddClient, ByCodeAndByTypedAnswersStoresTheSameAndSaysWhatItDid) {
  testdir::Scope dir;
  MakeDataDir("a");
  MakeDataDir("b");
  // One answer list feeds both ways of adding, so any difference between the two files comes from
  // the way the client was entered.
  const std::vector<int> answers = SomeAnswers(3);
  tooltest::ToolRun byCode = RunTool({"a", "add", "Ann Lee", "--code", CodeFor(answers, 'F', "a/Questions.Dat")});
  ASSERT_EQ(byCode.status, 0) << byCode.err;
  // The other letter case of the name and the sex is deliberate: the byte comparison below then
  // also shows that both are normalised before they are stored.
  tooltest::ToolRun byAnswers = RunTool({"b", "add", "ann LEE", "--sex", "f", "--answers", Joined(answers)});
  ASSERT_EQ(byAnswers.status, 0) << byAnswers.err;
  EXPECT_EQ(testdir::ReadFile("a/Pimo.Dat"), testdir::ReadFile("b/Pimo.Dat"));
  EXPECT_EQ(byCode.out, byAnswers.out);
  EXPECT_TRUE(byCode.out.starts_with("Ann Lee (F): ")) << byCode.out;
  EXPECT_TRUE(byCode.out.ends_with(", saved as client 1\n")) << byCode.out;
  EXPECT_EQ(BackupCount(), 0);  // counted in the test's own directory: none here

  // The same client again is an update, with a backup of the version it replaces.
  tooltest::ToolRun again = RunTool({"a", "add", "Ann Lee", "--sex", "F", "--answers", Joined(SomeAnswers(1))});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(again.out.ends_with(", updated as client 1\n")) << again.out;
  // Owner plus one client: the second add replaced Ann's record, where an append would have given
  // three.
  EXPECT_EQ(testdir::ReadFile("a/Pimo.Dat").size(), 2 * records::RecordSize);
  EXPECT_TRUE(std::filesystem::is_directory("a/Pimo.Dat.backups"));
}

TEST(AddClient, RefusesWhatItCannotTrustAndChangesNothing) {
  testdir::Scope dir;
  MakeDataDir(".", 2);
  const std::vector<int> answers = SomeAnswers(2);
  const std::string good = CodeFor(answers, 'M', "Questions.Dat");
  std::string mistyped = good;
  // Picks a letter that surely differs from the one in place: an 'A' becomes 'B', anything else
  // becomes 'A'. The length stays the same, so the length check cannot be what refuses the code.
  mistyped[2] = mistyped[2] == 'A' ? 'B' : 'A';
  // One extra byte is enough to make another questionnaire. The code made from it is well formed
  // in itself and fails only against the "Questions.Dat" of this directory.
  testdir::WriteFile("Other.Dat", testdir::ReadFile("Questions.Dat") + "x");
  const std::string foreign = CodeFor(answers, 'M', "Other.Dat");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Each case spoils one thing and leaves the rest valid, so its message can have one cause only.
  // The first name of 18 letters exceeds the 15 allowed, the appended ",1" makes 25 answers, and
  // the last case puts a 5 in place of the first answer.
  const Case cases[] = {
      {{"add", "Ray Bo", "--code", mistyped}, "mistyped"},
      {{"add", "Ray Bo", "--code", foreign}, "another questionnaire"},
      {{"add", "Ray Bo", "--code", good.substr(0, 14)}, "16 characters"},
      {{"add", "Ray-Jo Bo", "--code", good}, "letters A to Z"},
      {{"add", "Rayjonathanmichael Bo", "--code", good}, "1 to 15 letters"},
      {{"add", "Ray", "--code", good}, "FIRST LAST"},
      {{"add", "Ray Bo", "--sex", "X", "--answers", Joined(answers)}, "--sex takes M or F"},
      {{"add", "Ray Bo", "--sex", "M", "--answers", "1,2,3"}, "there are 3 answers"},
      {{"add", "Ray Bo", "--sex", "M", "--answers", Joined(answers) + ",1"}, "more than 24"},
      {{"add", "Ray Bo", "--sex", "M", "--answers", "5" + Joined(answers).substr(1)}, "not a number from 1 to 4"},
  };
  // All cases share this directory and this one snapshot, so a case that did write would also fail
  // the comparisons of the cases after it.
  const std::string before = testdir::ReadFile("Pimo.Dat");
  for (const Case& c : cases) {
    tooltest::ToolRun run = RunTool(c.args);
    // Argument 3 is the value after --code or --sex; a new case needs at least four arguments for
    // this label.
    EXPECT_EQ(run.status, 1) << c.args[3];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing was added"), std::string::npos) << run.err;
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);
  }
  // The refusals come before the backup step: not even the folder was made.
  EXPECT_FALSE(std::filesystem::exists("Pimo.Dat.backups"));

  // Before the owner has been evaluated there is nobody to add clients for.
  testdir::WriteFile("Pimo.Dat", "");
  // The name and the code are the valid ones from above, which leaves the empty file as the only
  // reason to refuse.
  tooltest::ToolRun noOwner = RunTool({"add", "Ray Bo", "--code", good});
  EXPECT_EQ(noOwner.status, 1);
  EXPECT_NE(noOwner.err.find("holds no owner record"), std::string::npos) << noOwner.err;
}

// Two clients in the dialects form tools write.
TEST(ImportClients, ReadsTheDialectsOfFormTools) {
  const std::string ann = "Ann,Lee,F," + Joined(SomeAnswers(1));
  const std::string ray = "Ray,Bo,Male," + Joined(SomeAnswers(2));
  std::string letters = "Ray;Bo;m";
  // Writes the answers as letters, 1 as 'a' up to 4 as 'd', the second notation the import has to
  // read.
  for (int a : SomeAnswers(2)) letters += std::string(";") + static_cast<char>('a' + a - 1);
  // Every case holds the same two clients, with the sex written as F, f, Male or m. The last one
  // mixes number answers and letter answers within one file.
  const std::string cases[] = {
      "first,last,sex,q1,q2\n" + ann + "\n" + ray + "\n",                  // a header, LF
      "\xEF\xBB\xBF" + ann + "\r\n" + ray + "\r\n",                        // BOM, CR LF
      "\"Ann\",\"Lee\",\"F\"," + Joined(SomeAnswers(1)) + ",,\n\n" + ray,  // quotes, trailing empties, blank line
      "Vorname;Nachname;Geschlecht\r\n\"Ann\";Lee;f;" + Joined(SomeAnswers(1), ';') + "\r\n" + letters + "\r\n",
  };
  std::string expected;
  for (const std::string& csv : cases) {
    // A fresh directory for each case, so that the single backup counted below belongs to this
    // import.
    testdir::Scope dir;
    MakeDataDir();
    testdir::WriteFile("clients.csv", csv);
    tooltest::ToolRun run = RunTool({"import", "clients.csv"});
    ASSERT_EQ(run.status, 0) << csv << run.err;
    // The stored order is not that of the rows: Bo stands before Lee although Ann's row comes
    // first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Olga Owner F", "Ray Bo M", "Ann Lee F"})) << csv;
    EXPECT_EQ(BackupCount(), 1) << csv;  // one change for the whole file
    // The first case sets the bytes that the later ones must reproduce exactly.
    if (expected.empty()) expected = testdir::ReadFile("Pimo.Dat");
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), expected) << csv;
  }
}

TEST(ImportClients, ListsEveryBadRowAndWritesNothingUnlessTold) {
  testdir::Scope dir;
  MakeDataDir(".", 1);
  const std::string answers = Joined(SomeAnswers(1));
  const std::string csv = "Ann,Lee,F," + answers + "\n" +  // line 1: good
                          "Ann-Marie,Lee,F," + answers + "\n" + "Bo,Ray,X," + answers + "\n" + "Bo,Ray,M," +
                          answers.substr(2) + "\n" + "Bo,Ray,M," + answers.substr(0, 46) + "E\n" + "Cy,Dee,M," +
                          answers + "\n";  // line 6: good
  testdir::WriteFile("clients.csv", csv);
  const std::string before = testdir::ReadFile("Pimo.Dat");
  tooltest::ToolRun run = RunTool({"import", "clients.csv"});
  EXPECT_EQ(run.status, 1);
  for (const char* says : {"line 2: \"Ann-Marie\" holds more than the letters", "line 3: the sex is \"X\"",
                           "line 4: 26 fields", "line 5: answer 24 is \"E\"", "4 bad rows; nothing was imported"})
    EXPECT_NE(run.err.find(says), std::string::npos) << says << "\n" << run.err;
  // The good rows 1 and 6 are held back too: without --skip-bad the file goes in whole or not at
  // all.
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);

  tooltest::ToolRun skipping = RunTool({"import", "clients.csv", "--skip-bad"});
  EXPECT_EQ(skipping.status, 0) << skipping.err;
  EXPECT_NE(skipping.out.find("4 bad rows were skipped"), std::string::npos) << skipping.out;
  // The owner, the one client MakeDataDir made, and the good rows Ann and Cy.
  EXPECT_EQ(Names().size(), 4u);

  // The quote before Lee never closes, so it swallows the rest of the text, line end included. The
  // message therefore gives the line where the quoted field starts.
  testdir::WriteFile("broken.csv", "Ann,\"Lee,F," + answers + "\n");
  tooltest::ToolRun broken = RunTool({"import", "broken.csv"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("starts on line 1 never ends"), std::string::npos) << broken.err;
}

TEST(ImportClients, AFullClientFileIsRefusedBeforeAnythingIsWritten) {
  testdir::Scope dir;
  // Leaves room for one client while the CSV brings two. The import must not store the first and
  // then stop at the second.
  MakeDataDir(".", records::MaxClients - 1);
  testdir::WriteFile("clients.csv", "Ann,Lee,F," + Joined(SomeAnswers(1)) + "\nBo,Ray,M," + Joined(SomeAnswers(2)));
  const std::string before = testdir::ReadFile("Pimo.Dat");
  tooltest::ToolRun run = RunTool({"import", "clients.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("holds 500 clients"), std::string::npos) << run.err;
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);
  EXPECT_EQ(BackupCount(), 0);
}

TEST(ImportClients, WaitsForAnotherProgramsChangeAndGivesUpCleanly) {
  testdir::Scope dir;
  MakeDataDir(".", 1);
  testdir::WriteFile("clients.csv", "Ann,Lee,F," + Joined(SomeAnswers(1)));
  const std::string before = testdir::ReadFile("Pimo.Dat");
  files::ChangeLock lock;  // another program's change, held until the import has given up
  files::Failure failure;
  ASSERT_EQ(files::TryLockForChange(lock, "Pimo.Dat", 0, failure), files::LockResult::Locked);
  tooltest::ToolRun run = RunTool({"import", "clients.csv"});
  // Released before the checks, because the last import of this test needs the lock itself.
  files::Unlock(lock);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("being changed by another program; nothing was imported"), std::string::npos) << run.err;
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);
  // The same command now succeeds, so the lock was the only obstacle and the failed try left
  // nothing behind that blocks a later one.
  EXPECT_EQ(RunTool({"import", "clients.csv"}).status, 0);
}

}  // namespace
