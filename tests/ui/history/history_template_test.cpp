// The fight history window's template and its menu commands, as every
// toolkit's window is built from them.
#include "history_template.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::ui {
namespace {

const ControlTemplate* Find(const DialogTemplate& dialog, int id) {
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

TEST(HistoryTemplate, CaptionFontAndFrame) {
    const DialogTemplate& dialog = HistoryTemplate();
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
    const Expected expected[] = {
        {IDC_FIGHT_LIST, ControlKind::ListBox, kTabStop, u""},
        {IDC_FIGHT_MEMBERS, ControlKind::ListBox, kTabStop | kShareBars, u""},
        {IDC_COPY_SUMMARY, ControlKind::DefPushButton, kTabStop, u"복사"},
        {IDCANCEL, ControlKind::PushButton, kTabStop, u"닫기"},
    };
    EXPECT_EQ(IDC_FIGHT_LIST, 1101);
    EXPECT_EQ(IDC_FIGHT_MEMBERS, 1102);
    EXPECT_EQ(IDC_COPY_SUMMARY, 1103);
    EXPECT_EQ(IDCANCEL, 2);
    EXPECT_EQ(IDD_HISTORY, 103);

    const DialogTemplate& dialog = HistoryTemplate();
    std::size_t previous = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const ControlTemplate* control = Find(dialog, e.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, e.kind);
        EXPECT_EQ(control->styles, e.styles);
        EXPECT_EQ(std::u16string(control->text), e.text);
        const auto position = static_cast<std::size_t>(control - dialog.controls.data());
        EXPECT_GE(position, previous) << "out of Tab order";
        previous = position;
    }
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
            if (&a == &b)
                continue;
            const bool apart = a.rect.x + a.rect.cx <= b.rect.x ||
                               b.rect.x + b.rect.cx <= a.rect.x ||
                               a.rect.y + a.rect.cy <= b.rect.y || b.rect.y + b.rect.cy <= a.rect.y;
            EXPECT_TRUE(apart) << "overlaps " << b.name;
        }
    }
}

TEST(HistoryCommands, MenuIdsAndTexts) {
    EXPECT_EQ(IDM_HISTORY, 0x0020u);
    EXPECT_EQ(IDM_COPY_LAST_FIGHT, 0x0030u);
    for (const unsigned id : {IDM_ABOUTBOX, IDM_HISTORY, IDM_COPY_LAST_FIGHT}) {
        EXPECT_EQ(id & 0xFFF0u, id) << "the system menu's mask would change it";
        EXPECT_LT(id, 0xF000u) << "the system's own commands start there";
    }
    EXPECT_EQ(std::u16string(kMenuHistory), u"전투 기록(&H)...");
    EXPECT_EQ(std::u16string(kMenuCopyLastFight), u"마지막 전투 복사(&C)");
}

} // namespace
} // namespace tallowick::ui
