// The real PIMO in a real terminal (tmux) with terminal controls in the owner's
// name: the main menu's note shows them as glyphs, and the terminal's title,
// screen and modes stay its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

// The text as the terminal should show it: each byte its code page 437 glyph.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += cp437::ToUtf8(b);
  return out;
}

TEST(HostileInTmux, ControlsInTheOwnersNameShowAsGlyphs) {
  const std::string first = "\x1b]2;owned\x07";
  const std::string last = "\x1b[2J\x1b[?1049h";
  testdir::Scope dir;
  records::WriteClientFile({records::MakeRecord(first, last, "F", 7)});
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo"));
  std::string title = tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{pane_title}"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice")) << tmux_test::TmuxScreen(s);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Configured For")) << tmux_test::TmuxScreen(s);

  std::string note = "Configured For " + Shown(first) + " " + Shown(last) + "!";
  EXPECT_NE(tmux_test::TmuxScreen(s).find(note), std::string::npos) << tmux_test::TmuxScreen(s);
  EXPECT_NE(tmux_test::TmuxScreen(s).find("Main Menu"), std::string::npos) << "the screen was not cleared";
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{pane_title} #{alternate_on}"}),
            title.substr(0, title.size() - 1) + " 0\n");
}

}  // namespace
