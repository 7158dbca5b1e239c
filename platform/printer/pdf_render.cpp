// PDF rendering lives in the print module; this side only hands the pages over.
#include "platform/printer/pdf_render.h"

#include "platform/printer/print_module.h"

namespace printer_port {

bool RenderPdf(const std::vector<Page>& pages, Paper paper, std::string& pdf) {
  pdf.clear();
  const PrintModule* module = LoadPrintModule();
  return module && module->renderPdf(pages, paper, pdf);
}

}  // namespace printer_port
