#include "system_dlls.h"

namespace tallowick::platform {

bool LoadDllsFromSystemFolderOnly() {
    // Also the default of every later LoadLibrary call that names no search flags.
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

HMODULE LoadSystemDll(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace tallowick::platform
