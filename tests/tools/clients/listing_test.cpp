// pimo-clients list on client files written by the file code, and the
// refusals: damaged files, bad arguments, a missing directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/run_tool.h"

namespace {

using records::MakeRecord;
using records::SubjectRecord;
using tooltest::RunTool;

// Writes two lowercase digits per byte, the form Python's bytes.hex() gives in ParsedListing. The
// loop variable is unsigned so that code page 437 letters work: byte 0x89 gives "89", while a
// negative char would index in front of Digits.
std::string Hex(std::string_view bytes) {
  static const char Digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += Digits[c >> 4];
    hex += Digits[c & 15];
  }
  return hex;
}

// Drops the padding a stored name carries, so "Ann" filled up to 15 characters becomes "Ann"
// again. A name of spaces only becomes empty: find_last_not_of then returns npos, and npos + 1
// wraps round to 0.
std::string Trimmed(std::string_view name) {
  std::string text(name);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The last decimal digit of the profile code picks the style: 23 % 10 is 3, so "Expressive", and
// 31 gives "Steady". A code ending in 0 or in 5 to 9 has no style, and its column stays empty.
std::string StyleOf(int code) {
  switch (code % 10) {
    case 1: return "Steady";
    case 2: return "Analytical";
    case 3: return "Expressive";
    case 4: return "Driving";
    default: return "";
  }
}

// What a parsed listing must say about the records.
std::string Expected(const std::vector<SubjectRecord>& people) {
  // The lines have the format ParsedListing prints, so the two strings can be compared whole. Olga
  // Owner, F, 23 as record 0 becomes "0|4f6c6761|4f776e6572|F|23|Expressive". Records are numbered
  // by their place in the vector, which must therefore be in stored order already.
  std::string lines;
  for (std::size_t n = 0; n < people.size(); ++n) {
    const SubjectRecord& r = people[n];
    lines += std::to_string(n) + "|" + Hex(Trimmed(r.FirstName)) + "|" + Hex(Trimmed(r.LastName)) + "|" + r.Sex.str() +
             "|" + std::to_string(r.ProfileCode) + "|" + StyleOf(r.ProfileCode) + "\n";
  }
  return lines;
}

// Every letter of code page 437 (ASCII, the accented Latin letters and the
// Greek ones), a comma and a quote, spread over names of 15 characters.
std::vector<SubjectRecord> Cp437Letters() {
  std::string letters;
  for (int c = 'A'; c <= 'Z'; ++c) letters += static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) letters += static_cast<char>(c);
  for (int c = 128; c <= 154; ++c) letters += static_cast<char>(c);
  for (int c = 160; c <= 165; ++c) letters += static_cast<char>(c);
  for (int c = 224; c <= 238; ++c) letters += static_cast<char>(c);
  letters += ",\"";
  // The owner is record 0 and is kept out of the sort below, which starts at the second element.
  std::vector<SubjectRecord> people = {MakeRecord("Olga", "Owner", "F", 23)};
  // Each step takes 30 letters, 15 for each name. The 102 letters make four clients; the last
  // chunk has only 12, all of them in the first name, so "X" stands in as the last name. The comma
  // and the quote are in that chunk.
  for (std::size_t at = 0; at < letters.size(); at += 30) {
    std::string chunk = letters.substr(at, 30);
    people.push_back(MakeRecord(chunk.substr(0, 15), chunk.size() > 15 ? chunk.substr(15) : "X", "M", 31));
  }
  // Sorted as stored: padded names, byte by byte as unsigned values.
  std::sort(people.begin() + 1, people.end(), [](const SubjectRecord& a, const SubjectRecord& b) {
    return a.LastName.view() != b.LastName.view() ? a.LastName.view() < b.LastName.view()
                                                  : a.FirstName.view() < b.FirstName.view();
  });
  return people;
}

// The largest list the tool accepts: an owner and exactly 500 clients, one fewer than the list
// that RefusesADamagedFileAndWritesNothing expects to be refused.
std::vector<SubjectRecord> FiveHundredClients() {
  std::vector<SubjectRecord> people = {MakeRecord("Olga", "Owner", "F", 23)};
  for (int n = 0; n < 500; ++n) {
    char last[16];
    // Three digits with leading zeros make the text order the number order, so the list is sorted
    // as built. "Client2" would come after "Client10".
    std::snprintf(last, sizeof last, "Client%03d", n);
    // The tens digit of the code runs through 1 to 3 and the last digit through 1 to 4, so every
    // client has a named style. For n = 5 the code is 11 + 20 + 1 = 32, "Analytical", and the sex
    // is M.
    people.push_back(MakeRecord("Ann", last, n % 2 ? "M" : "F", 11 + 10 * (n % 3) + n % 4));
  }
  return people;
}

// The listing goes through Python's own csv and json parsers and back into code page 437, so a
// letter lost or changed on the way to UTF-8 shows up as a different hex byte.
TEST(ClientTool, CsvAndJsonReadBackAsTheRecords) {
  struct Case {
    const char* name;
    std::vector<SubjectRecord> people;
  };
  const Case cases[] = {
      {"owner only", {MakeRecord("Olga", "Owner", "F", 23)}},
      {"every CP437 letter", Cp437Letters()},
      {"500 clients", FiveHundredClients()},
  };
  for (const Case& c : cases) {
    // Every case gets its own directory, so no case can read the client file of the one before.
    testdir::Scope dir;
    clientfile::Write(c.people);
    for (const char* format : {"csv", "json"}) {
      tooltest::ToolRun run = RunTool({".", "list", "--format", format});
      ASSERT_EQ(run.status, 0) << c.name << " " << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(tooltest::ParsedListing(run.out, format), Expected(c.people)) << c.name << " " << format;
    }
  }
}

TEST(ClientTool, CsvFollowsRfc4180AndTheTableLinesUp) {
  testdir::Scope dir;
  // The last client needs both kinds of CSV quoting: the comma forces quotes round the field, and
  // each quote inside it is doubled. Ünal needs neither and stays bare. Its first byte, 0x9A,
  // sorts after the B of Bo, which keeps the file in order.
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23), MakeRecord("Ray", "Bo", "M", 31),
                     MakeRecord("Zo\x89, \"Z\"",
                                "\x9A"
                                "nal",
                                "F", 14)});
  tooltest::ToolRun csv = RunTool({".", "list", "--format=csv"});
  EXPECT_EQ(csv.err, "");
  EXPECT_EQ(csv.out,
            "record,role,first_name,last_name,sex,profile_code,style\r\n"
            "0,owner,Olga,Owner,F,23,Expressive\r\n"
            "1,client,Ray,Bo,M,31,Steady\r\n"
            "2,client,\"Zoë, \"\"Z\"\"\",Ünal,F,14,Driving\r\n");
  // Without --format the table is the default. Its columns are padded by characters and not by
  // bytes: ë and Ü take two bytes each in UTF-8, yet the columns after them still line up. Table
  // lines end in a plain newline, CSV lines in CR LF.
  tooltest::ToolRun table = RunTool({".", "list"});
  EXPECT_EQ(table.out,
            "#  ROLE    FIRST NAME  LAST NAME  SEX  CODE  STYLE\n"
            "0  owner   Olga        Owner      F      23  Expressive\n"
            "1  client  Ray         Bo         M      31  Steady\n"
            "2  client  Zoë, \"Z\"    Ünal       F      14  Driving\n");
}

TEST(ClientTool, RefusesADamagedFileAndWritesNothing) {
  const records::RecordBytes owner = records::Encode(MakeRecord("Olga", "Owner", "F", 23));
  const std::string ownerBytes(owner.begin(), owner.end());
  auto client = [](const std::string& first, const std::string& last) {
    records::RecordBytes bytes = records::Encode(MakeRecord(first, last, "M", 31));
    return std::string(bytes.begin(), bytes.end());
  };
  // Changes one byte of the client's record, which follows the 36 bytes of the owner's. The offset
  // counts from the start of that record: 0 and 16 hold the name lengths, 33 the sex, and 35 the
  // high byte of the profile code. Setting that byte to 1 turns code 31 into 31 + 256 = 287.
  auto patched = [&](std::size_t offset, char value) {
    std::string bytes = ownerBytes + client("Ray", "Bo");
    bytes[36 + offset] = value;
    return bytes;
  };
  std::string tooMany = ownerBytes;
  for (int n = 0; n < 501; ++n) tooMany += client("Ann", "Lee");
  // The field bytes is only the label shown when a check fails; content is what goes into the
  // file. The message is the middle of the expected error, between the program's name and ";
  // nothing was exported".
  struct Case {
    const char* bytes;
    std::string content;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "Pimo.Dat holds no owner record (PIMO has not finished its first start)"},
      {"cut short", ownerBytes + client("Ray", "Bo").substr(0, 20),
       "Pimo.Dat is cut short: 56 bytes are not whole records of 36"},
      {"first name length", patched(0, 16), "Pimo.Dat record 1 is damaged: its first name claims 16 characters"},
      {"last name length", patched(16, char(200)), "Pimo.Dat record 1 is damaged: its last name claims 200 characters"},
      {"sex", patched(33, 'm'), "Pimo.Dat record 1 is damaged: its sex is neither M nor F"},
      {"profile code", patched(35, 1), "Pimo.Dat record 1 is damaged: its profile code 287 is outside 0 to 255"},
      {"order", ownerBytes + client("Ray", "Bo") + client("Ann", "Abe"),
       "Pimo.Dat record 2 is out of the sorted order of the clients"},
      {"501 clients", tooMany, "Pimo.Dat holds more than the 500 clients PIMO keeps"},
  };
  for (const Case& c : cases) {
    testdir::Scope dir;
    testdir::WriteFile("Pimo.Dat", c.content);
    // All three exporting subcommands must refuse the file with the same words. The report is
    // asked for Ray Bo, who is in several of these files, so a readable record does not get past
    // damage elsewhere.
    for (std::vector<std::string> args :
         {std::vector<std::string>{".", "list"}, {".", "report", "Ray Bo"}, {".", "reports", "--pdf", "out"}}) {
      tooltest::ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 1) << c.bytes;
      EXPECT_EQ(run.out, "") << c.bytes;
      EXPECT_EQ(run.err, "pimo-clients: " + c.message + "; nothing was exported\n") << c.bytes;
    }
    // The output directory must not be made either, so the whole file has to be checked before
    // anything is created.
    EXPECT_FALSE(std::filesystem::exists("out")) << c.bytes;
  }
}

TEST(ClientTool, BadArgumentsGiveTheUsageAndExitCode2) {
  testdir::Scope dir;
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23)});
  // An existing directory as the first argument is taken as the data directory, which leaves "sub"
  // without a subcommand. Pimo.Dat exists too but is a file, so it gets the other message.
  std::filesystem::create_directory("sub");
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "no subcommand given"},
      {{"."}, "no subcommand given"},
      {{"sub"}, "no subcommand given"},  // a directory without its subcommand
      {{"bogus"}, "\"bogus\" is neither a directory nor a subcommand"},
      {{"Pimo.Dat"}, "\"Pimo.Dat\" is neither a directory nor a subcommand"},
      {{"lis t"}, "\"lis t\" is neither a directory nor a subcommand"},
      {{".", "frobnicate"}, "unknown subcommand frobnicate"},
      {{"--verbose"}, "unknown option --verbose"},
      {{"list", "--format", "xml"}, "--format takes table, csv or json"},
      {{"list", "--format"}, "--format needs a value"},
      {{"list", "extra"}, "unexpected argument extra"},
      {{"list", "--pdf", "x.pdf"}, "unknown option --pdf"},
      {{"report"}, "report needs the client's name, as \"FIRST LAST\""},
      {{"report", "Ann Lee", "--pdf", "a.pdf", "--text"}, "report takes either --pdf FILE or --text"},
      {{"reports"}, "reports needs --pdf OUTDIR"},
      {{"restore"}, "restore needs the name of a backup (see pimo-clients backups)"},
  };
  for (const Case& c : cases) {
    tooltest::ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 2) << c.reason;
    EXPECT_EQ(run.out, "");
    // Only the start of the usage is compared, so its later lines can change without touching this
    // test.
    EXPECT_TRUE(run.err.starts_with("pimo-clients: " + c.reason + "\nusage: pimo-clients [DIR] list")) << run.err;
  }
  // A name is echoed with its control characters made harmless.
  tooltest::ToolRun unknown = RunTool({".", "report", "a\x1b]0;x\x07"});
  // A well-formed command naming an unknown client gives 1 and no usage text; 2 is for arguments
  // that cannot be used, as with the missing directory below.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "pimo-clients: no client is named a\\x1B]0;x\\x07; pimo-clients list shows them all\n");
  tooltest::ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: pimo-clients [DIR] list")) << help.out;
  tooltest::ToolRun missing = RunTool({"no-such-dir", "list"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "pimo-clients: cannot read no-such-dir: No such file or directory\n");
}

TEST(ClientTool, DirDefaultsAsTheLauncherChoosesIt) {
  testdir::Scope dir;
  std::filesystem::create_directories("xdg/pimo");
  std::filesystem::create_directories("home/.local/share/pimo");
  // One file is written, copied under HOME and then moved under XDG_DATA_HOME, so the current
  // directory is left without a client file and the defaults come into play.
  clientfile::Write({MakeRecord("Here", "Cwd", "F", 23)});
  std::filesystem::copy_file("Pimo.Dat", "home/.local/share/pimo/Pimo.Dat");
  std::filesystem::rename("Pimo.Dat", "xdg/pimo/Pimo.Dat");
  const std::string home = "HOME=" + tooltest::Quote(dir.path + "/home");
  const std::string xdg = "XDG_DATA_HOME=" + tooltest::Quote(dir.path + "/xdg");
  // No data set here: XDG_DATA_HOME first, then HOME.
  EXPECT_EQ(RunTool({"list", "--format", "csv"}, ".", home + " " + xdg).status, 0);
  // HOME still has a good copy, but the tool does not fall back to it: XDG_DATA_HOME is set, so
  // its directory is the choice, and the file missing there is an error.
  std::filesystem::remove("xdg/pimo/Pimo.Dat");
  tooltest::ToolRun run = RunTool({"list"}, ".", home + " " + xdg);
  EXPECT_EQ(run.err, "pimo-clients: " + dir.path + "/xdg/pimo/Pimo.Dat: cannot read: No such file or directory\n");
  // An empty XDG_DATA_HOME counts as unset, so the copy under HOME is listed.
  EXPECT_EQ(RunTool({"list"}, ".", "XDG_DATA_HOME= " + home).status, 0);
  // The environment text stands in front of the program in the shell command, so it can be an env
  // call that removes variables as well as a list of assignments.
  EXPECT_EQ(RunTool({"list"}, ".", "env -u HOME -u XDG_DATA_HOME").err,
            "pimo-clients: the current directory holds no data set, and neither XDG_DATA_HOME nor HOME is set; "
            "give the data directory\n");
  // A data set in the current directory is used as it is.
  testdir::WriteFile("Questions.Dat", "");
  testdir::WriteFile("Codes.Fmt", "");
  clientfile::Write({MakeRecord("Here", "Cwd", "F", 23)});
  EXPECT_NE(RunTool({"list"}, ".", home).out.find("Here"), std::string::npos);
}

}  // namespace

namespace {

// A restore checks the backup first and waits for PIMO's change lock; a
// refusal leaves "Pimo.Dat" as it was.
TEST(ClientTool, RestoreRefusesADamagedBackupAndALockedFile) {
  testdir::Scope dir;
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23)});
  const std::string current = testdir::ReadFile("Pimo.Dat");
  std::filesystem::create_directory("Pimo.Dat.backups");
  // The first 30 bytes of a 36-byte record make a damaged backup. The other holds the owner's
  // record twice, which reads as an owner and one client and differs from the current file, so a
  // restore can be seen.
  testdir::WriteFile("Pimo.Dat.backups/20260101T000000Z-0001", current.substr(0, 30));
  testdir::WriteFile("Pimo.Dat.backups/20260102T000000Z-0001", current + current);

  // Backups are listed newest first, with the time taken from the file name. A damaged one keeps
  // its row and shows the reason in place of owner and count.
  tooltest::ToolRun listed = RunTool({".", "backups"});
  EXPECT_EQ(
      listed.out,
      "BACKUP                 TIME                     OWNER       CLIENTS\n"
      "20260102T000000Z-0001  2026-01-02 00:00:00 UTC  Olga Owner        1\n"
      "20260101T000000Z-0001  2026-01-01 00:00:00 UTC  damaged: is cut short: 30 bytes are not whole records of 36\n");

  tooltest::ToolRun damaged = RunTool({".", "restore", "20260101T000000Z-0001"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err,
            "pimo-clients: Pimo.Dat.backups/20260101T000000Z-0001 is cut short: 30 bytes are not whole records of 36; "
            "it was not restored\n");
  // From inside the backup directory this path would lead to the live file. It is not the name of
  // a backup, so it is refused as a bad argument, with 2 and not 1.
  EXPECT_EQ(RunTool({".", "restore", "../Pimo.Dat"}).status, 2);

  // The test itself holds the lock while the tool runs as another process. It has to be released
  // before the last restore, which would otherwise be refused as well.
  files::ChangeLock held;
  ASSERT_EQ(records::LockClientFile(held), files::LockResult::Locked);
  tooltest::ToolRun busy = RunTool({".", "restore", "20260102T000000Z-0001"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_EQ(busy.err, "pimo-clients: Pimo.Dat is being changed by another program; nothing was restored\n");
  files::Unlock(held);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current);

  EXPECT_EQ(RunTool({".", "restore", "20260102T000000Z-0001"}).status, 0);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current + current);
}

}  // namespace

namespace {

// Call this in a fresh directory, before the client file is written: copy_file throws when the
// target already exists.
void CopyDeliveredData() {
  for (const auto& entry : std::filesystem::directory_iterator(PIMO_BINARY_DIR "/data"))
    std::filesystem::copy_file(entry.path(), entry.path().filename());
}

// One PDF per client, named safely and never over another file; a line per
// file when the output is no terminal, and the summary.
TEST(ClientTool, ReportsWritesOnePdfPerClientUnderSafeNames) {
  testdir::Scope dir;
  CopyDeliveredData();
  // Names that are awkward as file names: the leading dash and the slash both become underscores,
  // giving "_Zoë_.x_y.pdf", last name first. The two Ann Lees want the same name, and Lee_Ann.pdf
  // is taken already, so they get -2 and -3. The owner gets no report, which leaves three.
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23), MakeRecord(".x/y", "-Zo\x89", "F", 24),
                     MakeRecord("Ann", "Lee", "F", 31), MakeRecord("Ann", "Lee", "M", 12)});
  std::filesystem::create_directory("out");
  testdir::WriteFile("out/Lee_Ann.pdf", "kept");
  tooltest::ToolRun run = RunTool({".", "reports", "--pdf", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string out = dir.path + "/out/";
  EXPECT_EQ(run.out, out + "_Zoë_.x_y.pdf\n" + out + "Lee_Ann-2.pdf\n" + out + "Lee_Ann-3.pdf\n" +
                         "3 reports written to " + dir.path + "/out\n");
  EXPECT_EQ(testdir::ReadFile("out/Lee_Ann.pdf"), "kept");
  EXPECT_GT(printer_test::PdfPageCount(out + "_Zoë_.x_y.pdf"), 1);

  // A missing text stops everything before the first file.
  std::filesystem::remove("Scrn240D.Dat");
  tooltest::ToolRun missing = RunTool({".", "reports", "--pdf", "again"});
  // A data file that cannot be read gives 2, where a damaged client file gives 1. The message
  // names the client whose report needed the text.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "pimo-clients: Scrn240D.Dat: cannot read: No such file or directory (needed for the report on .x/y -Zoë); "
            "nothing was exported\n");
  EXPECT_FALSE(std::filesystem::exists("again"));
}

TEST(ClientTool, ReportsForFiveHundredClients) {
  testdir::Scope dir;
  CopyDeliveredData();
  clientfile::Write(FiveHundredClients());
  tooltest::ToolRun run = RunTool({".", "reports", "--pdf", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("500 reports written to " + dir.path + "/out\n"));
  // Counting the directory's entries shows that no report overwrote another and that no extra file
  // was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), 500);
}

}  // namespace
