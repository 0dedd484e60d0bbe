#include "report_save_dialog.h"

#include "system_dlls.h"

#include <commdlg.h>

#include <vector>

namespace tallowick::ui {

namespace {

// GetSaveFileNameW from the system's comdlg32, loaded at the first use as
// the open-file dialog's is (log_file_dialog.cpp): never imported. FALSE, as
// for a cancelled dialog, when the system has none.
BOOL GetSaveFileNameFromSystem(OPENFILENAMEW* ofn) {
    using GetSaveFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    static const GetSaveFileNameFn getSaveFileName = [] {
        const HMODULE comdlg32 = platform::LoadSystemDll(L"comdlg32.dll");
        const FARPROC proc = comdlg32 ? GetProcAddress(comdlg32, "GetSaveFileNameW") : nullptr;
        return reinterpret_cast<GetSaveFileNameFn>(reinterpret_cast<void (*)()>(proc));
    }();
    return getSaveFileName != nullptr && getSaveFileName(ofn);
}

} // namespace

std::optional<std::wstring> ShowReportSaveDialog(HWND owner, const std::wstring& suggestedName) {
    static constexpr wchar_t kFilter[] = L"HTML 문서 (*.html)\0*.html;*.htm\0모든 파일 (*.*)\0*.*\0";
    // Room for a long path; the dialog says so when a choice does not fit.
    std::vector<wchar_t> file(32768, L'\0');
    suggestedName.copy(file.data(), file.size() - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = L"html";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_EXPLORER |
                OFN_ENABLESIZING;
    if (!GetSaveFileNameFromSystem(&ofn))
        return std::nullopt;
    return std::wstring(file.data());
}

} // namespace tallowick::ui
