/*
 * Turns what Qt widgets hold or show into plain values a test can compare: strings joined per row,
 * an alpha, tenths of a second, an image. Other functions act on the program under test, through
 * clicks, committed text and lines added to a log. None keeps state between calls.
 */
#include "window_probe.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QScreen>
#include <QStringEncoder>
#include <QTest>

#include <cmath>

namespace tallowick::test {

QStringList Rows(const ui::CListBox& list) {
    QStringList rows;
    for (int row = 0; row < list.GetCount(); ++row)
        rows << list.GetText(row);
    return rows;
}

bool AppendLines(const QString& path, const QStringList& lines) {
    QStringEncoder cp949("CP949");
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += cp949.encode(line) + "\r\n";
    QFile file(path);
    // The encoder's error flag is tested first, so a line that sets it leaves the file unopened
    // and unchanged.
    return !cp949.hasError() && file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

QStringList Rows(const ui::CReportList& list) {
    QStringList rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells << list.Cell(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

int WindowAlpha(const QWidget& window) {
    // Rounds instead of truncating: an opacity of 0.5 gives 127.5 and so 128.
    return static_cast<int>(std::lround(window.windowOpacity() * 255.0));
}

void Click(const QWidget& dialog, const char* objectName) {
    QTest::mouseClick(Find<QPushButton>(dialog, objectName), Qt::LeftButton);
}

int Tenths(const QString& timeRow) {
    // Works on a copy, since remove() edits in place. Text that is no number gives 0.
    return qRound(QString(timeRow).remove(QStringLiteral("초")).toDouble() * 10);
}

void TypeText(QWidget& field, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(&field, &commit);
}

QImage OnScreen(const QWidget& widget) {
    // grabWindow takes offsets from the window's corner, so the widget's own origin is mapped
    // there first.
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace tallowick::test
