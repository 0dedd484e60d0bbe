#pragma once

#include <span>

// Dialog templates as plain data, in dialog units: what every window toolkit
// builds its dialogs from. One horizontal dialog unit is a quarter of the
// template font's average character width, one vertical unit an eighth of
// its height.
namespace tallowick::ui {

// A rectangle of a dialog template, in dialog units.
struct DlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// The kinds of control the templates hold.
enum class ControlKind {
    PushButton,
    DefPushButton, // the dialog's default button: Enter presses it while it is enabled
    Edit,          // single line, scrolling horizontally as the text grows
    ListBox,       // unsorted, no integral height, vertical scroll bar, notify
    Trackbar,      // horizontal
    Static,        // plain text, wrapped at the control's width
    Icon,          // the application icon, IDR_MAINFRAME
    // Rows of cells under a header of column titles, one row selected at a
    // time; a click on a column's title asks the program to sort by it.
    // Every cell keeps its text, which is what assistive technology reads.
    ReportList,
    // A picture the program paints: the selected fight's DPS over time. Its
    // text is what assistive technology reads of it.
    Chart,
};

// How a column's texts sit in their cells.
enum class ColumnAlign {
    Left,
    Right, // figures: their last digits line up
};

// A column of a ReportList.
struct ReportColumn {
    const char16_t* title;
    int cx; // width in horizontal dialog units
    ColumnAlign align;
    // The column's cells are drawn over a bar of their row's share (0 to 1)
    // of the cell's width; the text stays what is read.
    bool shareBar = false;
};

// Style bits, after the window styles they stand for.
enum ControlStyle : unsigned {
    kNoStyle = 0,
    kTabStop = 1u << 0,   // WS_TABSTOP: reached with the Tab key
    kDisabled = 1u << 1,  // WS_DISABLED
    kReadOnly = 1u << 2,  // ES_READONLY
    kCentred = 1u << 3,   // SS_CENTER
    kBothTicks = 1u << 4, // TBS_AUTOTICKS | TBS_BOTH
    kGroup = 1u << 5,     // WS_GROUP
    kNoPrefix = 1u << 6,  // SS_NOPREFIX: an ampersand is shown as it is
};

struct ControlTemplate {
    int id;           // IDC_STATIC for a text no code addresses
    const char* name; // the id's name
    ControlKind kind;
    unsigned styles; // ControlStyle bits
    const char16_t* text;
    DlgRect rect;
    std::span<const ReportColumn> columns = {}; // a ReportList's, left to right
};

// How the dialog's frame behaves.
enum class DialogFrame {
    // Caption, system menu, sizing frame, minimise and maximise boxes, and a
    // taskbar button of its own.
    MainWindow,
    // Caption and system menu with a close box; no sizing.
    Modal,
    // The same frame as Modal for a window that runs beside its owner: no
    // sizing, no taskbar button of its own, and hidden until the program
    // shows it.
    Modeless,
};

struct DialogTemplate {
    const char16_t* caption;
    int cx; // client size in dialog units
    int cy;
    DialogFrame frame;
    const char16_t* fontFace;
    int pointSize;
    int fontWeight; // 0: the face's default, 400: normal
    int charset;    // 129: Hangul, 1: the default
    std::span<const ControlTemplate> controls;
};

} // namespace tallowick::ui
