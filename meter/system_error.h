#pragma once

#include <string>

namespace tallowick {

// The system's text for the last error of a file operation (errno, or on
// Windows GetLastError()), in English where the system has it, without a
// trailing full stop: "No space left on device", "Access is denied".
std::string LastSystemErrorText();

#ifdef _WIN32
// The same for a Win32 error code.
std::string SystemErrorText(unsigned long error);
#endif

} // namespace tallowick
