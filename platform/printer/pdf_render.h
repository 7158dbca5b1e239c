// Renders laid-out printer pages as a PDF document.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"

namespace printer_port {

// The pages at 10 characters and 6 lines per inch (8 by 11 inches), placed on
// the paper by PlaceGrid, in DejaVu Sans Mono. False when cairo fails or the
// print module cannot be loaded; PDF is then empty.
bool RenderPdf(const std::vector<Page>& pages, Paper paper, std::string& pdf);

// Lays out a printer's byte stream and writes it as a PDF on the system's
// paper to PATH, or to the first free STEM-N.pdf from number on: an existing
// file is never overwritten. written is the name taken, empty when the stream
// holds no page. False, with errno, when nothing could be written. The file
// is written whole under a temporary name and only then linked to its name;
// mode is taken as open(2) takes it (the umask applies).
bool WritePdfFile(std::string_view printed, const std::string& path, int& number, std::string& written, unsigned mode);

}  // namespace printer_port
