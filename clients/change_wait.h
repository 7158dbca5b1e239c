// Taking "Pimo.Dat" for one change while another program may be changing it:
// the wait behind the screen's "Please Wait...", and after the wait's bound
// the question whether to try again.
#pragma once
#include "platform/file_change.h"

namespace clients {

// True with the change lock held. False when the user gave up: the notice
// has been shown and acknowledged, and nothing was changed. Without
// mayGiveUp (no owner stored yet) the only answer is to try again.
bool TakeClientFile(files::ChangeLock& lock, bool mayGiveUp);

}  // namespace clients
