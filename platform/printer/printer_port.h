// The printer port "LPT1": one printer chosen once at start-up from PIMO_PRINTER,
// with a status byte in the PC BIOS layout and single-byte writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace printer_port {

// Status bytes the back ends report (PC BIOS printer status layout).
inline constexpr std::uint8_t StatusReady = 144;      // selected, not busy
inline constexpr std::uint8_t StatusNoPrinter = 200;  // I/O error, acknowledge, not busy
inline constexpr std::uint8_t StatusOffLine = 8;      // I/O error, not selected
inline constexpr std::uint8_t StatusOutOfPaper = 56;  // I/O error, selected, out of paper

// I/O results a failed write leaves (DOS device error numbers).
enum IoResult : int {
  IoOk = 0,
  IoOutOfPaper = 159,
  IoWriteFault = 160,
};

// Which back end serves the port.
enum class Kind {
  None,    // no printer: status 200, every write fails
  Device,  // a line printer character device, or another character device
  File,    // a regular file or a FIFO: bytes appended as sent
  Pdf,     // one PDF file per print job
  Cups,    // one CUPS job per print job
  Script,  // the scripted port of the tests (test_seam.h); the programs never take it
};

// The printer that PIMO_PRINTER names, or the default one, and why it was taken.
struct Choice {
  Kind kind = Kind::None;
  std::string target;  // the device or file path, or the CUPS queue ("" for the default)
  std::string reason;  // one line for the user, such as "PIMO_PRINTER is not set; ..."
};

// Works out the printer as Open would, without opening or creating anything.
Choice Choose();

// What a choice prints to, for messages: a path, "cups", "cups:QUEUE" or "none".
std::string DescribeChoice(const Choice& choice);

// Chooses the printer (Choose) and opens it.
// Called once at start-up; a second call closes the first printer. Nothing
// here talks to a print server: a CUPS queue is first asked, and with
// PIMO_PRINTER unset the default printer chosen, when the port is first used.
void Open();

// Ends a pending print job as finished and closes the printer.
void Close();

// The status byte, read afresh (a CUPS queue is asked at most every 200 ms). A
// printer that reads ready but has refused every byte for a second reads as
// out of paper (a full disk) or off-line instead.
std::uint8_t Status();

// Sends one byte. False when it did not go out; the I/O result then holds why.
// Every write sets the I/O result, so a success clears an old failure.
bool Write(std::uint8_t byte);

// The I/O result of the last write, cleared by reading it.
int TakeIoResult();

// The end of a print job. The PDF file is written or the CUPS job sent, unless
// the job was canceled, which sends nothing; a file is closed. False when a
// finished job could not be delivered: the job is kept, and the status reads as
// in trouble (out of paper for a full disk, off-line otherwise) until the user
// has put it right (TroubleCorrected); then EndJob tries again.
bool EndJob(bool canceled);

// The user says the trouble is put right (a key in the error box). Refused
// writes start a new interval, so a printer that has just come back has the
// whole of it to take bytes; a printer that went away is looked for at once;
// a job that could not be delivered reads ready, to be tried again.
void TroubleCorrected();

// The error box shows: the cause of the trouble is kept for TroubleReport.
void NoteTroubleShown();

// What caused the trouble the error box showed, one line per distinct cause
// in the order met, such as "the FIFO /tmp/lpt1 has no reader".
const std::vector<std::string>& TroubleReport();

// Whether the printer of a choice takes bytes now, and why, without printing:
// a device or FIFO is opened (and closed at once), a file's folder and a CUPS
// queue are checked. Nothing is created.
struct Check {
  bool takesBytes = false;
  std::string detail;  // one line, such as "yes: the file can be written"
};
Check CheckChoice(const Choice& choice);

}  // namespace printer_port
