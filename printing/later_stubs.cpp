// Stand-ins until printing is built.
#include "printing/client_list.h"
#include "printing/report_printing.h"

namespace printing {
void PrintReport() {}
void PrintClientList() {}
}  // namespace printing
