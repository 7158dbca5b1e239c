// Composing a client's report from the eight fragment files chosen by the
// owner's and the client's profile codes, re-broken to 66 columns.
#pragma once
#include <string_view>

#include "report/report_state.h"

namespace report {

void ComposeReport(int recordNumber);

}  // namespace report
