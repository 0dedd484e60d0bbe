#include "brindlecast_app.h"

#include "brindlecast_dlg.h"
#include "main_frame_icon.h"
#include "tallowick_version.h"

namespace tallowick::ui {

CBrindlecastApp::CBrindlecastApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tallowick"));
    setApplicationVersion(QStringLiteral(TALLOWICK_VERSION_FULL));
    setDesktopFileName(QStringLiteral("tallowick"));
    setWindowIcon(LoadMainFrameIcon());
}

bool CBrindlecastApp::InitInstance() {
    CBrindlecastDlg dlg;
    dlg.exec(); // OK or Cancel: either way the application ends
    return false;
}

} // namespace tallowick::ui
