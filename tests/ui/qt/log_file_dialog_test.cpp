// The open-file dialog: where it opens, what it offers, what it gives back.
#include "log_file_dialog.h"
#include "modal_watcher.h"
#include "window_test_main.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tallowick::ui;
using tallowick::test::CModalWatcher;

namespace {

const QString kGameFolderInWine = QStringLiteral(".wine/drive_c/Program Files (x86)/PlayNC/AION_KOR");

// The patterns of a filter entry "Description (p1 p2)".
QStringList Patterns(const QString& entry) {
    const qsizetype open = entry.lastIndexOf('(');
    return entry.mid(open + 1, entry.size() - open - 2).split(' ', Qt::SkipEmptyParts);
}

bool Matches(const QStringList& patterns, const QString& fileName) {
    for (const QString& pattern : patterns) {
        const auto expression = QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive);
        if (expression.match(fileName).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class TestLogFileDialog : public QObject {
    Q_OBJECT
private slots:
    void initialFolder_data();
    void initialFolder();
    void filterOffersLogAndTextFilesThenAll_data();
    void filterOffersLogAndTextFilesThenAll();
    void dialogGivesTheConfirmedFileOrNothing_data();
    void dialogGivesTheConfirmedFileOrNothing();
};

void TestLogFileDialog::initialFolder_data() {
    QTest::addColumn<QStringList>("foldersInHome");
    QTest::addColumn<QString>("expected"); // relative to home
    QTest::newRow("no Wine prefix: home") << QStringList{} << QString();
    QTest::newRow("Wine prefix without the game: home") << QStringList{".wine/drive_c"} << QString();
    QTest::newRow("the game inside the default Wine prefix") << QStringList{kGameFolderInWine}
                                                             << kGameFolderInWine + '/';
}

void TestLogFileDialog::initialFolder() {
    QFETCH(QStringList, foldersInHome);
    QFETCH(QString, expected);
    QTemporaryDir home;
    for (const QString& folder : foldersInHome)
        QVERIFY(QDir(home.path()).mkpath(folder));
    QCOMPARE(QDir::cleanPath(InitialLogFolder(home.path())), QDir::cleanPath(home.filePath(expected)));
}

void TestLogFileDialog::filterOffersLogAndTextFilesThenAll_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("inLogFiles");
    QTest::newRow("Chat.log") << "Chat.log" << true;
    QTest::newRow("CHAT.LOG") << "CHAT.LOG" << true;
    QTest::newRow("notes.txt") << "notes.txt" << true;
    QTest::newRow("NOTES.TXT") << "NOTES.TXT" << true;
    QTest::newRow("Chat.log.bak") << "Chat.log.bak" << false;
    QTest::newRow("settings.ini") << "settings.ini" << false;
    QTest::newRow("no extension") << "Chat" << false;
}

void TestLogFileDialog::filterOffersLogAndTextFilesThenAll() {
    QFETCH(QString, fileName);
    QFETCH(bool, inLogFiles);
    const QStringList entries = LogFileFilter().split(QStringLiteral(";;"));
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].startsWith(QStringLiteral("Log Files(*.LOG, *.txt)")));
    QVERIFY(entries[1].startsWith(QStringLiteral("All Files(*.*)")));
    QCOMPARE(Matches(Patterns(entries[0]), fileName), inLogFiles);
    QVERIFY(Matches(Patterns(entries[1]), fileName));
}

void TestLogFileDialog::dialogGivesTheConfirmedFileOrNothing_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestLogFileDialog::dialogGivesTheConfirmedFileOrNothing() {
    QFETCH(bool, confirm);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QString folderShown;
    CModalWatcher watcher([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr)
            return;
        mode = dialog->fileMode();
        acceptMode = dialog->acceptMode();
        folderShown = dialog->directory().absolutePath();
        if (confirm) {
            dialog->selectFile(log);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the file
        } else {
            dialog->reject();
        }
    });

    const std::optional<QString> chosen = ShowLogFileDialog(nullptr);

    QCOMPARE(watcher.Answered(), 1);
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(QDir::cleanPath(folderShown), QDir::cleanPath(InitialLogFolder(QDir::homePath())));
    QCOMPARE(chosen.has_value(), confirm);
    if (confirm)
        QCOMPARE(*chosen, QDir::toNativeSeparators(log));
}

TALLOWICK_WINDOW_TEST(TestLogFileDialog, "log_file_dialog_test")
#include "log_file_dialog_test.moc"
