// Printing the client list in two columns, 50 clients a page.
#pragma once

namespace printing {

void PrintClientList();

}  // namespace printing
