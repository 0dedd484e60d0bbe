#pragma once

#include "dialog_template.h"

#include <QFont>
#include <QRect>
#include <QString>

namespace tallowick::ui {

// The font a template names, falling back to Korean-capable faces where that
// face is not installed, so that the template's Hangul texts always render.
QFont TemplateFont(const QString& face, int pointSize);

// Converts dialog units to pixels the way the dialog manager does: one
// horizontal unit is a quarter of the font's average character width, one
// vertical unit an eighth of its height.
class CDialogUnits {
public:
    CDialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    // Base units of `font`: the average width of the 52 Latin letters and the
    // character height.
    static CDialogUnits FromFont(const QFont& font);

    // Maps the corners, so that adjacent controls stay adjacent in pixels.
    QRect MapDialogRect(const DlgRect& rect) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

} // namespace tallowick::ui
