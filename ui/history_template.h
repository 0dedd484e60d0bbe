#pragma once

#include "dialog_template.h"

namespace tallowick::ui {

// IDD_HISTORY: the fight history window's caption, font, size and controls.
const DialogTemplate& HistoryTemplate();

} // namespace tallowick::ui
