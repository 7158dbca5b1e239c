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

// The PDF back end's state.
struct PdfState {
  std::string path;    // the name of the first job's file
  std::string job;     // the bytes of the print job so far
  int nextNumber = 1;  // later jobs of a run never take a lower number
};
PdfState pdf;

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
  pdf.path = path;
  pdf.job.clear();
  pdf.nextNumber = 1;
}

int PdfWrite(std::uint8_t byte) {
  pdf.job += static_cast<char>(byte);
  return IoOk;
}

bool WritePdfFile(std::string_view printed, const std::string& path, int& number, std::string& written) {
  written.clear();
  std::vector<Page> pages = LayOutPages(printed);
  if (pages.empty()) return true;
  std::string document;
  if (!RenderPdf(pages, PaperFromEnvironment(), document)) {
    errno = ENOMEM;
    return false;
  }
  std::string name;
  int fd = ClaimFile(path, number, name);
  if (fd < 0) return false;
  int error = fd_io::WriteAll(fd, document);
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
    pdf.job.clear();
    return IoOk;
  }
  // A job that cannot be written is kept, to be written again under the same
  // number once the user has made room or put the folder back.
  int number = pdf.nextNumber;
  std::string written;
  if (WritePdfFile(pdf.job, pdf.path, number, written)) {
    pdf.nextNumber = number;
    pdf.job.clear();
    return IoOk;
  }
  int error = errno;
  SetCause("the PDF file " + NumberedName(pdf.path, pdf.nextNumber) + " cannot be written: " + std::strerror(error));
  return error == ENOSPC || error == EDQUOT ? IoOutOfPaper : IoWriteFault;
}

void PdfClose() {
  pdf.job.clear();
  pdf.path.clear();
}

}  // namespace printer_port
