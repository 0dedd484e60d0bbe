#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Driving and reading the real Win32 meter window through messages, as
// another process or the user's input would.
namespace tallowick::test {

// Registers the common controls once, as the application does at start-up.
void InitCommonControlsOnce();

std::wstring ItemText(HWND dialog, int id);
std::wstring WindowText(HWND window);
std::vector<std::wstring> ListRows(HWND list);
// A list view's rows in report view, each as its cells joined by "|".
std::vector<std::wstring> ReportRows(HWND list);
// A list view's selected row, or -1.
int SelectedReportRow(HWND list);
// BM_CLICK on a button of `dialog`.
void Click(HWND dialog, int id);
// The window's constant alpha, or -1 when it is not a layered window with one.
int WindowAlpha(HWND window);
bool IsTopmost(HWND window);
// The pixels of the window's client area, or of all of it with its frame, as
// the screen shows them, top row first, each 0x00RRGGBB. They are copied at
// once: one GetPixel per pixel would ask the X server under Wine for each.
std::vector<std::uint32_t> ClientPixels(HWND window);
std::vector<std::uint32_t> WindowPixels(HWND window);
// Dispatches messages, the dialog's keys included, until `done` or `timeoutMs`.
bool PumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs);

// A window's class name, such as "Button" or "#32770".
inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& testCase) const {
        return testCase.param.name;
    }
};

inline std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

// Answers the dialogs that open while it lives (message boxes, the About
// box, the file dialog, a modal meter window): a thread timer, which every
// modal loop dispatches, hands each visible, enabled dialog (#32770) that is
// not in `ignore` to `answer`. `answer` returns true once it has closed it,
// false to be asked again at the next tick.
class CModalAnswerer {
  public:
    using Answer = std::function<bool(HWND dialog)>;
    explicit CModalAnswerer(Answer answer, std::set<HWND> ignore = {});
    ~CModalAnswerer();
    CModalAnswerer(const CModalAnswerer&) = delete;
    CModalAnswerer& operator=(const CModalAnswerer&) = delete;

    int Answered() const { return m_answered; }

  private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    HWND FindDialog() const;

    Answer m_answer;
    std::set<HWND> m_ignore;
    std::set<HWND> m_closed;
    UINT_PTR m_timer = 0;
    int m_answered = 0;
    bool m_busy = false;
};

} // namespace tallowick::test
