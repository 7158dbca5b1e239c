// Line printer registers and CUPS queue states as the BIOS status byte.
#include <gtest/gtest.h>

#include "platform/printer/status_bytes.h"

namespace {

using printer_port::ParallelToBios;
using printer_port::QueueToBios;
using printer_port::UsbToBios;

TEST(StatusBytes, ParallelRegister) {
  // Each expected value is the raw byte with its low three bits cleared, then XORed with 0x48:
  // 0xD8 gives 0x90 (144), and so does 0xDF.
  const std::pair<int, int> cases[] = {{0xD8, 144}, {0xDF, 144}, {0x58, 16}, {0x40, 8},
                                       {0x50, 24},  {0x60, 40},  {0x70, 56}, {0x80, 200}};
  for (auto [raw, bios] : cases) EXPECT_EQ(ParallelToBios(raw), bios) << std::hex << raw;
}

TEST(StatusBytes, UsbPortStatus) {
  // Bit 0x08 is inverted here too, but 0x80 is expected only for 0x18: that gives 0x90 (144),
  // while 0x10 gives just 0x18 (24).
  const std::pair<int, int> cases[] = {{0x18, 144}, {0x30, 56}, {0x20, 40}, {0x00, 8}, {0x10, 24}};
  for (auto [raw, bios] : cases) EXPECT_EQ(UsbToBios(raw), bios) << std::hex << raw;
}

TEST(StatusBytes, QueueStateAndReasons) {
  struct Case {
    int state;
    bool accepting;
    std::vector<std::string> reasons;
    int bios;
  };
  // States are IPP's: 3 idle, 4 processing, 5 stopped. Media and cover errors count only in state
  // 4, and "shutdown" outranks them: the last row gives 8, not 56.
  const Case cases[] = {
      {3, true, {"none"}, 144},
      {4, true, {}, 144},
      {4, true, {"media-empty-error"}, 56},
      {4, true, {"media-needed"}, 56},
      {4, true, {"cover-open-error"}, 24},
      {4, true, {"offline-report", "toner-low-warning", "media-empty-warning"}, 144},
      {4, true, {"connecting-to-device"}, 144},
      {3, true, {"media-empty-error"}, 144},  // left over from an earlier job
      {3, true, {"cover-open-error"}, 144},
      {5, true, {"paused"}, 8},
      {5, true, {"media-empty-error", "paused"}, 8},
      {3, false, {}, 8},
      {3, true, {"offline"}, 8},
      {4, true, {"media-empty-error", "shutdown"}, 8},
  };
  for (const Case& c : cases) {
    // A failure prints just the first reason; the empty check keeps reasons[0] from reading past
    // an empty vector.
    EXPECT_EQ(QueueToBios(c.state, c.accepting, c.reasons), c.bios)
        << c.state << " " << c.accepting << " " << (c.reasons.empty() ? "" : c.reasons[0]);
  }
}

}  // namespace
