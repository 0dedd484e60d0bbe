#pragma once

#include "dialog_template.h"

namespace tallowick::ui {

// IDD_ABOUTBOX: the About box's caption, font, size and controls.
const DialogTemplate& AboutTemplate();

} // namespace tallowick::ui
