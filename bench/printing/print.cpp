// Times the real PIMO printing a report into a file: the program runs on a
// pseudo-terminal, the keys go in as a user types them, and the clock runs from
// the Y of "Send Report To Printer" to the completion box. dd bs=1 then copies
// the printed bytes the same number of times; the medians and their ratio are
// printed from the one run.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/printing/pty_session.h"
#include "records/subject_record.h"
#include "report/composition.h"

namespace {

using bench_pty::Clock;
using bench_pty::MsSince;
using bench_pty::Type;
using bench_pty::WaitFor;

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The owner, two clients, and a report of about 600 lines for the second.
void WriteData(const std::string& dir) {
  std::vector<records::SubjectRecord> people{records::MakeRecord("Ann", "Lee", "F", 23),
                                             records::MakeRecord("Hij", "Abc", "M", 41),
                                             records::MakeRecord("Defg", "Klm", "F", 42)};
  std::string file;
  for (const records::SubjectRecord& r : people) {
    records::RecordBytes bytes = records::Encode(r);
    file.append(bytes.begin(), bytes.end());
  }
  WriteFile(dir + "/Pimo.Dat", file);
  for (int order = 1; order <= 8; ++order) WriteFile(dir + "/" + report::FragmentName(order, 23, 42), "");
  std::string text;
  for (int i = 0; i < 600; ++i)
    text += "Line " + std::to_string(i) + " of the report, long enough to fill most of a row.\r\n";
  WriteFile(dir + "/23-1.Typ", text);
  WriteFile(dir + "/Header.Dat", "PIMO report on $F2 $L2\r\n");
}

// One print job from a fresh start; the milliseconds from Y to the completion box, or -1.
double TimeOurPrint(const std::string& pimo, const std::string& dir) {
  std::remove((dir + "/lpt1.prn").c_str());
  bench_pty::Session s;
  if (!bench_pty::Start(s, dir, {pimo}, {{"PIMO_PRINTER", dir + "/lpt1.prn"}})) return -1;
  double ms = -1;
  if (WaitFor(s, "Your Choice")) {
    Type(s, "5\r");
    if (WaitFor(s, "Klm, Defg")) {
      Type(s, "\x1b[B");
      usleep(100000);
      Type(s, "\r");
      if (WaitFor(s, "To EXIT")) {
        Type(s, "p");
        if (WaitFor(s, "Send Report To Printer")) {
          Clock::time_point t0 = Clock::now();
          Type(s, "y\r");
          if (WaitFor(s, "Print Job Complete!")) ms = MsSince(t0);
        }
      }
    }
  }
  bench_pty::Stop(s);
  return ms;
}

double TimeDd(const std::string& dir) {
  Clock::time_point t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::string in = "if=" + dir + "/lpt1.prn", out = "of=" + dir + "/dd.out";
    execlp("dd", "dd", in.c_str(), out.c_str(), "bs=1", "status=none", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? MsSince(t0) : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PIMO WORKDIR [RUNS]\n", argv[0]);
    return 1;
  }
  std::string pimo = argv[1], dir = argv[2];
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  WriteData(dir);
  std::vector<double> ours, dd;
  for (int i = 0; i < runs; ++i) {
    double ms = TimeOurPrint(pimo, dir);
    if (ms < 0) {
      std::fprintf(stderr, "the print job did not complete\n");
      return 1;
    }
    ours.push_back(ms);
    dd.push_back(TimeDd(dir));
  }
  struct stat st {};
  stat((dir + "/lpt1.prn").c_str(), &st);
  double a = Median(ours), b = Median(dd);
  std::printf("characters printed: %lld\n", static_cast<long long>(st.st_size));
  std::printf("PIMO printing to a file, median ms: %.2f\n", a);
  std::printf("dd bs=1 on the same bytes, median ms: %.2f\n", b);
  std::printf("ratio (PIMO / dd bs=1): %.2f, bar 1.20: %s\n", a / b, a <= 1.2 * b ? "met" : "MISSED");
  return a <= 1.2 * b ? 0 : 2;
}
