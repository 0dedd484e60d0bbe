#pragma once

namespace tallowick::cli {

// SIGINT and SIGTERM ask a running command to finish cleanly: it stops at its
// next check and still prints its result. On POSIX systems the signal also
// interrupts a call that blocks, instead of letting it resume.
void InstallStopHandlers();
bool StopRequested();

} // namespace tallowick::cli
