// Renders laid-out printer pages as a PDF document.
#pragma once
#include <string>
#include <vector>

#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"

namespace printer_port {

// The pages at 10 characters and 6 lines per inch (8 by 11 inches), placed on
// the paper by PlaceGrid, in DejaVu Sans Mono. False when cairo fails or the
// print module cannot be loaded; PDF is then empty.
bool RenderPdf(const std::vector<Page>& pages, Paper paper, std::string& pdf);

}  // namespace printer_port
