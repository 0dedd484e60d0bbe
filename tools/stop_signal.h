#pragma once

namespace tallowick::cli {

// SIGINT and SIGTERM ask a running command to finish cleanly: it stops at its
// next check and still prints its result.
void InstallStopHandlers();
bool StopRequested();

} // namespace tallowick::cli
