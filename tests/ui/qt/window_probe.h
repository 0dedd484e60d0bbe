#pragma once

#include "list_box.h"
#include "report_list.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string_view>

// Reading the meter window the way a user sees it: controls by their
// object names, list rows, the window's opacity.
namespace tallowick::test {

template <class Control>
Control* Find(const QWidget& dialog, const char* objectName) {
    return dialog.findChild<Control*>(QString::fromLatin1(objectName));
}

QStringList Rows(const ui::CListBox& list);
// A report list's rows, each as its cells joined by "|".
QStringList Rows(const ui::CReportList& list);

// Appends lines to the log in code page 949 with CR LF ends, one write each time.
bool AppendLines(const QString& path, const QStringList& lines);

// The text on the clipboard.
QString Clipboard();

// The window's constant alpha, 0 to 255.
int WindowAlpha(const QWidget& window);

// A left click on the push button named `objectName`.
void Click(const QWidget& dialog, const char* objectName);

// A time row in tenths of a second: "1.3초" -> 13.
int Tenths(const QString& timeRow);

// Types `text` into `field` as a Korean input method delivers it: committed
// text, not key presses.
void TypeText(QWidget& field, const QString& text);

// What the screen shows of a widget: its part of its window's backing store,
// as painted so far, not a fresh paint (QWidget::grab).
QImage OnScreen(const QWidget& widget);

// Collects the regions that a widget is asked to paint, and counts the paints.
class CPaintRecorder final : public QObject {
public:
    explicit CPaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tallowick::test
