// A lower layer's own file may use its seam.
#include "low/test_seam.h"
