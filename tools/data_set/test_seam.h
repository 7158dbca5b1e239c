// The data set update's one opening for tests: the process kills itself at a
// chosen stop point, as a kill or a power cut could stop it anywhere. The
// launcher's helper never sets it.
#pragma once

namespace data_set::test_seam {

// Every write of a piece of a file, flush and rename of an update is a stop
// point. KillAtStop n (from 1) sends SIGKILL to the process at the n-th; 0 never.
extern int KillAtStop;
// How many stop points the last update passed.
extern int StopsPassed;

}  // namespace data_set::test_seam
