// Ctrl-C and SIGTERM as a request to stop: every front end's loop asks StopRequested() once a
// frame and ends the way a quit does (progress saved), rather than dying mid-write or, as a
// hidden-window run would, ignoring the signal.
#pragma once

namespace engine {

// Installs the handlers for SIGINT and SIGTERM (the process's first call wins; later calls do
// nothing). A second signal after the first ends the process at once.
void InstallStopHandlers();
bool StopRequested();
// The signal that asked to stop, or 0.
int StopSignal();
// The exit status of a process stopped by a signal: 128 + its number (130 for Ctrl-C).
inline int StopExitStatus() { return 128 + StopSignal(); }

}  // namespace engine
