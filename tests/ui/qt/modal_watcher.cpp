/*
 * Looks every 10 ms, for a popup before a modal dialog. Each widget is recorded before the handler
 * runs, so an event loop nested in the handler does not hand it over twice.
 */
#include "modal_watcher.h"

#include <QApplication>
#include <QWidget>

namespace tallowick::test {

CModalWatcher::CModalWatcher(Handler handler) : m_handler(std::move(handler)) {
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &CModalWatcher::Look);
    m_timer.start();
}

void CModalWatcher::Look() {
    QWidget* widget = QApplication::activePopupWidget();
    if (widget == nullptr)
        widget = QApplication::activeModalWidget();
    if (widget == nullptr || widget == m_last)
        return;
    m_last = widget;
    ++m_answered;
    m_handler(widget);
}

} // namespace tallowick::test
