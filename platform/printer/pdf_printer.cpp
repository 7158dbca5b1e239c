// PDF files as the printer: the bytes of a print job are collected and laid out
// as pages when the job ends. The first job writes PATH; a name that is taken is
// never overwritten: the job goes to STEM-2.pdf, STEM-3.pdf and so on.
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

#include "platform/file_change.h"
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

// The temporary a PDF is written to first: hidden, in the folder of its final name.
std::string TemporaryPattern(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".pimo-pdf-XXXXXX";
}

// Gives the written file the first free name from number on.
int LinkFirstFree(files::NewFile& file, const std::string& path, int& number, std::string& name) {
  for (; number <= MaxNumber; ++number) {
    name = NumberedName(path, number);
    int err = files::LinkNewFile(file, name);
    if (err != EEXIST) {
      if (err == 0) ++number;
      return err;
    }
  }
  return EEXIST;
}

unsigned ModeBeforeUmask(unsigned mode) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~static_cast<unsigned>(mask);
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

bool WritePdfFile(std::string_view printed, const std::string& path, int& number, std::string& written, unsigned mode) {
  written.clear();
  std::vector<Page> pages = LayOutPages(printed);
  if (pages.empty()) return true;
  std::string document;
  if (!RenderPdf(pages, PaperFromEnvironment(), document)) {
    errno = ENOMEM;
    return false;
  }
  // Whole and flushed before it has its name: a kill never leaves part of a
  // PDF, or an empty one, under a name that a rerun would then step over.
  files::NewFile file;
  std::string step;
  int error = files::WriteNewFile(TemporaryPattern(path),
                                  std::span(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()),
                                  ModeBeforeUmask(mode), file, step);
  std::string name;
  if (error == 0) {
    error = LinkFirstFree(file, path, number, name);
    if (error != 0) files::DropNewFile(file);
  }
  if (error != 0) {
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
  if (WritePdfFile(pdf.job, pdf.path, number, written, 0666)) {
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
