#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <array>
#include <optional>

namespace tallowick::ui {

// A scroll bar that repaints only when its drawing changes.
//
// A list that gains a row at every new line changes its bar's range each
// time. Once it holds more than a few screens of rows, the thumb moves by
// less than a pixel per row, yet a plain scroll bar repaints itself (and the
// window's background behind it) at every change. This one compares what
// the style would draw, the place of each of its parts and whether the ends
// are reached, with what it drew last, and asks for a repaint only when they
// differ. Hover, press, resize and style changes repaint as usual; the
// scroll area hears of every change as before.
class CQuietScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawing {
        std::array<QRect, 8> parts;
        QStyle::State state;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Drawing&) const = default;
    };
    Drawing CurrentDrawing() const;

    std::optional<Drawing> m_painted;
    bool m_comparePending = false;
};

} // namespace tallowick::ui
