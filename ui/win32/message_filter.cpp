/*
 * Keeps one message hook alive per thread while that thread has filters: the first constructor
 * installs it and the last destructor removes it. The hook offers each dialog message to the
 * filters in order of construction, and the first to return true ends the search.
 */
#include "message_filter.h"

#include <algorithm>
#include <vector>

namespace tallowick::ui {

namespace {

// One hook per thread serves every filter of that thread.
thread_local std::vector<CDialogMessageFilter*> t_filters;
thread_local HHOOK t_hook = nullptr;
thread_local bool t_filtering = false;

} // namespace

CDialogMessageFilter::CDialogMessageFilter(Filter filter) : m_filter(std::move(filter)) {
    if (t_filters.empty())
        t_hook = SetWindowsHookExW(WH_MSGFILTER, HookProc, nullptr, GetCurrentThreadId());
    t_filters.push_back(this);
}

CDialogMessageFilter::~CDialogMessageFilter() {
    // The list is thread-local, so a filter has to be destroyed on the thread that made it.
    t_filters.erase(std::remove(t_filters.begin(), t_filters.end(), this), t_filters.end());
    if (t_filters.empty() && t_hook != nullptr) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
}

LRESULT CALLBACK CDialogMessageFilter::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && !t_filtering) {
        auto& msg = *reinterpret_cast<MSG*>(lParam);
        t_filtering = true;
        bool handled = false;
        // A filter may end its own window, and with it its filter.
        const std::vector<CDialogMessageFilter*> filters = t_filters;
        for (CDialogMessageFilter* filter : filters) {
            // The copy keeps the loop valid while the list changes; this lookup skips a filter
            // that an earlier one destroyed, before its pointer is used.
            if (std::find(t_filters.begin(), t_filters.end(), filter) != t_filters.end() &&
                filter->m_filter(msg)) {
                handled = true;
                break;
            }
        }
        t_filtering = false;
        if (handled)
            return TRUE;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace tallowick::ui
