#include "log_file_dialog.h"

#include "log_file_choice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tallowick::ui {

namespace {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

} // namespace

QString InitialLogFolder(const QString& home) {
    if (const QString game = ToQString(kGameLogFolder); IsFolder(game))
        return game;
    if (const QString wine = home + ToQString(kGameLogFolderInWine); IsFolder(wine))
        return wine;
    return home;
}

// The shared filter in Qt's notation, "Description (p1 p2);;...". Patterns
// come in both cases, since the dialogs of some platforms match
// case-sensitively, and "*.*" is "*": a file needs no dot to be a file.
QString LogFileFilter() {
    QStringList entries;
    for (const FileFilterEntry& entry : FileFilterEntries(kLogFileFilter)) {
        QStringList patterns;
        for (const std::u16string& pattern : entry.patterns)
            patterns << (pattern == u"*.*" ? QStringLiteral("*") : ToQString(pattern));
        for (const QString& pattern : QStringList(patterns)) {
            for (const QString& other : {pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(other))
                    patterns << other;
        }
        entries << ToQString(entry.description).trimmed() + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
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
