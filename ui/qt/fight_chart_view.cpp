#include "fight_chart_view.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tallowick::ui {

namespace {

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

// Dialog units around a tick's text.
constexpr double kTextGap = 2;
constexpr double kTickLength = 2;
constexpr double kTextHeight = 8;
constexpr double kTimeTextWidth = 40;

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
    if (!changed.Empty()) {
        // The lines reach half their width, and a pixel of antialiasing, past their points.
        const int margin = static_cast<int>(std::ceil(LineWidth() / 2)) + 1;
        update(ToPixels(changed).toAlignedRect().adjusted(-margin, -margin, margin, margin));
    }
}

double CFightChartView::LineWidth() const {
    if (m_chart == nullptr || m_chart->Width() <= 0)
        return 2;
    return std::max(2.0, 0.5 * width() / m_chart->Width());
}

QPointF CFightChartView::PointToPixels(ChartPoint point) const {
    return {point.x * width() / m_chart->Width(), point.y * height() / m_chart->Height()};
}

QRectF CFightChartView::ToPixels(const ChartRect& rect) const {
    if (m_chart == nullptr || m_chart->Width() <= 0 || m_chart->Height() <= 0)
        return {};
    return QRectF(PointToPixels(ChartPoint{rect.left, rect.top}),
                  PointToPixels(ChartPoint{rect.right, rect.bottom}));
}

// Background, the DPS ticks' grid, the axes with their texts, then the
// lines over them; Qt clips it all to the part being repainted.
void CFightChartView::paintEvent(QPaintEvent* event) {
    ++m_paints;
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    if (m_chart == nullptr || m_chart->Width() <= 0 || m_chart->Height() <= 0)
        return;
    const CFightChart& chart = *m_chart;
    const ChartRect& plot = chart.Plot();
    const double unitX = double(width()) / chart.Width();
    const double unitY = double(height()) / chart.Height();

    // Texts and points outside the part being repainted are left out: the
    // running fight's chart repaints a strip at its right at each poll.
    const QRect dirty = event->rect();
    const auto inDirty = [&](const QRectF& box) { return box.toAlignedRect().intersects(dirty); };

    painter.setPen(QPen(colours.color(QPalette::Midlight).darker(110), 1));
    for (const ChartTick& tick : chart.DpsTicks())
        painter.drawLine(PointToPixels({plot.left, tick.at}), PointToPixels({plot.right, tick.at}));

    const QColor text = colours.color(QPalette::Text);
    painter.setPen(QPen(text, 1));
    painter.drawLine(PointToPixels({plot.left, plot.top}), PointToPixels({plot.left, plot.bottom}));
    painter.drawLine(PointToPixels({plot.left, plot.bottom}), PointToPixels({plot.right, plot.bottom}));
    for (const ChartTick& tick : chart.DpsTicks()) {
        const QRectF box(QPointF(0, (tick.at - kTextHeight / 2) * unitY),
                         QPointF((plot.left - kTextGap) * unitX, (tick.at + kTextHeight / 2) * unitY));
        if (!inDirty(box))
            continue;
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         ToQString(tick.text));
    }
    for (const ChartTick& tick : chart.TimeTicks()) {
        painter.drawLine(PointToPixels({tick.at, plot.bottom}),
                         PointToPixels({tick.at, plot.bottom + kTickLength}));
        const QRectF box(QPointF((tick.at - kTimeTextWidth / 2) * unitX,
                                 (plot.bottom + kTickLength) * unitY),
                         QPointF((tick.at + kTimeTextWidth / 2) * unitX,
                                 (plot.bottom + kTickLength + kTextHeight) * unitY));
        if (!inDirty(box))
            continue;
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         ToQString(tick.text));
    }

    // A line is drawn as one-pixel strokes side by side, as wide together as
    // the line (two pixels at least), so that its colour shows as fully as
    // the share bars' does. Qt draws a one-pixel (cosmetic) antialiased
    // stroke on a fast path, and a wider one through its general rasteriser
    // at about eight times the cost; the running fight's strip is drawn
    // again at every poll.
    painter.setRenderHint(QPainter::Antialiasing);
    const double ratio = devicePixelRatioF();
    const int across = std::max(2, static_cast<int>(std::lround(LineWidth() * ratio)));
    std::vector<QPointF> offsets;
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < across; ++j)
            offsets.emplace_back((i - (across - 1) / 2.0) / ratio, (j - (across - 1) / 2.0) / ratio);
    for (const ChartLine& line : chart.Lines()) {
        // The points in the part's columns, and one beyond on each side for
        // the segments that cross its edges (the points go left to right).
        QPolygonF points;
        const std::vector<ChartPoint>& all = line.points;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const QPointF point = PointToPixels(all[i]);
            const bool after = i + 1 < all.size() && PointToPixels(all[i + 1]).x() >= dirty.left();
            if (point.x() > dirty.right() + 1) {
                points.append(point);
                break;
            }
            if (after || point.x() >= dirty.left())
                points.append(point);
        }
        QPen pen(QColor(line.colour.r, line.colour.g, line.colour.b), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const QPointF& offset : offsets)
            painter.drawPolyline(points.translated(offset));
    }
}

} // namespace tallowick::ui
