#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tallowick::ui {

// Asks the user for a chat log to follow: the confirmed file's full path, or
// nothing when the user cancelled. The window calls it through this type so
// that tests can answer in the dialog's place.
using LogFileDialog = std::function<std::optional<QString>(QWidget* owner)>;

// The open-file dialog: an existing file only, log and text files or all files.
std::optional<QString> ShowLogFileDialog(QWidget* owner);

// Where the dialog opens: the game's folder where it is installed, otherwise
// the same folder inside the default Wine prefix under `home`, otherwise `home`.
QString InitialLogFolder(const QString& home);

// The filter, in the order the dialog offers it.
QString LogFileFilter();

} // namespace tallowick::ui
