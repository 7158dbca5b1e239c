// The back ends behind the printer port, one file each; printer_port.cpp picks
// one with a switch on the kind. Each owns its state; writes return the I/O result.
#pragma once
#include <cstdint>
#include <string>

namespace printer_port {

// Why the printer took no bytes or reads as in trouble, one line for the user
// (without the program's name): each back end says it where it meets the
// fault, and the port keeps it for the error box's report (NoteTroubleShown).
void SetCause(const std::string& cause);

// The bytes written but not yet taken by the consumer of a FIFO or a
// terminal line, or -1 when the target cannot tell.
long QueuedBytes(int fd);

// A character device: a line printer (parallel or USB) or any other device.
void DeviceOpen(const std::string& path);
std::uint8_t DeviceStatus();
int DeviceWrite(std::uint8_t byte);
long DeviceQueued();
// The user has put the trouble right: a device that went away is looked for at once.
void DeviceLookAgain();
void DeviceClose();

// A regular file or a FIFO, bytes appended as sent. The file is opened by the
// first byte of a print job and closed at its end, as a spooler would.
void FileOpen(const std::string& path);
int FileWrite(std::uint8_t byte);
long FileQueued();
void FileEndJob();
void FileClose();

// A path ending in ".pdf" in any case: one PDF file per print job.
bool NamesPdf(const std::string& path);
// One PDF file per print job, named from PATH.
void PdfOpen(const std::string& path);
int PdfWrite(std::uint8_t byte);
// Writes the job's PDF file; the I/O result. A job that could not be written
// is kept for the next call.
int PdfEndJob(bool canceled);
void PdfClose();

// One CUPS job per print job. An empty queue name means the default destination.
void CupsOpen(const std::string& queue);
std::uint8_t CupsStatus();
int CupsWrite(std::uint8_t byte);
bool CupsEndJob(bool canceled);
void CupsLookAgain();
void CupsClose();
std::string CupsQueueName();
// True when a CUPS server answers and names a default destination.
bool CupsHasDefault();

// The scripted port of the tests (test_seam.h sets it up).
void SelectScript();  // makes the script the port's back end
std::uint8_t ScriptStatus();
int ScriptWrite(std::uint8_t byte);
bool ScriptEndJob(bool canceled);

}  // namespace printer_port
