#pragma once

#include <windows.h>

#include <functional>

namespace tallowick::ui {

// A look at each message before a dialog's keyboard handling takes it. The
// modal loop of DialogBox translates no accelerators and knows only its own
// dialog: it hands every message to IsDialogMessage, which first offers it
// to the thread's WH_MSGFILTER hooks as MSGF_DIALOGBOX. While an object of
// this class lives, its filter sees each such message on the thread that
// made it; when the filter returns true the message counts as handled and
// goes no further. The filter may call IsDialogMessage itself: messages of
// that nested call pass it by.
class CDialogMessageFilter {
  public:
    using Filter = std::function<bool(MSG& msg)>;

    explicit CDialogMessageFilter(Filter filter);
    ~CDialogMessageFilter();
    CDialogMessageFilter(const CDialogMessageFilter&) = delete;
    CDialogMessageFilter& operator=(const CDialogMessageFilter&) = delete;

  private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);

    Filter m_filter;
};

} // namespace tallowick::ui
