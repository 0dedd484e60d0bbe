// The open-file dialog: it opens where log_file_choice says, offers an
// existing file only and gives back the confirmed one or nothing.
#include "log_file_dialog.h"
#include "modal_watcher.h"
#include "window_test_main.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

using namespace tallowick::ui;
using tallowick::test::CModalWatcher;

// The single test runs twice, once per row of its data table. ShowLogFileDialog blocks until the
// dialog closes, so the dialog is inspected and answered from a callback meanwhile.
class TestLogFileDialog : public QObject {
    Q_OBJECT
private slots:
    void dialogGivesTheConfirmedFileOrNothing_data();
    void dialogGivesTheConfirmedFileOrNothing();
};

void TestLogFileDialog::dialogGivesTheConfirmedFileOrNothing_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestLogFileDialog::dialogGivesTheConfirmedFileOrNothing() {
    QFETCH(bool, confirm);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    // The file must exist on disk, as accept refuses a missing one in existing-file mode.
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString filters;
    // These start with values other than the expected ones, so the comparisons fail if the
    // callback never sees a file dialog.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QString folderShown;
    // The watcher has to be in place before the dialog opens; afterwards this function is stuck in
    // the call.
    CModalWatcher watcher([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr)
            return;
        mode = dialog->fileMode();
        acceptMode = dialog->acceptMode();
        folderShown = dialog->directory().absolutePath();
        filters = dialog->nameFilters().join(QStringLiteral(";;"));
        if (confirm) {
            dialog->selectFile(log);
            // The override is protected in QFileDialog but public in QDialog; the virtual call
            // still reaches it.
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
    QCOMPARE(filters, LogFileFilter());
    QCOMPARE(chosen.has_value(), confirm);
    // A cancelled dialog leaves the optional empty, and it must not be dereferenced then.
    if (confirm)
        QCOMPARE(*chosen, QDir::toNativeSeparators(log));
}

TALLOWICK_WINDOW_TEST(TestLogFileDialog, "log_file_dialog_test")
#include "log_file_dialog_test.moc"
