#pragma once

#include "fight_chart.h"
#include "fight_chart_layout.h"

#include <QWidget>

namespace tallowick::ui {

// The chart control (ControlKind::Chart) in Qt: strokes a CFightChart with
// QPainter where its layout (fight_chart_layout) puts it in the widget's
// pixels. Its accessible name and description are the chart's, so assistive
// technology reads the fight and each combatant's peak DPS.
class CFightChartView final : public QWidget {
    Q_OBJECT
public:
    explicit CFightChartView(QWidget* parent = nullptr);

    // The chart to paint; it outlives the view (the window's history owns it).
    void SetChart(const CFightChart* chart);
    // The chart changed within `changed`: that part is repainted and the
    // accessible texts taken again.
    void Changed(ChartRect changed);
    // Paints done, for the tests of a window that must repaint.
    int PaintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The chart in the widget's pixels as it is now; needs a chart.
    CFightChartLayout Layout() const;

    const CFightChart* m_chart = nullptr;
    int m_paints = 0;
};

} // namespace tallowick::ui
