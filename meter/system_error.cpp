/*
 * Gives the text of the operating system's last error for use inside a message: strerror of errno,
 * or FormatMessageA's text for a Windows error code.
 */
#include "system_error.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace tallowick {

#ifdef _WIN32

std::string SystemErrorText(unsigned long error) {
    char* text = nullptr;
    // The system allocates the buffer itself and stores its address in text, hence the cast;
    // LocalFree gives it back once the string holds a copy.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string LastSystemErrorText() { return SystemErrorText(GetLastError()); }

#else

std::string LastSystemErrorText() { return std::strerror(errno); }

#endif

} // namespace tallowick
