#include "window_probe.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

#include <cmath>

namespace tallowick::test {

QStringList Rows(const ui::CListBox& list) {
    QStringList rows;
    for (int row = 0; row < list.GetCount(); ++row)
        rows << list.GetText(row);
    return rows;
}

int WindowAlpha(const QWidget& window) {
    return static_cast<int>(std::lround(window.windowOpacity() * 255.0));
}

void TypeText(QWidget& field, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(&field, &commit);
}

} // namespace tallowick::test
