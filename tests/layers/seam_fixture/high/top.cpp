// A higher layer reaching into the seam: the checker must name it.
#include "low/test_seam.h"
