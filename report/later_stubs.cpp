// Stand-ins until report composition and the viewer are built.
#include "report/composition.h"
#include "report/viewer.h"

namespace report {
void ComposeReport(int) {}
void ViewReport(int) {}
}  // namespace report
