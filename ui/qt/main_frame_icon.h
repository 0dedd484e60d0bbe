#pragma once

#include <QIcon>

namespace tallowick::ui {

// IDR_MAINFRAME, the application's icon, in all of its sizes.
QIcon LoadMainFrameIcon();

} // namespace tallowick::ui
