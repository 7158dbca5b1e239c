// PDF files as the printer: the bytes of a print job are collected and laid out
// as pages when the job ends. The first job writes PATH; a name that is taken is
// never overwritten: the job goes to STEM-2.pdf, STEM-3.pdf and so on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"
#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/pdf_render.h"
#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

constexpr int kMaxNumber = 9999;

std::string pdfPath;
std::string pdfJob;
int nextNumber = 1;  // later jobs of a run never take a lower number

std::string NumberedName(int number) {
  if (number == 1) return pdfPath;
  std::string stem = pdfPath.substr(0, pdfPath.size() - 4);
  return stem + "-" + std::to_string(number) + pdfPath.substr(pdfPath.size() - 4);
}

// Creates the first free name from nextNumber on; -1 when none can be made.
int ClaimFile(std::string& name) {
  for (; nextNumber <= kMaxNumber; ++nextNumber) {
    name = NumberedName(nextNumber);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ++nextNumber;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

void PdfOpen(const std::string& path) {
  pdfPath = path;
  pdfJob.clear();
  nextNumber = 1;
}

int PdfWrite(std::uint8_t byte) {
  pdfJob += static_cast<char>(byte);
  return kIoOk;
}

bool PdfEndJob(bool canceled) {
  std::string job;
  job.swap(pdfJob);
  if (canceled) return true;
  std::vector<Page> pages = LayOutPages(job);
  if (pages.empty()) return true;
  std::string pdf;
  if (!RenderPdf(pages, PaperFromEnvironment(), pdf)) return false;
  std::string name;
  int fd = ClaimFile(name);
  if (fd < 0) return false;
  bool written = fd_io::WriteAll(fd, pdf) == 0;
  if (close(fd) != 0) written = false;
  if (!written) unlink(name.c_str());
  return written;
}

void PdfClose() {
  pdfJob.clear();
  pdfPath.clear();
}

}  // namespace printer_port
