#include "fight_chart_view.h"

#include "fight_chart_layout.h"
#include "qt_text.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

namespace tallowick::ui {

namespace {

QPointF ToQPoint(PixelPoint point) { return {point.x, point.y}; }

QRectF ToQRect(const PixelBox& box) {
    return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
}

// Screen readers skip a plain widget's "filler" role: the view is a chart.
QAccessibleInterface* ChartFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<CFightChartView*>(object))
        return new QAccessibleWidget(view, QAccessible::Chart);
    return nullptr;
}

} // namespace

CFightChartView::CFightChartView(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(ChartFactory);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint fills its part first
    setBackgroundRole(QPalette::Base);
}

void CFightChartView::SetChart(const CFightChart* chart) {
    m_chart = chart;
    Changed({0, 0, chart != nullptr ? double(chart->Width()) : 0,
             chart != nullptr ? double(chart->Height()) : 0});
}

void CFightChartView::Changed(ChartRect changed) {
    if (m_chart == nullptr)
        return;
    const QString name = ToQString(m_chart->AccessibleName());
    if (accessibleName() != name)
        setAccessibleName(name);
    const QString description = ToQString(m_chart->AccessibleDescription());
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
    const PixelRect part = Layout().RepaintRect(changed);
    if (!part.Empty())
        update(part.left, part.top, part.right - part.left, part.bottom - part.top);
}

CFightChartLayout CFightChartView::Layout() const {
    return CFightChartLayout(*m_chart, width(), height(), devicePixelRatioF());
}

// Background, the DPS ticks' grid, the axes with their texts, then the
// lines over them, all where the layout puts them; Qt clips it all to the
// part being repainted.
void CFightChartView::paintEvent(QPaintEvent* event) {
    ++m_paints;
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    if (m_chart == nullptr)
        return;
    const CFightChartLayout layout = Layout();
    if (layout.Empty())
        return;
    const QRect dirty = event->rect();
    const PixelRect part{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};

    painter.setPen(QPen(colours.color(QPalette::Midlight).darker(110), 1));
    for (const PixelSegment& line : layout.GridLines())
        painter.drawLine(ToQPoint(line.from), ToQPoint(line.to));
    painter.setPen(QPen(colours.color(QPalette::Text), 1));
    for (const PixelSegment& line : layout.AxisLines())
        painter.drawLine(ToQPoint(line.from), ToQPoint(line.to));
    for (const ChartLabel& label : layout.DpsLabels(part))
        painter.drawText(ToQRect(label.box), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         ToQString(label.text));
    for (const ChartLabel& label : layout.TimeLabels(part))
        painter.drawText(ToQRect(label.box), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         ToQString(label.text));

    // A line is drawn as one-pixel strokes side by side, as wide together as
    // the line, so that its colour shows as fully as the share bars' does.
    // Qt draws a one-pixel (cosmetic) antialiased stroke on a fast path, and
    // a wider one through its general rasteriser at about eight times the
    // cost; the running fight's strip is drawn again at every poll.
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<PixelPoint> offsets = layout.StrokeOffsets();
    for (const ChartLine& line : m_chart->Lines()) {
        QPolygonF points;
        for (const PixelPoint& point : layout.LinePoints(line, part))
            points.append(ToQPoint(point));
        if (points.isEmpty())
            continue;
        QPen pen(QColor(line.colour.r, line.colour.g, line.colour.b), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const PixelPoint& offset : offsets)
            painter.drawPolyline(points.translated(ToQPoint(offset)));
    }
}

} // namespace tallowick::ui
