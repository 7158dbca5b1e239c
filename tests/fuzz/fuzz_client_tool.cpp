// pimo-clients over any command line and any client file: the input is the
// bytes of "Pimo.Dat", then the arguments after the data directory, each ended
// by a zero byte. Whatever they hold, the tool ends with exit code 0, 1 or 2,
// never throws, writes only text to the terminal (no control character but the
// line ends) and leaves the client file and its backups whole client files or
// as they were. It works in a data set of its own: arguments that hold a path
// are dropped, so that it reads and writes nothing outside it, and so are
// those that would render PDFs.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "tests/fuzz/support.h"
#include "tests/support/minimal_set.h"
#include "tools/clients/clients_tool.h"

namespace {

const std::filesystem::path SetDir = "set";
constexpr std::size_t MostArguments = 6;

// Plain text: printable characters and UTF-8, with LF and CR LF line ends.
bool Printable(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
    if (byte < 32 || byte == 127) return false;
  }
  return true;
}

bool WholeOrUntouched(const std::string& bytes, const std::string& before) {
  if (bytes == before) return true;
  auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return records::FindDamage(span).empty();
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return "";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= input.size() && parts.size() <= MostArguments;) {
    std::size_t end = std::min(input.find('\0', at), input.size());
    parts.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  const std::string clientFile = parts[0];

  std::error_code ignored;
  std::filesystem::remove_all(SetDir, ignored);
  std::filesystem::create_directory(SetDir);
  minimalset::Write(SetDir, minimalset::Clean());
  minimalset::Write(SetDir, {{"Pimo.Dat", clientFile}});
  // One backup that holds a client, as a change in PIMO would have kept it.
  std::filesystem::create_directory(SetDir / "Pimo.Dat.backups");
  std::filesystem::permissions(SetDir / "Pimo.Dat.backups", std::filesystem::perms::owner_all);
  const records::RecordBytes owner = records::Encode(records::MakeRecord("Olga", "Owner", "F", 11));
  const records::RecordBytes client = records::Encode(records::MakeRecord("Ann", "Lee", "F", 11));
  const std::string backup = std::string(owner.begin(), owner.end()) + std::string(client.begin(), client.end());
  minimalset::Write(SetDir / "Pimo.Dat.backups", {{"20260101T000000Z-0001", backup}});

  std::vector<std::string> args = {"pimo-clients", SetDir.string()};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& arg = parts[i];
    // Files named on the command line stay inside the data set: no paths, and no PDFs (slow to render).
    if (arg.find('/') != std::string::npos || arg.starts_with("--pdf") || arg == "reports") continue;
    args.push_back(arg);
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());

  const std::filesystem::path home = std::filesystem::current_path();
  std::ostringstream out, err;
  int code = -1;
  fuzz::Run([&] { code = clienttool::RunClientTool(static_cast<int>(argv.size()), argv.data(), false, out, err); });
  std::filesystem::current_path(home);  // the tool moves into the data directory

  if (code < 0 || code > 2) __builtin_trap();
  if (!Printable(out.str()) || !Printable(err.str())) __builtin_trap();
  if (code != 0 && err.str().empty()) __builtin_trap();  // a failure is always told
  if (!WholeOrUntouched(ReadWhole(SetDir / "Pimo.Dat"), clientFile)) __builtin_trap();
  if (!WholeOrUntouched(ReadWhole(SetDir / "Pimo.Dat.backups" / "20260101T000000Z-0001"), backup)) __builtin_trap();
  return 0;
}
