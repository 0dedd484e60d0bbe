#include "quiet_scroll_bar.h"

#include <QStyleOptionSlider>

namespace tallowick::ui {

CQuietScrollBar::Drawing CQuietScrollBar::CurrentDrawing() const {
    static constexpr std::array kParts = {
        QStyle::SC_ScrollBarAddLine,  QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
        QStyle::SC_ScrollBarSubPage,  QStyle::SC_ScrollBarFirst,   QStyle::SC_ScrollBarLast,
        QStyle::SC_ScrollBarSlider,   QStyle::SC_ScrollBarGroove,
    };
    QStyleOptionSlider option;
    initStyleOption(&option);
    Drawing drawing;
    for (std::size_t i = 0; i < kParts.size(); ++i)
        drawing.parts[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, kParts[i], this);
    drawing.state = option.state;
    drawing.atMinimum = option.sliderValue == option.minimum;
    drawing.atMaximum = option.sliderValue == option.maximum;
    return drawing;
}

// A list changes its range and then its value for one new row: in between
// the bar is not at its end. The comparison waits for the changes of the
// moment to be over. Widgets are painted on a request of low priority, so it
// still comes before the paint.
void CQuietScrollBar::sliderChange(SliderChange) {
    if (m_comparePending)
        return;
    m_comparePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_comparePending = false;
            if (!m_painted || *m_painted != CurrentDrawing())
                update();
        },
        Qt::QueuedConnection);
}

void CQuietScrollBar::paintEvent(QPaintEvent* event) {
    m_painted = CurrentDrawing();
    QScrollBar::paintEvent(event);
}

} // namespace tallowick::ui
