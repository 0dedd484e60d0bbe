#include "log_file_dialog.h"

#include "system_dlls.h"

#include <commdlg.h>

#include <vector>

namespace tallowick::ui {

namespace {

// GetOpenFileNameW from the system's comdlg32, loaded at the first use rather
// than imported: an import is resolved before the program can restrict the
// DLL search to the system folder, and comdlg32 brings the shell's DLLs with
// it. FALSE, as for a cancelled dialog, when the system has none.
BOOL GetOpenFileNameFromSystem(OPENFILENAMEW* ofn) {
    using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    static const GetOpenFileNameFn getOpenFileName = [] {
        const HMODULE comdlg32 = platform::LoadSystemDll(L"comdlg32.dll");
        const FARPROC proc = comdlg32 ? GetProcAddress(comdlg32, "GetOpenFileNameW") : nullptr;
        return reinterpret_cast<GetOpenFileNameFn>(reinterpret_cast<void (*)()>(proc));
    }();
    return getOpenFileName != nullptr && getOpenFileName(ofn);
}

} // namespace

std::optional<std::wstring> ShowLogFileDialog(HWND owner) {
    const std::u16string nulSeparated = NulSeparatedFilter(kLogFileFilter);
    const std::wstring filter(nulSeparated.begin(), nulSeparated.end());
    // Room for a long path; the dialog says so when a choice does not fit.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    const std::wstring folder(kGameLogFolder.begin(), kGameLogFolder.end());
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameFromSystem(&ofn))
        return std::nullopt;
    return std::wstring(file.data());
}

} // namespace tallowick::ui
