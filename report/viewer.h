// The report viewer ("Client Reporter Section").
#pragma once

namespace report {

void ViewReport(int recordNumber);

}  // namespace report
