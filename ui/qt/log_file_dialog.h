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

// Where the dialog opens (log_file_choice.h), with `home` as the user's folder.
QString InitialLogFolder(const QString& home);

// The filter as Qt's name filters, in the order the dialog offers it.
QString LogFileFilter();

} // namespace tallowick::ui
