// Drives the real meter window the way a user does, for scripts/screenshot.sh:
// types the party names, locks them, picks the log, presses Start, lets the
// meter follow the log for a while, then saves a picture of the window.
//
//   tallowick_screenshot LOG PNG SECONDS [PARTY_NAME...]
#include "brindlecast_dlg.h"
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tallowick_screenshot LOG PNG SECONDS [PARTY_NAME...]\n");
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

    // What the display shows of the window, not a re-rendering of it.
    QPixmap picture = dlg.screen()->grabWindow(dlg.winId());
    if (picture.isNull())
        picture = dlg.grab();
    if (!picture.save(png)) {
        std::fprintf(stderr, "tallowick_screenshot: cannot write %s\n", qPrintable(png));
        return 1;
    }
    return 0;
}
