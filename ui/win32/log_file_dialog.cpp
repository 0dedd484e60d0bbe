#include "log_file_dialog.h"

#include "system_dlls.h"

#include <commdlg.h>

#include <vector>

namespace tallowick::ui {

namespace {

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ')
        text.remove_suffix(1);
    return text;
}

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

std::wstring NulSeparatedFilter(std::wstring_view filter) {
    std::wstring result;
    bool isPattern = false;
    while (!filter.empty()) {
        const std::size_t bar = filter.find(L'|');
        const std::wstring_view part = filter.substr(0, bar);
        if (part.empty())
            break; // "||": the end of the list
        result.append(isPattern ? TrimBlanks(part) : part);
        result.push_back(L'\0');
        isPattern = !isPattern;
        if (bar == std::wstring_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    result.push_back(L'\0');
    return result;
}

std::optional<std::wstring> ShowLogFileDialog(HWND owner) {
    const std::wstring filter = NulSeparatedFilter(kLogFileFilter);
    // Room for a long path; the dialog says so when a choice does not fit.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = kInitialLogFolder;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameFromSystem(&ofn))
        return std::nullopt;
    return std::wstring(file.data());
}

} // namespace tallowick::ui
