#include "brindlecast_app.h"

#include "atomic_file.h"
#include "brindlecast_dlg.h"
#include "settings_location.h"
#include "settings_store.h"
#include "system_dlls.h"

#include <commctrl.h>

#include <optional>
#include <string>

namespace tallowick::ui {

namespace {

// Registers the common control classes from the system's comctl32, loaded
// here rather than imported: the loader would resolve an import of it (it is
// no KnownDLL) in the program's folder first. The module stays loaded for the
// classes it registered.
void InitCommonControlsFromSystem() {
    using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const HMODULE comctl32 = platform::LoadSystemDll(L"comctl32.dll");
    const FARPROC proc = comctl32 ? GetProcAddress(comctl32, "InitCommonControlsEx") : nullptr;
    if (proc == nullptr)
        return;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    reinterpret_cast<InitCommonControlsExFn>(reinterpret_cast<void (*)()>(proc))(&controls);
}

// The folder of tallowick.exe, where a portable copy keeps its settings.
std::filesystem::path ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return std::filesystem::path(path).parent_path();
}

} // namespace

bool CBrindlecastApp::InitInstance() {
    // The opacity slider is a trackbar, a common control.
    InitCommonControlsFromSystem();

    std::optional<CSettingsFile> settings;
    if (const auto path = SettingsFilePath(ProgramFolder()))
        settings.emplace(*path, WriteFileAtomically);
    CBrindlecastDlg dlg(settings ? &*settings : nullptr);
    dlg.DoModal(); // OK or Cancel: either way the application ends
    return false;
}

} // namespace tallowick::ui
