#pragma once

#include "dialog_template.h"

namespace tallowick::ui {

// IDD_METER: the meter window's caption, font, size and controls.
const DialogTemplate& MeterTemplate();

} // namespace tallowick::ui
