// The print module: the PDF and CUPS back ends as a shared module of their own
// (pimo-print.so, installed beside the programs), so that cairo and libcups are
// mapped only once a print job needs them. The port reaches it through one
// table of functions, opened on first use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"

namespace printer_port {

// Changes whenever the table below changes: a module of another build is refused.
inline constexpr int PrintModuleAbi = 2;

struct PrintModule {
  int abi;
  bool (*renderPdf)(const std::vector<Page>& pages, Paper paper, std::string& pdf);
  void (*cupsOpen)(const std::string& queue);
  std::uint8_t (*cupsStatus)();
  int (*cupsWrite)(std::uint8_t byte);
  bool (*cupsEndJob)(bool canceled);
  void (*cupsClose)();
  std::string (*cupsQueueName)();
  bool (*cupsHasDefault)();
  // Why the queue last read as in trouble or refused a job, one line; "" when it did not.
  std::string (*cupsProblem)();
  // The next status is asked afresh, reconnecting at once if need be.
  void (*cupsLookAgain)();
};

// The module beside the running program, opened on the first call and kept;
// null when it is missing or of another build.
const PrintModule* LoadPrintModule();

}  // namespace printer_port

// The module's side: what the table points at (pdf_cairo.cpp, cups_queue.cpp).
namespace printer_module {

bool RenderPdf(const std::vector<printer_port::Page>& pages, printer_port::Paper paper, std::string& pdf);

void CupsOpen(const std::string& queue);
std::uint8_t CupsStatus();
int CupsWrite(std::uint8_t byte);
bool CupsEndJob(bool canceled);
void CupsClose();
std::string CupsQueueName();
bool CupsHasDefault();
std::string CupsProblem();
void CupsLookAgain();

}  // namespace printer_module

// The one symbol the module exports.
extern "C" const printer_port::PrintModule* pimo_print_module();
inline constexpr const char* PrintModuleEntry = "pimo_print_module";
inline constexpr const char* PrintModuleFile = "pimo-print.so";
