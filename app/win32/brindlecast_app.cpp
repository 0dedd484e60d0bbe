#include "brindlecast_app.h"

#include "brindlecast_dlg.h"

#include <commctrl.h>

namespace tallowick::ui {

bool CBrindlecastApp::InitInstance() {
    // The opacity slider is a trackbar, a common control.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CBrindlecastDlg dlg;
    dlg.DoModal(); // OK or Cancel: either way the application ends
    return false;
}

} // namespace tallowick::ui
