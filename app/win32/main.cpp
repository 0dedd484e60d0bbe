#include "brindlecast_app.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    tallowick::ui::CBrindlecastApp theApp;
    theApp.InitInstance();
    return 0;
}
