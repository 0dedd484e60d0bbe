#include "brindlecast_app.h"
#include "system_dlls.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything can load a DLL: a planted copy beside the program must never run.
    tallowick::platform::LoadDllsFromSystemFolderOnly();
    tallowick::ui::CBrindlecastApp theApp;
    theApp.InitInstance();
    return 0;
}
