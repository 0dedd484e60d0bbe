/*
 * Sets the application's identity, then runs the meter dialog modally, with a settings file if a
 * path for one is found.
 */
#include "brindlecast_app.h"

#include "atomic_file.h"
#include "brindlecast_dlg.h"
#include "main_frame_icon.h"
#include "settings_location.h"
#include "settings_store.h"
#include "tallowick_version.h"

#include <QFile>

#include <optional>

namespace tallowick::ui {

CBrindlecastApp::CBrindlecastApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tallowick"));
    setApplicationVersion(QStringLiteral(TALLOWICK_VERSION_FULL));
    setDesktopFileName(QStringLiteral("tallowick"));
    setWindowIcon(LoadMainFrameIcon());
}

bool CBrindlecastApp::InitInstance() {
    // Stays empty without a settings path, and the dialog then gets null; declared before dlg, so
    // it is destroyed after it.
    std::optional<CSettingsFile> settings;
    // encodeName keeps the folder in the file system's own byte encoding.
    const QByteArray folder = QFile::encodeName(applicationDirPath());
    if (const auto path = SettingsFilePath(std::filesystem::path(folder.toStdString())))
        settings.emplace(*path, WriteFileAtomically);
    CBrindlecastDlg dlg(nullptr, settings ? &*settings : nullptr);
    dlg.exec(); // OK or Cancel: either way the application ends
    return false;
}

} // namespace tallowick::ui
