// Composing reports with the program's own composition and turning them into
// the viewer's lines as UTF-8 text, or into the printed byte stream laid out
// and rendered as a PDF by the printer's own renderer.
#include "tools/clients/report_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/printer/paper_size.h"
#include "report/composition.h"
#include "report/report_state.h"
#include "tools/check/data_files.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"
#include "tools/clients/new_file.h"
#include "tools/clients/typeset_report.h"

namespace clienttool {
namespace {

constexpr int BarWidth = 30;

// Every file the composition (and, for a PDF, the header) will open, checked
// before anything is written, so that no export stops half way.
bool CheckReportFiles(const std::vector<records::SubjectRecord>& people, int client, bool pdf,
                      std::set<std::string>& checked, std::ostream& err) {
  std::vector<std::string> names;
  for (int order = 1; order <= report::FragmentCount; ++order)
    names.push_back(
        report::FragmentName(order, people[0].ProfileCode, people[static_cast<std::size_t>(client)].ProfileCode));
  if (pdf) names.push_back("Header.Dat");
  for (const std::string& name : names) {
    if (!checked.insert(name).second) continue;
    check::DataFile file = check::ReadDataFile(".", name, 0);
    if (file.present) continue;
    err << "pimo-clients: " << Printable(name) << ": " << CannotRead(file) << " (needed for the report on "
        << Printable(FullName(people[static_cast<std::size_t>(client)])) << "); nothing was exported\n";
    return false;
  }
  return true;
}

// A first line says whose report it is, and for whom.
std::string ReportText() {
  std::string text =
      "PIMO report on " + FullName(report::ReportClient) + ", for " + FullName(report::ReportOwner) + "\n\n";
  for (int i = 1; i <= report::ReportLineCount; ++i) text += Utf8Text(report::ReportLines[i].view()) + "\n";
  return text;
}

// The composed report as a typeset document.
ReportDocument ComposedDocument() {
  ReportDocument document;
  int lastLine = std::clamp(report::ReportLineCount, 0, report::MaxReportLines);
  for (int i = 1; i <= lastLine; ++i) document.lines.push_back(report::ReportLines[i].str());
  document.client = FullName(report::ReportClient);
  document.owner = FullName(report::ReportOwner);
  document.date = ReportDate();
  document.paper = printer_port::PaperFromEnvironment();
  return document;
}

// Writes the composed report as a typeset PDF to path (or the first free
// numbered name after it); the name taken, or empty after a message on err.
std::string WriteReportPdf(const std::string& path, std::ostream& err) {
  std::string pdf, written;
  if (!TypesetReport(ComposedDocument(), pdf)) {
    err << "pimo-clients: " << Printable(path) << ": the report could not be typeset\n";
    return "";
  }
  if (WriteNewFile(path, pdf, written)) return written;
  err << "pimo-clients: " << Printable(path) << ": cannot write: " << std::strerror(errno) << "\n";
  return "";
}

void DrawProgress(std::ostream& out, std::size_t done, std::size_t total, const std::string& name) {
  std::size_t filled = total ? done * BarWidth / total : BarWidth;
  out << "\r[" << std::string(filled, '#') << std::string(BarWidth - filled, ' ') << "] " << done << "/" << total
      << "  " << Printable(name) << "\x1b[K" << std::flush;
}

}  // namespace

std::string ReportFileName(const records::SubjectRecord& client) {
  std::string name = Utf8Text(client.LastName) + "_" + Utf8Text(client.FirstName);
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    bool safe = byte >= 0x80 || std::isalnum(byte) || c == '-' || c == '_' || c == '.';
    if (!safe) c = '_';
  }
  // Never a hidden file, nor one that reads as an option.
  if (name.front() == '.' || name.front() == '-') name.front() = '_';
  return name + ".pdf";
}

int ExportReport(const std::vector<records::SubjectRecord>& people, const Command& command, std::ostream& out,
                 std::ostream& err) {
  std::string error;
  int client = FindClient(people, command.clientName, error);
  if (client == 0) {
    err << "pimo-clients: " << error << "\n";
    return ExitProblems;
  }
  std::set<std::string> checked;
  const bool pdf = !command.pdfPath.empty();
  if (!CheckReportFiles(people, client, pdf, checked, err)) return ExitUsage;
  report::ComposeReport(people[0], people[static_cast<std::size_t>(client)]);
  if (!pdf) {
    out << ReportText();
    return ExitOk;
  }
  std::string written = WriteReportPdf(command.pdfPath, err);
  if (written.empty()) return ExitUsage;
  out << Printable(written) << "\n";
  return ExitOk;
}

int ExportAllReports(const std::vector<records::SubjectRecord>& people, const Command& command, bool terminal,
                     std::ostream& out, std::ostream& err) {
  const std::size_t total = people.size() - 1;
  std::set<std::string> checked;
  for (std::size_t n = 1; n <= total; ++n)
    if (!CheckReportFiles(people, static_cast<int>(n), true, checked, err)) return ExitUsage;

  const std::filesystem::path folder = command.pdfPath;
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code || !std::filesystem::is_directory(folder, code)) {
    err << "pimo-clients: " << Printable(folder.string())
        << ": cannot make the folder: " << (code ? code.message() : "not a directory") << "\n";
    return ExitUsage;
  }
  for (std::size_t n = 1; n <= total; ++n) {
    const std::string name = ReportFileName(people[n]);
    if (terminal) DrawProgress(out, n - 1, total, name);
    report::ComposeReport(people[0], people[n]);
    std::string written = WriteReportPdf((folder / name).string(), err);
    if (written.empty()) {
      if (terminal) out << "\n";
      err << "pimo-clients: stopped after " << n - 1 << " of " << total << " reports\n";
      return ExitUsage;
    }
    if (!terminal) out << Printable(written) << "\n";
  }
  if (terminal) DrawProgress(out, total, total, "");
  if (terminal) out << "\r\x1b[K";
  out << total << (total == 1 ? " report" : " reports") << " written to " << Printable(folder.string()) << "\n";
  return ExitOk;
}

}  // namespace clienttool
