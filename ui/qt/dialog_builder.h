#pragma once

#include "dialog_template.h"

class QWidget;

namespace tallowick::ui {

// Controls carry their id as this property and their id's name as objectName.
inline constexpr const char* kControlIdProperty = "controlId";

// Gives `dialog` the template's caption, font and client size, and creates its
// controls as children in template order, which is also the Tab order. The
// controls are placed absolutely: resizing the dialog moves none of them.
void CreateFromTemplate(QWidget& dialog, const DialogTemplate& dlgTemplate);

// The child control with id `id`, or nullptr.
QWidget* GetDlgItem(const QWidget& dialog, int id);

} // namespace tallowick::ui
