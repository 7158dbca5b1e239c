// The tests may use what both share.
#include "replay/session.h"
