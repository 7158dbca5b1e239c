// The printed client list, byte for byte: two columns, 50 clients a page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/printer/printer_port.h"
#include "platform/printer/test_seam.h"
#include "printing/client_list.h"
#include "printing/printer_lines.h"
#include "records/subject_record.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "tests/support/client_file.h"
#include "tests/support/env_guard.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/print_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace pp = printer_port;
namespace script = screen::test_seam;

struct Client {
  std::string first, last, sex;
};

// Names of every length up to 15, both sexes, now and then an unknown sex.
Client MakeClient(int i) {
  // The same number gives the same client each time, so the file and the expected list agree
  // without sharing data. Client 17 is "Laa", "F17" with eleven b's, and M.
  std::string last = "L" + std::string(static_cast<std::size_t>(i % 15), 'a');
  std::string first = "F" + std::to_string(i) + std::string(static_cast<std::size_t>(i * 7 % 12), 'b');
  // Multiples of 11 are taken out first, so client 22 gets X although it is even.
  const char* sex = i % 11 == 0 ? "X" : (i % 2 ? "M" : "F");
  return {first.substr(0, 15), last, sex};
}

// The owner is the first record and the clients follow from 1; ExpectedList leaves the owner out,
// as the printed list does.
void WriteClientFile(int count) {
  std::vector<records::SubjectRecord> records{records::MakeRecord("Owner", "Person", "F", 23)};
  for (int i = 1; i <= count; ++i) {
    Client c = MakeClient(i);
    records.push_back(records::MakeRecord(c.first, c.last, c.sex, 41));
  }
  clientfile::Write(records);
}

std::string Entry(const Client& c) { return printtest::ListEntry(c.last, c.first, c.sex); }

// A page closes at 50 entries or at the last client. 50 clients meet both conditions at once and
// give one page, 51 give a second page with one entry, and 0 give an empty string.
std::string ExpectedList(int count) {
  std::string out;
  std::vector<std::string> entries;
  int page = 0;
  for (int i = 1; i <= count; ++i) {
    entries.push_back(Entry(MakeClient(i)));
    if (entries.size() == 50 || i == count) {
      out += printtest::ListPage(++page, entries);
      entries.clear();
    }
  }
  return out;
}

class ClientList : public printtest::PrintTest {
 protected:
  testdir::Scope dir;
};

TEST_F(ClientList, PrintsTheListByteForByte) {
  EXPECT_EQ(printtest::ListPage(1, {}).size(), 3 * 2 + 80 + 80 + 4 * 2 + 25 * 5 + 3u);  // the table's shape
  for (int count : {1, 3, 50, 51, 500}) {
    SCOPED_TRACE(count);
    headless::StartScreen();
    pp::test_seam::UseScript({});
    WriteClientFile(count);
    std::string expected = ExpectedList(count);
    // Printing takes one key for each byte sent. Remaining() at 0 below therefore shows that the
    // keys went exactly to the output and the one box.
    script::Type(std::string(expected.size(), 'x'));  // swallowed while printing
    script::Type("k");                                // the completion box
    printing::PrintClientList();
    EXPECT_EQ(pp::test_seam::ScriptOutput(), expected);
    ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
    EXPECT_FALSE(pp::test_seam::ScriptJobs()[0].canceled);
    EXPECT_EQ(script::Remaining(), 0u);
  }
}

TEST_F(ClientList, PrintsIntoAFileNamedByPimoPrinter) {
  WriteClientFile(60);
  const std::string expected = ExpectedList(60);
  {
    // The variable is set only while Open runs; the port has made its choice by the time the guard
    // goes.
    testenv::Guard env;
    env.Set("PIMO_PRINTER", dir.path + "/list.prn");
    pp::Open();
  }
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::File);
  script::Type(std::string(expected.size(), 'x') + "k");
  printing::PrintClientList();
  pp::Close();
  EXPECT_EQ(testdir::ReadFile("list.prn"), expected);
}

TEST_F(ClientList, EntriesAndColumns) {
  clientfile::Write({records::MakeRecord("Owner", "Person", "F", 23), records::MakeRecord("Defg", "Abc", "M", 41),
                     records::MakeRecord("Abcdefghijklmno", "Pqrstuvwxyzabcd", "F", 41),
                     records::MakeRecord("Jo", "Lee", "?", 41)});
  // No keys are typed, so the wait after the last page throws; by then the whole list has been
  // sent.
  EXPECT_THROW(printing::PrintClientList(), screen::test_seam::KeysExhausted);
  const std::string& out = pp::test_seam::ScriptOutput();
  // The heading's 174 bytes come before the first row.
  const std::size_t rows = 3 * 2 + 80 + 80 + 4 * 2;
  // The left entry is 32 cells of name and dots plus 6 for the sex, then come 4 blanks. Three
  // clients make two rows, filled down the left column first, so the third one, Lee, stands beside
  // Abc; the sex "?" prints nothing, which leaves 32 cells and the line end.
  EXPECT_EQ(out.substr(rows, 38 + 4 + 32 + 2),
            "Abc, Defg" + std::string(23, '.') + "..Male" + "    " + "Lee, Jo" + std::string(25, '.') + "\r\n");
  // Skips the 76 bytes of row 1 and the 3 that lie between the rows. The two names of 15 letters
  // with ", " fill all 32 cells, so no dots remain.
  EXPECT_EQ(out.substr(rows + 76 + 3, 38 + 2),
            "Pqrstuvwxyzabcd, Abcdefghijklmno"
            "Female"
            "\r\n");
}

TEST_F(ClientList, TheMonitorFollowsThePages) {
  WriteClientFile(51);
  // Page 1 is full with 50 clients as with 51, so its length is also the offset at which page 2
  // starts.
  const std::size_t firstPage = ExpectedList(50).size();
  pp::test_seam::PrinterScript printer;
  printer.statusesFromByte[firstPage + 3 * 2 + 80 + 80 + 4 * 2 + 1] = {8};  // in row 1 of page 2
  pp::test_seam::UseScript(printer);
  EXPECT_THROW(printing::PrintClientList(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(62, 6, 62, "  2"));
  // The rows of page 1, each counted with 2 for its line end (sent or not),
  // against 40 for each of the 51 clients.
  long sent = 0;
  for (int k = 1; k <= 25; ++k) {
    std::string row = Entry(MakeClient(k)) + "    " + Entry(MakeClient(25 + k));
    while (row.back() == ' ') row.pop_back();
    // A row of two full entries counts 38 + 4 + 38 + 2 = 82, against 80 for its two clients.
    sent += static_cast<long>(row.size()) + 2;
  }
  std::string percent = std::to_string(std::lround(sent * 100.0 / (51 * 40)));
  // The percentage is right-aligned in three cells.
  EXPECT_TRUE(page::Shows(30, 11, 62, std::string(3 - percent.size(), ' ') + percent));
  EXPECT_TRUE(page::Shows(22, 7, 63, "Printer Off-Line   "));
}

TEST_F(ClientList, CancelingStopsTheOutputAndShowsTheCancelBox) {
  WriteClientFile(120);
  script::Type("xxx");
  // The keys before it let three characters pass. The fourth completes the second line end, and
  // after it only the form feed is sent, which ejects the page begun.
  script::Key(keys::Esc);  // after the fourth character
  script::Type("Y\ra");
  printing::PrintClientList();
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "\r\n\r\n\f");
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[0].canceled);
  EXPECT_EQ(script::Remaining(), 0u);  // one box only
  EXPECT_TRUE(printing::PrintCanceled);
}

// With only the owner's record nothing is sent, yet the completion box still opens; its wait for a
// key throws because none was typed.
TEST_F(ClientList, TheOwnerAloneGivesNoPage) {
  WriteClientFile(0);
  EXPECT_THROW(printing::PrintClientList(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(18, 18, 62, "Print Job Complete!  When Ready To Proceed..."));
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
}

// No client file is written first. The call runs in a child process, so its exit leaves the other
// tests running, and the message is looked for in the child's standard error.
TEST_F(ClientList, AMissingClientFileEndsTheProgram) {
  EXPECT_EXIT(printing::PrintClientList(), ::testing::ExitedWithCode(2), "Runtime error 2 at open Pimo.Dat");
}

}  // namespace
