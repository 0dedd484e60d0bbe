// Dialog units to pixels, and the template font's Korean fallback.
#include "dialog_units.h"
#include "window_test_main.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

using tallowick::ui::CDialogUnits;
using tallowick::ui::DlgRect;
using tallowick::ui::TemplateFont;

// Checks how dialog units become pixels for given base sizes, and that fonts made for a template
// can show Hangul. A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY.
// The expected rectangles come from rounding each edge, not the width and height, and the
// adjacency test relies on that for controls that share an edge.
Q_DECLARE_METATYPE(DlgRect)

class TestDialogUnits : public QObject {
    Q_OBJECT
private slots:
    void mapsQuarterWidthsAndEighthHeights_data();
    void mapsQuarterWidthsAndEighthHeights();
    void adjacentControlsStayAdjacent_data();
    void adjacentControlsStayAdjacent();
    void templateFontFallsBackToHangul_data();
    void templateFontFallsBackToHangul();
};

void TestDialogUnits::mapsQuarterWidthsAndEighthHeights_data() {
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<DlgRect>("units");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("four by eight units are one average character")
        << 7 << 16 << DlgRect{0, 0, 4, 8} << QRect(0, 0, 7, 16);
    // The width tells the two ways of rounding apart: edges at 2 and 3 leave 1 pixel, while a
    // width of 1.5 rounded by itself would give 2.
    QTest::newRow("half a pixel rounds away from zero")
        << 6 << 12 << DlgRect{1, 1, 1, 1} << QRect(2, 2, 1, 1); // 1.5 -> 2, 3; 1.5 -> 2, 3
    QTest::newRow("less than half a pixel rounds down")
        << 5 << 13 << DlgRect{1, 1, 4, 8} << QRect(1, 2, 5, 13); // 1.25 -> 1, 6.25 -> 6; 1.625 -> 2, 14.625 -> 15
}

void TestDialogUnits::mapsQuarterWidthsAndEighthHeights() {
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(DlgRect, units);
    QFETCH(QRect, pixels);
    QCOMPARE(CDialogUnits(baseX, baseY).MapDialogRect(units), pixels);
}

void TestDialogUnits::adjacentControlsStayAdjacent_data() {
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    // None of these widths divides by 4, and of the heights only 16 divides by 8, so shared edges
    // often fall between pixels.
    for (const int baseX : {5, 6, 7, 9})
        for (const int baseY : {13, 15, 16, 19})
            QTest::addRow("%dx%d", baseX, baseY) << baseX << baseY;
}

// Find file ends where Start begins; each party field ends where the next begins.
void TestDialogUnits::adjacentControlsStayAdjacent() {
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    const CDialogUnits units(baseX, baseY);
    const QRect findFile = units.MapDialogRect({124, 7, 45, 14});
    const QRect start = units.MapDialogRect({169, 7, 38, 14});
    // QRect::right() is the last pixel inside, hence the one added.
    QCOMPARE(findFile.right() + 1, start.left());
    // Tops at 24, 39, 54 and 69. With baseY 13, the field at 39 runs from 63.375, so 63, to 87.75,
    // so 88; its height rounded alone, 24.375 to 24, would end at 87 and leave a gap.
    for (int y = 24; y < 84; y += 15) {
        const QRect upper = units.MapDialogRect({47, y, 75, 15});
        const QRect lower = units.MapDialogRect({47, y + 15, 75, 14});
        QCOMPARE(upper.bottom() + 1, lower.top());
    }
}

void TestDialogUnits::templateFontFallsBackToHangul_data() {
    QTest::addColumn<QString>("face");
    QTest::newRow("the meter's face") << QStringLiteral("맑은 고딕");
    QTest::newRow("the About box's face") << QStringLiteral("MS Shell Dlg");
    QTest::newRow("a face nowhere installed") << QStringLiteral("No Such Face 1234");
}

void TestDialogUnits::templateFontFallsBackToHangul() {
    QFETCH(QString, face);
    const QFont font = TemplateFont(face, 8);
    // QFontInfo describes the font actually matched, not the one asked for.
    QCOMPARE(QFontInfo(font).pointSize(), 8);
    QVERIFY2(QFontMetrics(font).inFontUcs4(U'데'), qPrintable(QFontInfo(font).family()));
    // A base of zero would map every width to nothing.
    QVERIFY(CDialogUnits::FromFont(font).BaseX() > 0);
}

TALLOWICK_WINDOW_TEST(TestDialogUnits, "dialog_units_test")
#include "dialog_units_test.moc"
