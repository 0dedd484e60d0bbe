#pragma once

namespace tallowick::cli {

// Asks a running command to finish cleanly: it stops at its next check and
// still prints its result. On POSIX systems SIGINT and SIGTERM ask it, and the
// signal also interrupts a call that blocks, instead of letting it resume. On
// Windows Ctrl-C, Ctrl-Break and closing the console window ask it.
void InstallStopHandlers();
bool StopRequested();

} // namespace tallowick::cli
