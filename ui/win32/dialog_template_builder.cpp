/*
 * Turns a DialogTemplate description into the binary DLGTEMPLATEEX that the dialog manager reads,
 * then finishes on the live dialog what a template cannot carry: the columns of list views. The
 * constructor writes the header and then the controls in turn, through small helpers that append
 * to one vector of WORDs, so the order of the Append calls is itself the binary layout. The style
 * functions and ControlClass translate the description's enums and bits into Win32 values for it.
 * AddReportColumns has to run after the controls exist, since it sends messages to them and
 * converts widths with the dialog's font.
 */
#include "dialog_template_builder.h"

#include "fight_chart_window.h"
#include "resource_ids.h"

#include <commctrl.h>

namespace tallowick::ui {

namespace {

// Where a template expects a string, a first word of 0xFFFF says that a one-word ordinal follows
// instead.
constexpr WORD kOrdinalMarker = 0xFFFF;

} // namespace

DWORD DialogStyle(const DialogTemplate& dialog) {
    // DS_SETFONT has to stay in every frame's style: the constructor writes the font fields
    // unconditionally, and without the flag the dialog manager would read them as the first
    // control.
    const DWORD common = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    switch (dialog.frame) {
    case DialogFrame::MainWindow:
        // WS_VISIBLE shows the window as soon as it is created; a Modeless frame lacks it and
        // stays hidden until something shows it.
        return common | WS_VISIBLE | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    case DialogFrame::Modal:
        return common | DS_MODALFRAME | DS_FIXEDSYS;
    case DialogFrame::Modeless:
        return common | DS_MODALFRAME;
    }
    return common;
}

DWORD DialogExStyle(const DialogTemplate& dialog) {
    return dialog.frame == DialogFrame::MainWindow ? WS_EX_APPWINDOW : 0;
}

const wchar_t* ControlClass(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return WC_BUTTONW;
    case ControlKind::Edit:
        return WC_EDITW;
    case ControlKind::ListBox:
        return WC_LISTBOXW;
    case ControlKind::Trackbar:
        return TRACKBAR_CLASSW;
    case ControlKind::Static:
    case ControlKind::Icon:
        return WC_STATICW;
    case ControlKind::ReportList:
        return WC_LISTVIEWW;
    case ControlKind::Chart:
        return kFightChartClass; // registered by the window that shows it
    }
    return WC_STATICW;
}

DWORD ControlStyle(const ControlTemplate& control) {
    const unsigned bits = control.styles;
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (bits & kTabStop)
        style |= WS_TABSTOP;
    if (bits & kDisabled)
        style |= WS_DISABLED;
    if (bits & kGroup)
        style |= WS_GROUP;
    switch (control.kind) {
    case ControlKind::PushButton:
        style |= BS_PUSHBUTTON;
        break;
    case ControlKind::DefPushButton:
        style |= BS_DEFPUSHBUTTON;
        break;
    case ControlKind::Edit:
        style |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER;
        if (bits & kReadOnly)
            style |= ES_READONLY;
        break;
    case ControlKind::ListBox:
        // No LBS_SORT: rows stay where they are added, which the readout rows rely on.
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
        break;
    case ControlKind::ReportList:
        // Clickable column titles: the program sorts the rows itself.
        style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER;
        break;
    case ControlKind::Trackbar:
        style |= TBS_HORZ;
        if (bits & kBothTicks)
            style |= TBS_AUTOTICKS | TBS_BOTH;
        break;
    case ControlKind::Static:
        style |= (bits & kCentred) ? SS_CENTER : SS_LEFT;
        // Without SS_NOPREFIX an ampersand in the text would vanish and underline the character
        // after it.
        if (bits & kNoPrefix)
            style |= SS_NOPREFIX;
        break;
    case ControlKind::Icon:
        style |= SS_ICON;
        break;
    case ControlKind::Chart:
        break; // paints itself, takes no focus
    }
    return style;
}

// The leftmost column of a list view is always left-aligned: a column put
// in front first, and deleted once the template's columns follow it, lets
// the first of these take its own alignment.
void AddReportColumns(HWND dialog, const DialogTemplate& dlgTemplate) {
    for (const ControlTemplate& control : dlgTemplate.controls) {
        if (control.kind != ControlKind::ReportList)
            continue;
        const HWND list = GetDlgItem(dialog, control.id);
        if (list == nullptr)
            continue;
        // The bit is passed as the mask as well as the value, so other extended styles of the list
        // stay as they are.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     LVS_EX_FULLROWSELECT);
        LVCOLUMNW placeholder{};
        placeholder.mask = LVCF_WIDTH;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&placeholder));
        // The placeholder holds index 0, so the template's columns go in from 1. Three of them sit
        // at 1, 2 and 3, and the deletion below moves them to 0, 1 and 2, their places in the
        // template.
        int index = 1;
        for (const ReportColumn& column : control.columns) {
            RECT width{0, 0, column.cx, 0};
            // Converts dialog units to pixels in place, by the dialog's font: a width of 60 units
            // with an average character 8 pixels wide becomes 60 * 8 / 4 = 120.
            MapDialogRect(dialog, &width);
            LVCOLUMNW added{};
            added.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            added.fmt = column.align == ColumnAlign::Right ? LVCFMT_RIGHT : LVCFMT_LEFT;
            added.cx = width.right;
            // wchar_t is 16 bits on Windows, so the title can be passed as it is; the field is
            // non-const only because the same structure also serves to read text back.
            added.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(column.title));
            SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&added));
            ++index;
        }
        SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
        // The first column's title takes the column's alignment too.
        const auto titles = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        if (titles != nullptr && !control.columns.empty()) {
            HDITEMW title{};
            title.mask = HDI_FORMAT;
            SendMessageW(titles, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&title));
            // The old alignment is cleared first because HDF_LEFT is zero: OR alone could not turn
            // a right-aligned title into a left-aligned one. Reading the format before writing it
            // keeps the other flags.
            title.fmt = (title.fmt & ~HDF_JUSTIFYMASK) |
                        (control.columns.front().align == ColumnAlign::Right ? HDF_RIGHT : HDF_LEFT);
            SendMessageW(titles, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&title));
        }
    }
}

CDialogTemplateBytes::CDialogTemplateBytes(const DialogTemplate& dialog) {
    // DLGTEMPLATEEX header.
    AppendWord(1);      // dlgVer
    AppendWord(0xFFFF); // signature
    AppendDword(0);     // helpID
    AppendDword(DialogExStyle(dialog));
    AppendDword(DialogStyle(dialog));
    // The dialog manager reads exactly this many items, so it must match the number of
    // AppendControl calls in the loop below.
    AppendWord(static_cast<WORD>(dialog.controls.size()));
    AppendWord(0); // x: the template gives no position
    AppendWord(0); // y
    AppendWord(static_cast<WORD>(dialog.cx));
    AppendWord(static_cast<WORD>(dialog.cy));
    AppendWord(0); // no menu
    AppendWord(0); // the dialog class
    AppendText(dialog.caption);
    // DS_SETFONT: point size, weight, italic and character set, typeface.
    AppendWord(static_cast<WORD>(dialog.pointSize));
    AppendWord(static_cast<WORD>(dialog.fontWeight));
    // The two byte-sized fields share one word: a character set of 129 becomes 0x8100, stored as
    // the bytes 00 and 81.
    AppendWord(static_cast<WORD>(dialog.charset << 8)); // italic 0 in the low byte
    AppendText(dialog.fontFace);

    for (const ControlTemplate& control : dialog.controls)
        AppendControl(control);
}

void CDialogTemplateBytes::AppendControl(const ControlTemplate& control) {
    // Each item must start on a DWORD boundary, but the strings before it can end on any word.
    // Padding here, rather than after an item, also covers the first control, which follows the
    // header's typeface.
    AlignToDword();
    AppendDword(0); // helpID
    AppendDword(0); // exStyle
    AppendDword(ControlStyle(control));
    AppendWord(static_cast<WORD>(control.rect.x));
    AppendWord(static_cast<WORD>(control.rect.y));
    AppendWord(static_cast<WORD>(control.rect.cx));
    AppendWord(static_cast<WORD>(control.rect.cy));
    AppendDword(static_cast<DWORD>(control.id)); // IDC_STATIC is 0xFFFFFFFF
    AppendText(reinterpret_cast<const char16_t*>(ControlClass(control.kind)));
    if (control.kind == ControlKind::Icon) {
        // A static with SS_ICON takes its title as the icon to load, so the resource's ordinal
        // replaces the text.
        AppendWord(kOrdinalMarker);
        AppendWord(static_cast<WORD>(IDR_MAINFRAME));
    } else {
        AppendText(control.text);
    }
    AppendWord(0); // no creation data
}

void CDialogTemplateBytes::AppendWord(WORD value) {
    m_words.push_back(value);
}

void CDialogTemplateBytes::AppendDword(DWORD value) {
    // Low word first, so that the pair reads back as one little-endian DWORD: 0x12345678 is
    // appended as 0x5678, then 0x1234.
    AppendWord(LOWORD(value));
    AppendWord(HIWORD(value));
}

// Copies up to the terminator and then writes one, so `text` must not be null. An empty string
// leaves a single zero word, which the template format reads as no text.
void CDialogTemplateBytes::AppendText(const char16_t* text) {
    for (const char16_t* unit = text; *unit != u'\0'; ++unit)
        AppendWord(static_cast<WORD>(*unit));
    AppendWord(0);
}

void CDialogTemplateBytes::AlignToDword() {
    // Two words make a DWORD, so an odd count means the next offset is misaligned: 33 words (66
    // bytes) get one zero word and end at 68 bytes.
    if (m_words.size() % 2 != 0)
        AppendWord(0);
}

} // namespace tallowick::ui
