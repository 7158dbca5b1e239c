// A benchmark reaching into the tests: the checker must name it.
#include "tests/support/helper.h"
#include "replay/session.h"
