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

// Where the 8 by 11 inch line-printer grid goes on the paper: centred, and
// scaled down uniformly where the paper leaves less than MinimumMargin on a
// side, so that office printers print every column and line. 6 mm, and half a
// millimetre more for the font's box, which reaches a little past its line.
inline constexpr double MinimumMargin = 72.0 * 6.5 / 25.4;  // in points
struct GridPlacement {
  double left;  // the grid's top-left corner, in points from the paper's
  double top;
  double scale;  // 1 or less
};
GridPlacement PlaceGrid(Paper paper);

}  // namespace printer_port
