/*
 * Runs the modal open-file dialog and returns the confirmed path, converting between QString and
 * the UTF-16 text that the folder and filter helpers work in.
 */
#include "log_file_dialog.h"

#include "log_file_choice.h"
#include "qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tallowick::ui {

QString InitialLogFolder(const QString& home) {
    // The UTF-16 overload takes its folder check as a callback, answered here from the disk.
    return ToQString(InitialLogFolder(home.toStdU16String(), [](std::u16string_view path) {
        return QFileInfo(ToQString(path)).isDir();
    }));
}

QString LogFileFilter() { return ToQString(NameFilterList(kLogFileFilter)); }

std::optional<QString> ShowLogFileDialog(QWidget* owner) {
    QFileDialog dialog(owner, QString(), InitialLogFolder(QDir::homePath()), LogFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Cancelling and an empty selection both return nothing, so constFirst below has an element to
    // read.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace tallowick::ui
