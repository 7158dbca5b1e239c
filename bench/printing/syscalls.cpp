// System calls of a whole PIMO session that prints the client list of 500
// clients into a file, start-up and leaving included, counted by strace -c,
// against the characters printed (bar: at most 1.05 calls per character). The
// calls on the printer file alone are counted too: one write per character.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/printing/pty_session.h"
#include "records/subject_record.h"

namespace {

constexpr double Bar = 1.05;

void WriteClients(const std::string& dir) {
  std::string file;
  auto add = [&file](const records::SubjectRecord& r) {
    records::RecordBytes bytes = records::Encode(r);
    file.append(bytes.begin(), bytes.end());
  };
  add(records::MakeRecord("Ann", "Lee", "F", 23));
  for (int i = 0; i < 500; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "Client%03d", i);
    add(records::MakeRecord("First", last, i % 2 ? "F" : "M", 41));
  }
  std::ofstream(dir + "/Pimo.Dat", std::ios::binary) << file;
}

struct Counts {
  long total = -1;
  long writes = 0;
  std::string table;
};

// The calls column of strace -c: the total and the writes.
Counts ReadCounts(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  Counts counts;
  counts.table = text.str();
  std::istringstream lines(counts.table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    // % time, seconds, usecs/call, calls, [errors], name
    if (words.size() < 5 || words[0] == "%") continue;
    if (words.back() == "total") counts.total = std::stol(words[3]);
    if (words.back() == "write") counts.writes = std::stol(words[3]);
  }
  return counts;
}

// One session under strace with its options; false when it did not go as a user's would.
bool Session(const std::string& pimo, const std::string& dir, const std::vector<std::string>& straceOptions) {
  std::remove((dir + "/lpt1.prn").c_str());
  std::vector<std::string> command{"strace", "-f", "-c", "-o", dir + "/trace.txt"};
  command.insert(command.end(), straceOptions.begin(), straceOptions.end());
  command.push_back(pimo);
  bench_pty::Session s;
  if (!bench_pty::Start(s, dir, command, {{"PIMO_PRINTER", dir + "/lpt1.prn"}})) return false;
  bool ok = bench_pty::WaitFor(s, "Your Choice");
  if (ok) bench_pty::Type(s, "4\r");
  ok = ok && bench_pty::WaitFor(s, "Send Report To Printer");
  if (ok) bench_pty::Type(s, "y\r");
  ok = ok && bench_pty::WaitFor(s, "Print Job Complete!");
  if (ok) bench_pty::Type(s, "x");
  ok = ok && bench_pty::WaitFor(s, "Exit PIMO Program");
  if (ok) bench_pty::Type(s, "e\r");
  if (!ok) {
    bench_pty::Stop(s);
    return false;
  }
  return bench_pty::WaitExit(s) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PIMO WORKDIR\n", argv[0]);
    return 1;
  }
  const std::string pimo = argv[1], dir = argv[2];
  WriteClients(dir);
  if (!Session(pimo, dir, {"-P", dir + "/lpt1.prn"})) {
    std::fprintf(stderr, "the session on the printer file did not complete\n");
    return 1;
  }
  Counts printerFile = ReadCounts(dir + "/trace.txt");
  if (!Session(pimo, dir, {})) {
    std::fprintf(stderr, "the session did not complete\n");
    return 1;
  }
  Counts session = ReadCounts(dir + "/trace.txt");
  struct stat st {};
  stat((dir + "/lpt1.prn").c_str(), &st);
  const double characters = static_cast<double>(st.st_size);
  const double perCharacter = session.total / characters;
  std::printf("%s", session.table.c_str());
  std::printf("characters printed: %lld\n", static_cast<long long>(st.st_size));
  std::printf("calls on the printer file: %ld (%ld writes)\n", printerFile.total, printerFile.writes);
  std::printf("calls in the whole session: %ld (%ld writes)\n", session.total, session.writes);
  std::printf("calls per character printed: %.4f, bar %.2f: %s\n", perCharacter, Bar,
              perCharacter <= Bar ? "met" : "MISSED");
  return perCharacter <= Bar ? 0 : 2;
}
