// Drives the real meter window the way a user does, for scripts/screenshot.sh:
// types the party names, locks them, picks the log, presses Start, lets the
// meter follow the log for a while, then saves a picture of the window. With
// --history, it then opens the fight history from the window's menu command,
// selects the newest fight that has ended, and saves a picture of that too.
//
//   tallowick_screenshot [--history HISTORY_PNG] LOG PNG SECONDS [PARTY_NAME...]
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "resource_ids.h"
#include "window_probe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace tallowick::test;
using tallowick::ui::CBrindlecastDlg;

namespace {

// What the display shows of the window, not a re-rendering of it.
bool SavePicture(QWidget& window, const QString& png) {
    QPixmap picture = window.screen()->grabWindow(window.winId());
    if (picture.isNull())
        picture = window.grab();
    if (!picture.save(png)) {
        std::fprintf(stderr, "tallowick_screenshot: cannot write %s\n", qPrintable(png));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString historyPng;
    if (args.size() > 2 && args[1] == QStringLiteral("--history")) {
        historyPng = args[2];
        args.remove(1, 2);
    }
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tallowick_screenshot [--history HISTORY_PNG] LOG PNG SECONDS "
                             "[PARTY_NAME...]\n");
        return 2;
    }
    const QString log = args[1];
    const QString png = args[2];
    const int seconds = args[3].toInt();

    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    dlg.show();
    dlg.activateWindow();
    if (!QTest::qWaitForWindowExposed(&dlg))
        return 1;

    for (qsizetype member = 1; member <= 5 && member + 3 < args.size(); ++member) {
        auto* field = Find<QLineEdit>(dlg, qPrintable(QStringLiteral("IDC_PARTY%1").arg(member)));
        field->setFocus();
        TypeText(*field, args[member + 3]);
    }
    QTest::mouseClick(Find<QPushButton>(dlg, "IDC_PARTY_LOCK"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(dlg, "IDC_FIND_FILE"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(dlg, "IDC_START"), Qt::LeftButton);

    QTest::qWait(seconds * 1000);
    if (!SavePicture(dlg, png))
        return 1;
    if (historyPng.isEmpty())
        return 0;

    dlg.OnSysCommand(tallowick::ui::IDM_HISTORY);
    tallowick::ui::CHistoryDlg* history = dlg.History();
    if (history == nullptr || !QTest::qWaitForWindowExposed(history))
        return 1;
    auto* fights = Find<tallowick::ui::CReportList>(*history, "IDC_FIGHT_LIST");
    // The newest fight that has ended shows its final figures.
    if (fights->RowCount() > 1 && fights->Cell(0, 0).contains(QStringLiteral("진행 중"))) {
        fights->setFocus();
        QTest::keyClick(fights, Qt::Key_Down);
    }
    QTest::qWait(500);
    return SavePicture(*history, historyPng) ? 0 : 1;
}
