#include "log_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tallowick::ui {

namespace {

const QString kGameFolder = QStringLiteral("C:\\Program Files (x86)\\PlayNC\\AION_KOR\\");
const QString kGameFolderInWine =
    QStringLiteral("/.wine/drive_c/Program Files (x86)/PlayNC/AION_KOR/");

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

} // namespace

QString InitialLogFolder(const QString& home) {
    if (IsFolder(kGameFolder))
        return kGameFolder;
    if (const QString wine = home + kGameFolderInWine; IsFolder(wine))
        return wine;
    return home;
}

QString LogFileFilter() {
    // Patterns in both cases: the dialogs of some platforms match case-sensitively.
    return QStringLiteral("Log Files(*.LOG, *.txt) (*.LOG *.TXT *.log *.txt);;"
                          "All Files(*.*) (*)");
}

std::optional<QString> ShowLogFileDialog(QWidget* owner) {
    QFileDialog dialog(owner, QString(), InitialLogFolder(QDir::homePath()), LogFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace tallowick::ui
