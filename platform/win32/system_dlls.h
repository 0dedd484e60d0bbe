#pragma once

#include <windows.h>

namespace tallowick::platform {

// Makes the process load DLLs from the Windows system folder only. The folder
// that holds the program (often a downloads folder) and the current folder are
// never searched again, neither by the program nor by the system's own code
// on its behalf (the open-file dialog, the shell). Call it first thing in the
// entry point, before anything that might load a DLL. Returns false when the
// system refused, which leaves the default search order in force.
bool LoadDllsFromSystemFolderOnly();

// Loads a DLL of the Windows system folder by file name, never from anywhere
// else; the application manifest's side-by-side redirection still applies (for
// comctl32, version 6). Null when it is not there. The module stays loaded.
HMODULE LoadSystemDll(const wchar_t* name);

} // namespace tallowick::platform
