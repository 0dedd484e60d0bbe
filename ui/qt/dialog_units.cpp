/*
 * Turns a template's font into two pixel base units, then scales template rectangles by them, so
 * the units must be measured from the font the dialog really uses.
 */
#include "dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace tallowick::ui {

namespace {

// a × b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    // Division truncates toward zero, so half the divisor is added or subtracted by sign: 7/4
    // gives (7+2)/4 = 2, and -6/4 gives (-6-2)/4 = -2.
    const long long half = c / 2;
    const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<int>(rounded);
}

} // namespace

QFont TemplateFont(const QString& face, int pointSize) {
    QFont font;
    font.setFamilies({face, QStringLiteral("맑은 고딕"), QStringLiteral("Malgun Gothic"),
                      QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic")});
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

CDialogUnits CDialogUnits::FromFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Half the width of 26 letters, rounded: the average over 52.
    const int averageWidth = (letters / 26 + 1) / 2;
    return CDialogUnits(averageWidth, metrics.height());
}

QRect CDialogUnits::MapDialogRect(const DlgRect& rect) const {
    const int left = MulDiv(rect.x, m_baseX, 4);
    const int top = MulDiv(rect.y, m_baseY, 8);
    // The edge is rounded, not the width: at base 7, one unit spans 2 pixels from x 0 but 1 from x
    // 2.
    const int right = MulDiv(rect.x + rect.cx, m_baseX, 4);
    const int bottom = MulDiv(rect.y + rect.cy, m_baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace tallowick::ui
