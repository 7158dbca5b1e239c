// PDF files as the printer: the bytes of a print job are collected and laid out
// as pages when the job ends. The first job writes PATH; a name that is taken is
// never overwritten: the job goes to STEM-2.pdf, STEM-3.pdf and so on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "platform/fd_io.h"
#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/pdf_render.h"
#include "platform/printer/printer_backends.h"
#include "platform/printer/printer_port.h"

namespace printer_port {
namespace {

constexpr int MaxNumber = 9999;

std::string pdfPath;
std::string pdfJob;
int nextNumber = 1;  // later jobs of a run never take a lower number

// PATH, then STEM-2.pdf, STEM-3.pdf; a name without ".pdf" takes the number at its end.
std::string NumberedName(const std::string& path, int number) {
  if (number == 1) return path;
  std::size_t stemLength = NamesPdf(path) ? path.size() - 4 : path.size();
  return path.substr(0, stemLength) + "-" + std::to_string(number) + path.substr(stemLength);
}

// Creates the first free name from number on; -1 (errno set) when none can be made.
int ClaimFile(const std::string& path, int& number, std::string& name) {
  for (; number <= MaxNumber; ++number) {
    name = NumberedName(path, number);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ++number;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool NamesPdf(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".pdf") == 0;
}

void PdfOpen(const std::string& path) {
  pdfPath = path;
  pdfJob.clear();
  nextNumber = 1;
}

int PdfWrite(std::uint8_t byte) {
  pdfJob += static_cast<char>(byte);
  return IoOk;
}

bool WritePdfFile(std::string_view printed, const std::string& path, int& number, std::string& written) {
  written.clear();
  std::vector<Page> pages = LayOutPages(printed);
  if (pages.empty()) return true;
  std::string pdf;
  if (!RenderPdf(pages, PaperFromEnvironment(), pdf)) {
    errno = ENOMEM;
    return false;
  }
  std::string name;
  int fd = ClaimFile(path, number, name);
  if (fd < 0) return false;
  int error = fd_io::WriteAll(fd, pdf);
  bool done = error == 0;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(name.c_str());
    errno = error;
    return false;
  }
  written = name;
  return true;
}

int PdfEndJob(bool canceled) {
  if (canceled) {
    pdfJob.clear();
    return IoOk;
  }
  // A job that cannot be written is kept, to be written again under the same
  // number once the user has made room or put the folder back.
  int number = nextNumber;
  std::string written;
  if (WritePdfFile(pdfJob, pdfPath, number, written)) {
    nextNumber = number;
    pdfJob.clear();
    return IoOk;
  }
  int error = errno;
  SetCause("the PDF file " + NumberedName(pdfPath, nextNumber) + " cannot be written: " + std::strerror(error));
  return error == ENOSPC || error == EDQUOT ? IoOutOfPaper : IoWriteFault;
}

void PdfClose() {
  pdfJob.clear();
  pdfPath.clear();
}

}  // namespace printer_port
