/*
 * Gathers one PNG resource per size, 16 to 256 pixels square, into a single QIcon.
 */
#include "main_frame_icon.h"

#include <QString>

namespace tallowick::ui {

QIcon LoadMainFrameIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/tallowick-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace tallowick::ui
