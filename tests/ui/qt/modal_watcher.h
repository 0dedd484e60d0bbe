#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace tallowick::test {

// Answers modal dialogs and popup menus while they run their own event loop,
// where the test's code cannot reach them: every few milliseconds it looks for
// the application's active popup or modal widget and hands each new one to
// the handler, which is expected to close it.
class CModalWatcher final : public QObject {
public:
    using Handler = std::function<void(QWidget* widget)>;

    explicit CModalWatcher(Handler handler);

    // How many widgets the handler has been given.
    int Answered() const { return m_answered; }

private:
    void Look();

    Handler m_handler;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};

} // namespace tallowick::test
