#pragma once

namespace tallowick::cli {

// Reads the companion's command line, given in UTF-8 on every platform, and
// runs the command it names; gives the process exit status.
int RunCommandLine(int argc, char** argv);

} // namespace tallowick::cli
