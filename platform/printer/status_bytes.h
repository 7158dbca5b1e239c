// What the printers report, turned into the PC BIOS status byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace printer_port {

// The parallel port's status register (LPGETSTATUS on lp): busy and
// fault are inverted by the hardware; the time-out bit is never set.
std::uint8_t ParallelToBios(int raw);

// The USB printer class port status (LPGETSTATUS on usblp): only paper
// empty, select and not-error carry meaning, so busy and acknowledge are
// made up from them.
std::uint8_t UsbToBios(int raw);

// A CUPS queue's printer-state (3 idle, 4 processing, 5 stopped),
// printer-is-accepting-jobs and printer-state-reasons: off-line (8) when it
// is stopped, refuses jobs, or is paused, offline or shut down; while a job
// prints, out of paper (56) for media-empty or media-needed and an error (24)
// for another reason ending in -error; ready (144) otherwise. Reasons ending
// in -report or -warning never hold printing up, nor do fault reasons left on
// an idle queue by an earlier job.
std::uint8_t QueueToBios(int state, bool accepting, const std::vector<std::string>& reasons);

}  // namespace printer_port
