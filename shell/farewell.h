// The last screen before PIMO ends.
#pragma once

namespace shell {

void FarewellScreen();

}  // namespace shell
