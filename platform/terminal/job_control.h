// Whether a stop (Ctrl-Z, SIGTSTP) can be undone by a job-control shell.
#pragma once

namespace terminal {

// True when the process group has a parent in another group of the same
// session: a shell with job control that can continue it with fg. False for a
// tmux pane command or a program under setsid, whose stop the kernel drops.
// Async-signal-safe: plain system calls and /proc reads only.
bool ShellCanResume();

}  // namespace terminal
