#pragma once

#include <QString>

#include <string_view>

namespace tallowick::ui {

// The window's UTF-16 text as Qt's: a plain copy, no decoding (a leading
// byte order mark stays text), and no spare capacity kept for each of many
// log rows. Back the other way is QString::toStdU16String.
inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace tallowick::ui
