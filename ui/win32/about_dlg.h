#pragma once

#include <windows.h>

namespace tallowick::ui {

// The About box (IDD_ABOUTBOX): name, version, a line and a note; OK,
// Escape or the close box ends it. It opens centred over its owner.
class CAboutDlg {
  public:
    explicit CAboutDlg(HWND owner) : m_owner(owner) {}

    INT_PTR DoModal();

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_owner;
};

} // namespace tallowick::ui
