// PIMO's spine: start-up checks, the first owner evaluation, the main menu
// until E, and the farewell screen.
#pragma once

namespace shell {

// True when "Pimo.Dat" held no complete record at start-up.
extern bool FirstRun;

// The whole program after the console has started; argc as main gets it (a
// parameter makes the start-up pause). Returns the exit code.
int RunPimo(int argc);

// Start-up steps, in the order RunPimo takes them.
void StartPause();
bool OpenClientFile();
// The evaluation road of the first start and of menu key 1: form,
// questionnaire, profile code, owner record.
void EvaluateOwner();

}  // namespace shell
