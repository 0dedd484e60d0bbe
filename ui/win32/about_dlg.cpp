/*
 * Runs a modal box from a template built in memory; DoModal returns the id of the button that
 * ended it.
 */
#include "about_dlg.h"

#include "about_template.h"
#include "dialog_template_builder.h"
#include "window_placement.h"

namespace tallowick::ui {

INT_PTR CAboutDlg::DoModal() {
    // Built at the first call and kept, so later openings reuse the same bytes.
    static const CDialogTemplateBytes kTemplate(AboutTemplate());
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), kTemplate.Get(), m_owner, DialogProc,
                                   0);
}

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CentreOverOwner(dialog);
        return TRUE; // the focus goes to OK, the first tab stop
    case WM_COMMAND:
        // The dialog manager sends Escape and the close box as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace tallowick::ui
