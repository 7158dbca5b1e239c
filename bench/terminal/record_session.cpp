// Records a session of PIMO itself for the presenter benchmark and its tests:
// PIMO runs on the headless console over a full data set and 499 clients, and
// every page the terminal would be shown is kept.
//   build/bench/record_session build/data replay/pimo-session.frames.gz
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/subject_record.h"
#include "replay/session.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

std::string recording;
int frames = 0;

void Keep(const terminal::PageView& page) {
  replay::AppendFrame(recording, page);
  ++frames;
}

void Repeat(int times, std::uint8_t scanCode) {
  for (int i = 0; i < times; ++i) screen::test_seam::Extended(scanCode);
}

void WriteClients(const fs::path& path) {
  static const char* const Last[] = {"Abbott", "Baker",  "Carter", "Dawson", "Ellis",  "Foster", "Garcia",
                                     "Hughes", "Irving", "Jensen", "Keller", "Lawson", "Morgan", "Nolan",
                                     "Owens",  "Parker", "Quinn",  "Reyes",  "Sutton", "Turner"};
  std::ofstream out(path, std::ios::binary);
  auto put = [&](const records::SubjectRecord& record) {
    records::RecordBytes bytes = records::Encode(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  put(records::MakeRecord("Owen", "Owner", "M", 23));
  for (int i = 0; i < 499; ++i)
    put(records::MakeRecord("Client" + std::to_string(1000 + i % 25), Last[i / 25], i % 2 ? "F" : "M",
                            11 + 10 * (i / 4 % 4) + i % 4));
}

// The journey: a report looked through, the removal menu, a client evaluated.
void ScriptTheSession() {
  using screen::test_seam::Key;
  using screen::test_seam::Type;
  Type("5\r");  // the chooser: down the list, page by page, by letter
  Repeat(20, keys::Down);
  Repeat(3, keys::PgDn);
  Repeat(2, keys::PgUp);
  Type("KMT");
  Repeat(5, keys::Up);
  Type("\r");  // the viewer: line by line, page by page, the help screen
  Repeat(40, keys::Down);
  Repeat(6, keys::PgDn);
  Key(' ');
  Repeat(1, keys::Home);
  Repeat(1, keys::End);
  Repeat(10, keys::Up);
  Key(keys::Backspace);
  Type("x");
  Type("\r");
  Type("3\re\r");                         // the removal menu, left again
  Type("2\rmargaret\rthompson\rf\ry\r");  // a client evaluation
  for (int question = 0; question < 24; ++question) {
    Repeat(question % 4, keys::Down);
    Type("\r");
  }
  Type(" e\r");  // past the closing notice, then E
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUTPUT.frames.gz\n", argv[0]);
    return 2;
  }
  const fs::path output = fs::absolute(argv[2]);
  const fs::path dir = fs::temp_directory_path() / "pimo-record-session";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(argv[1])) fs::copy_file(entry.path(), dir / entry.path().filename());
  WriteClients(dir / "Pimo.Dat");
  fs::current_path(dir);

  screen::test_seam::StartHeadless(3);
  ScriptTheSession();
  screen::test_seam::WatchFrames(Keep);
  int status = -1;
  try {
    status = shell::RunPimo(1);
  } catch (const screen::test_seam::KeysExhausted&) {
    std::fprintf(stderr, "the session did not end with the farewell screen\n");
  }
  screen::test_seam::WatchFrames(nullptr);
  fs::current_path(output.parent_path());
  fs::remove_all(dir);
  if (!replay::SaveSession(output, recording)) return 1;
  std::printf("%d frames recorded\n", frames);
  return status == 0 ? 0 : 1;
}
