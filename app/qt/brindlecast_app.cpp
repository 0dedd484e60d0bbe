#include "brindlecast_app.h"

#include "brindlecast_dlg.h"
#include "main_frame_icon.h"

namespace tallowick::ui {

CBrindlecastApp::CBrindlecastApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tallowick"));
    setApplicationVersion(QStringLiteral("1.0.0.0"));
    setDesktopFileName(QStringLiteral("tallowick"));
    setWindowIcon(LoadMainFrameIcon());
}

bool CBrindlecastApp::InitInstance() {
    CBrindlecastDlg dlg;
    dlg.exec(); // OK or Cancel: either way the application ends
    return false;
}

} // namespace tallowick::ui
