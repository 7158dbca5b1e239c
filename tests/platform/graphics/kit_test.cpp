// The kit's result codes and state, without a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/graphics/graphics.h"
#include "platform/graphics/test_seam.h"

using namespace graphics;

namespace {

// Standard output into a pipe for the time of one call, as under a redirect.
template <typename F>
void WithStdoutRedirected(F call) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int saved = dup(STDOUT_FILENO);
  dup2(pipeFds[1], STDOUT_FILENO);
  call();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

class Kit : public ::testing::Test {
 protected:
  void SetUp() override { test_seam::Reset(); }
  void TearDown() override { test_seam::Reset(); }
};

TEST_F(Kit, StartFailsWithoutTheDriverOrWithoutATerminal) {
  Start();
  EXPECT_EQ(Result(), NoDriver);
  RegisterDriver(DriverKind::EgaVga);
  WithStdoutRedirected([] { Start(); });
  EXPECT_EQ(Result(), NoTerminal);
  EXPECT_EQ(MaxX(), 0);
  DrawTextAt(0, 0, "X");
  EXPECT_EQ(Result(), NotStarted);
  EXPECT_TRUE(test_seam::Picture().pixels.empty());
}

TEST_F(Kit, HeadlessModeDrawsAndReturnsToText) {
  test_seam::StartHeadless(640, 350);
  EXPECT_EQ(Result(), Ok);
  EXPECT_EQ(MaxX(), 639);
  EXPECT_EQ(MaxY(), 349);
  SetPaletteEntry(0, 1);
  SetColour(14);
  // The triplex font was not registered: the text comes in the 8x8 font.
  SetTextStyle(Font::Triplex, Direction::Horizontal, 1);
  DrawTextAt(0, 0, "A");
  EXPECT_EQ(test_seam::Picture().palette[0], 1);
  EXPECT_EQ(test_seam::Picture().pixels[2], 14);  // 'A' row 0 is 0x38
  EXPECT_EQ(test_seam::Picture().pixels[0], 0);
  ReturnToText();
  EXPECT_TRUE(test_seam::Picture().pixels.empty());
}

}  // namespace
