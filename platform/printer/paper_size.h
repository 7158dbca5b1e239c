// The paper the user prints on: US Letter or A4, as the system is set up.
#pragma once
#include <string>

namespace printer_port {

enum class Paper { Letter, A4 };

// PAPERSIZE first, then the paper of the locale (LC_ALL, LC_PAPER, LANG) when
// one other than C or POSIX is set, then the system's paper file; Letter when
// none of them says.
Paper PaperFromEnvironment(const std::string& paperFile = "/etc/papersize");

// Width and height in PostScript points.
double PaperWidth(Paper paper);
double PaperHeight(Paper paper);

}  // namespace printer_port
