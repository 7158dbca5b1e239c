// The main menu, the removal menu below it, and the menu keys' roads.
#pragma once

namespace shell {

void MainMenuScreen();
// Runs until the key E.
void MainMenu();
void RemovalMenu();

}  // namespace shell
