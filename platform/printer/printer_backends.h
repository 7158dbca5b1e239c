// The back ends behind the printer port, one file each; printer_port.cpp picks
// one with a switch on the kind. Each owns its state; writes return the I/O result.
#pragma once
#include <cstdint>
#include <string>

namespace printer_port {

// A character device: a line printer (parallel or USB) or any other device.
void DeviceOpen(const std::string& path);
std::uint8_t DeviceStatus();
int DeviceWrite(std::uint8_t byte);
void DeviceClose();

// A regular file or a FIFO, bytes appended as sent.
void FileOpen(const std::string& path);
int FileWrite(std::uint8_t byte);
void FileClose();

// A path ending in ".pdf" in any case: one PDF file per print job.
bool NamesPdf(const std::string& path);
// One PDF file per print job, named from PATH.
void PdfOpen(const std::string& path);
int PdfWrite(std::uint8_t byte);
bool PdfEndJob(bool canceled);
void PdfClose();

// One CUPS job per print job. An empty queue name means the default destination.
void CupsOpen(const std::string& queue);
std::uint8_t CupsStatus();
int CupsWrite(std::uint8_t byte);
bool CupsEndJob(bool canceled);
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
