#pragma once

#include "dialog_units.h"

#include <span>

class QWidget;

namespace tallowick::ui {

// The kinds of control the templates hold.
enum class ControlKind {
    PushButton,
    DefPushButton, // the dialog's default button: Enter presses it while it is enabled
    Edit,          // single line, scrolling horizontally as the text grows
    ListBox,       // CListBox
    Trackbar,      // horizontal QSlider
    Static,        // plain text, wrapped at the control's width
    Icon,          // the application icon, IDR_MAINFRAME
};

// Style bits, after the window styles they stand for.
enum ControlStyle : unsigned {
    kNoStyle = 0,
    kTabStop = 1u << 0,   // WS_TABSTOP: reached with the Tab key
    kDisabled = 1u << 1,  // WS_DISABLED
    kReadOnly = 1u << 2,  // ES_READONLY
    kCentred = 1u << 3,   // SS_CENTER
    kBothTicks = 1u << 4, // TBS_AUTOTICKS | TBS_BOTH
};

struct ControlTemplate {
    int id;             // IDC_STATIC for a text no code addresses
    const char* name;   // objectName, the id's name
    ControlKind kind;
    unsigned styles;    // ControlStyle bits
    const char16_t* text;
    DlgRect rect;
};

struct DialogTemplate {
    const char16_t* caption;
    int cx;             // client size in dialog units
    int cy;
    const char16_t* fontFace;
    int pointSize;
    std::span<const ControlTemplate> controls;
};

// Gives `dialog` the template's caption, font and client size, and creates its
// controls as children in template order, which is also the Tab order. The
// controls are placed absolutely: resizing the dialog moves none of them.
void CreateFromTemplate(QWidget& dialog, const DialogTemplate& dlgTemplate);

// The child control with id `id`, or nullptr.
QWidget* GetDlgItem(const QWidget& dialog, int id);

} // namespace tallowick::ui
