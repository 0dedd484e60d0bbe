// The fight history window's template and its menu commands, as every
// toolkit's window is built from them.
#include "fight_history_rows.h"
#include "history_template.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::ui {
namespace {

// Scans the controls in order and returns the first with this id, or null when there is none. The
// pointer leads into dialog.controls itself, not to a copy, which lets a caller subtract
// controls.data() from it to get the control's index.
const ControlTemplate* Find(const DialogTemplate& dialog, int id) {
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

TEST(HistoryTemplate, CaptionFontAndFrame) {
    const DialogTemplate& dialog = HistoryTemplate();
    // Building a std::u16string makes the comparison go by characters, so two equal texts stored
    // at different addresses still match.
    EXPECT_EQ(std::u16string(dialog.caption), u"전투 기록");
    EXPECT_EQ(std::u16string(dialog.fontFace), u"맑은 고딕");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.fontWeight, 400);
    EXPECT_EQ(dialog.charset, 129);
    EXPECT_EQ(dialog.frame, DialogFrame::Modeless);
}

TEST(HistoryTemplate, ControlsByIdInTabOrder) {
    struct Expected {
        int id;
        ControlKind kind;
        unsigned styles;
        const char16_t* text;
    };
    // The order of the rows is part of the test: it is the Tab order the loop below expects, so a
    // new control's row belongs at its place in that order.
    const Expected expected[] = {
        {IDC_FIGHT_LIST, ControlKind::ReportList, kTabStop, u""},
        {IDC_FIGHT_MEMBERS, ControlKind::ReportList, kTabStop, u""},
        {IDC_FIGHT_CHART, ControlKind::Chart, kNoStyle, u"초당 대미지"},
        {IDC_SAVE_REPORT, ControlKind::PushButton, kTabStop, u"보고서 저장(&S)..."},
        {IDC_COPY_SUMMARY, ControlKind::DefPushButton, kTabStop, u"복사"},
        {IDCANCEL, ControlKind::PushButton, kTabStop, u"닫기"},
    };
    // The table names the ids by their constants and would follow a renumbering without failing;
    // the literal numbers here catch one.
    EXPECT_EQ(IDC_FIGHT_LIST, 1101);
    EXPECT_EQ(IDC_FIGHT_MEMBERS, 1102);
    EXPECT_EQ(IDC_COPY_SUMMARY, 1103);
    EXPECT_EQ(IDC_FIGHT_CHART, 1104);
    EXPECT_EQ(IDC_SAVE_REPORT, 1105);
    EXPECT_EQ(IDCANCEL, 2);
    EXPECT_EQ(IDD_HISTORY, 103);

    const DialogTemplate& dialog = HistoryTemplate();
    std::size_t previous = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const ControlTemplate* control = Find(dialog, e.id);
        // Stops the test on a missing control, as the lines below read through the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, e.kind);
        EXPECT_EQ(control->styles, e.styles);
        EXPECT_EQ(std::u16string(control->text), e.text);
        const auto position = static_cast<std::size_t>(control - dialog.controls.data());
        // Each control must come later in the template than the one before it in the table. Other
        // controls may stand between: indices 0, 1, 3 pass, while 3 followed by 2 fails. Equality
        // is allowed because the first control may be at index 0, where previous starts.
        EXPECT_GE(position, previous) << "out of Tab order";
        previous = position;
    }
}

// The chart lies below the combatants, as wide as the lists, above the buttons.
TEST(HistoryTemplate, TheChartIsBelowTheCombatants) {
    const DialogTemplate& dialog = HistoryTemplate();
    const ControlTemplate* members = Find(dialog, IDC_FIGHT_MEMBERS);
    const ControlTemplate* chart = Find(dialog, IDC_FIGHT_CHART);
    const ControlTemplate* copy = Find(dialog, IDC_COPY_SUMMARY);
    ASSERT_NE(chart, nullptr);
    // y grows downwards, so y + cy is a control's bottom edge. Both comparisons are strict: at
    // least one unit stays free above the chart and below it.
    EXPECT_GT(chart->rect.y, members->rect.y + members->rect.cy);
    EXPECT_LT(chart->rect.y + chart->rect.cy, copy->rect.y);
    EXPECT_EQ(chart->rect.x, members->rect.x);
    EXPECT_EQ(chart->rect.cx, members->rect.cx);
    EXPECT_GE(chart->rect.cy, 80) << "room for a DPS axis of five ticks";
}

TEST(HistoryTemplate, ControlsLieInsideTheWindowAndApart) {
    const DialogTemplate& dialog = HistoryTemplate();
    for (const ControlTemplate& a : dialog.controls) {
        SCOPED_TRACE(a.name);
        EXPECT_GE(a.rect.x, 0);
        EXPECT_GE(a.rect.y, 0);
        EXPECT_LE(a.rect.x + a.rect.cx, dialog.cx);
        EXPECT_LE(a.rect.y + a.rect.cy, dialog.cy);
        for (const ControlTemplate& b : dialog.controls) {
            // Compares addresses to skip the control itself, which works only while both loops
            // take their elements by reference.
            if (&a == &b)
                continue;
            // Two rectangles are apart when one ends at or before the other's start on either
            // axis. Touching edges pass: x 0 with cx 10 beside x 10 gives 10 <= 10. Each pair is
            // tested in both orders, so an overlap is reported under both names.
            const bool apart = a.rect.x + a.rect.cx <= b.rect.x ||
                               b.rect.x + b.rect.cx <= a.rect.x ||
                               a.rect.y + a.rect.cy <= b.rect.y || b.rect.y + b.rect.cy <= a.rect.y;
            EXPECT_TRUE(apart) << "overlaps " << b.name;
        }
    }
}

// What one column should be: list is the control id of its report list, column the index into that
// list's columns.
struct ColumnCase {
    int list;
    int column;
    const char16_t* title;
    ColumnAlign align;
    bool shareBar;
};

// Both lists' columns, titled, aligned (figures to the right) and with the
// share's bar where the template says; the list's column indices agree.
TEST(HistoryTemplate, ReportListColumns) {
    using enum ColumnAlign;
    const ColumnCase cases[] = {
        {IDC_FIGHT_LIST, kFightNumber, u"번호", Right, false},
        {IDC_FIGHT_LIST, kFightTarget, u"대상", Left, false},
        {IDC_FIGHT_LIST, kFightStart, u"시작", Left, false},
        {IDC_FIGHT_LIST, kFightLength, u"길이", Right, false},
        {IDC_FIGHT_LIST, kFightTotal, u"합계", Right, false},
        {IDC_FIGHT_LIST, kFightDps, u"DPS", Right, false},
        {IDC_FIGHT_MEMBERS, kMemberName, u"이름", Left, false},
        {IDC_FIGHT_MEMBERS, kMemberDamage, u"대미지", Right, false},
        {IDC_FIGHT_MEMBERS, kMemberShare, u"비율", Right, true},
        {IDC_FIGHT_MEMBERS, kMemberTime, u"시간", Right, false},
        {IDC_FIGHT_MEMBERS, kMemberDps, u"DPS", Right, false},
        {IDC_FIGHT_MEMBERS, kMemberDeaths, u"사망", Right, false},
    };
    const DialogTemplate& dialog = HistoryTemplate();
    // The counts are asserted before the loop because it indexes columns without a bounds check of
    // its own.
    ASSERT_EQ(Find(dialog, IDC_FIGHT_LIST)->columns.size(), std::size_t{kFightColumnCount});
    ASSERT_EQ(Find(dialog, IDC_FIGHT_MEMBERS)->columns.size(), std::size_t{kMemberColumnCount});
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + " column " + std::to_string(c.column));
        const ReportColumn& column = Find(dialog, c.list)->columns[static_cast<std::size_t>(c.column)];
        EXPECT_EQ(std::u16string(column.title), c.title);
        EXPECT_EQ(column.align, c.align);
        EXPECT_EQ(column.shareBar, c.shareBar);
        EXPECT_GE(column.cx, 24);
    }
    // The columns and a vertical scroll bar (10 units wide) fit the list.
    for (const int id : {IDC_FIGHT_LIST, IDC_FIGHT_MEMBERS}) {
        const ControlTemplate& list = *Find(dialog, id);
        int width = 0;
        for (const ReportColumn& column : list.columns)
            width += column.cx;
        // Columns adding up to 190 units, for example, need a list at least 200 wide.
        EXPECT_LE(width + 10, list.rect.cx) << list.name;
    }
    // Only report lists have columns.
    for (const ControlTemplate& control : dialog.controls)
        EXPECT_EQ(control.columns.empty(), control.kind != ControlKind::ReportList) << control.name;
}

TEST(HistoryCommands, MenuIdsAndTexts) {
    EXPECT_EQ(IDM_HISTORY, 0x0020u);
    EXPECT_EQ(IDM_COPY_LAST_FIGHT, 0x0030u);
    for (const unsigned id : {IDM_ABOUTBOX, IDM_HISTORY, IDM_COPY_LAST_FIGHT}) {
        // An id must have its low four bits clear to survive the mask: 0x0030 stays 0x0030, but
        // 0x0031 would also turn into 0x0030 and be taken for that command.
        EXPECT_EQ(id & 0xFFF0u, id) << "the system menu's mask would change it";
        EXPECT_LT(id, 0xF000u) << "the system's own commands start there";
    }
    // The ampersand is part of the stored text and marks the next letter as the item's access key.
    EXPECT_EQ(std::u16string(kMenuHistory), u"전투 기록(&H)...");
    EXPECT_EQ(std::u16string(kMenuCopyLastFight), u"마지막 전투 복사(&C)");
}

} // namespace
} // namespace tallowick::ui
