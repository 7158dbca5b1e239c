// The presenter's byte streams on the benchmark's sessions (the made-up one and
// the one recorded from PIMO) stay exactly as they were: each colour mode, with
// and without back-colour erase, is pinned by its length and a digest in
// presenter_streams.txt. Speed work on the presenter must not change a byte;
// a deliberate change of output regenerates the file (PIMO_UPDATE_STREAMS=1).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/presenter.h"
#include "replay/session.h"

namespace {

using terminal::ColourMode;

constexpr const char* StreamsFile = PIMO_SOURCE_DIR "/tests/platform/terminal/presenter_streams.txt";

std::uint64_t Fnv1a(std::uint64_t h, const std::string& bytes) {
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// "LENGTH DIGEST" of the whole stream; every frame's length enters the digest too.
std::string Stream(const std::vector<replay::Frame>& frames, ColourMode mode, bool bce) {
  terminal::Presenter p;
  terminal::TerminalFacts facts;
  facts.mode = mode;
  facts.backColourErase = bce;
  terminal::PresenterSetFacts(p, facts);
  std::uint64_t digest = 1469598103934665603ull;
  std::size_t length = 0;
  std::string out;
  for (const replay::Frame& f : frames) {
    out.clear();
    terminal::PresenterRender(p, replay::ViewOf(f), out);
    digest = Fnv1a(digest, out + "\n" + std::to_string(out.size()));
    length += out.size();
  }
  std::ostringstream text;
  text << length << ' ' << std::hex << digest;
  return text.str();
}

std::map<std::string, std::string> ReadPinned() {
  std::map<std::string, std::string> pinned;
  std::ifstream in(StreamsFile);
  for (std::string name, length, digest; in >> name >> length >> digest;) pinned[name] = length + " " + digest;
  return pinned;
}

TEST(PresenterStreams, SessionsGiveTheSameBytesAsBefore) {
  const std::map<std::string, std::vector<replay::Frame>> sessions = {
      {"made-up", replay::MakeSession()},
      {"recorded", replay::LoadSession(PIMO_SOURCE_DIR "/replay/pimo-session.frames.gz")},
  };
  ASSERT_EQ(sessions.at("made-up").size(), 73u);
  ASSERT_EQ(sessions.at("recorded").size(), 358u);
  const std::pair<const char*, ColourMode> modes[] = {
      {"16", ColourMode::Ansi16}, {"256", ColourMode::Palette256}, {"direct", ColourMode::TrueColour}};

  std::map<std::string, std::string> streams;
  for (const auto& [session, frames] : sessions)
    for (const auto& [modeName, mode] : modes)
      for (bool bce : {true, false})
        streams[session + "/" + modeName + (bce ? "/bce" : "/no-bce")] = Stream(frames, mode, bce);

  const char* update = std::getenv("PIMO_UPDATE_STREAMS");
  if (update && *update == '1') {
    std::ofstream out(StreamsFile);
    for (const auto& [name, stream] : streams) out << name << ' ' << stream << '\n';
    GTEST_SKIP() << "wrote " << StreamsFile;
  }
  EXPECT_EQ(ReadPinned(), streams);
}

}  // namespace
