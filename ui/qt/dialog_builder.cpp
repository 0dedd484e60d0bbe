#include "dialog_builder.h"

#include "dialog_units.h"

#include "fight_chart_view.h"
#include "list_box.h"
#include "main_frame_icon.h"
#include "resource_ids.h"
#include "report_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QVariant>

namespace tallowick::ui {

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

QLabel* CreateStatic(const ControlTemplate& control, QWidget& parent) {
    auto* label = new QLabel(&parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(Text(control.text));
    label->setWordWrap(true);
    const Qt::Alignment horizontal = (control.styles & kCentred) ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

// A static's rectangle may end where the next control begins (the meter
// window's note meets the totals list). Text wrapped to the full width can then
// reach that edge with a fallback font wider than the template's, and its last
// glyph touches the control beside it. The text is therefore laid out one
// horizontal dialog unit clear of the right edge, and of the left edge too
// when centred: a line that would touch wraps instead. The static keeps its
// rectangle and its font.
void KeepTextClearOfEdges(QLabel& label, const ControlTemplate& control, const CDialogUnits& units) {
    const int gap = units.MapDialogRect({0, 0, 1, 0}).width();
    const int left = (control.styles & kCentred) ? gap : 0;
    label.setContentsMargins(left, 0, gap, 0);
}

QLabel* CreateIcon(QWidget& parent) {
    auto* label = new QLabel(&parent);
    // Shown at the standard icon size, whatever the template's rectangle.
    const int size = parent.style()->pixelMetric(QStyle::PM_LargeIconSize);
    label->setPixmap(LoadMainFrameIcon().pixmap(size, size));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A report list with its columns' widths in pixels.
CReportList* CreateReportList(const ControlTemplate& control, QWidget& parent,
                              const CDialogUnits& units) {
    std::vector<int> widths;
    for (const ReportColumn& column : control.columns)
        widths.push_back(units.MapDialogRect({0, 0, column.cx, 0}).width());
    return new CReportList(control.columns, std::move(widths), &parent);
}

// A static's text as a name: without the ampersand that marks its access key.
QString NameOfLabel(const char16_t* text) {
    QString name = Text(text);
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QWidget* CreateControl(const ControlTemplate& control, QWidget& parent, const CDialogUnits& units) {
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(Text(control.text), &parent);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(Text(control.text), &parent);
        edit->setReadOnly(control.styles & kReadOnly);
        return edit;
    }
    case ControlKind::ListBox:
        return new CListBox(&parent);
    case ControlKind::ReportList:
        return CreateReportList(control, parent, units);
    case ControlKind::Trackbar: {
        auto* slider = new QSlider(Qt::Horizontal, &parent);
        if (control.styles & kBothTicks)
            slider->setTickPosition(QSlider::TicksBothSides);
        return slider;
    }
    case ControlKind::Static:
        return CreateStatic(control, parent);
    case ControlKind::Icon:
        return CreateIcon(parent);
    case ControlKind::Chart: {
        auto* chart = new CFightChartView(&parent);
        chart->setAccessibleName(Text(control.text)); // until it shows a chart
        return chart;
    }
    }
    return nullptr;
}

Qt::FocusPolicy FocusPolicy(const ControlTemplate& control) {
    if (control.kind == ControlKind::Static || control.kind == ControlKind::Icon ||
        control.kind == ControlKind::Chart)
        return Qt::NoFocus;
    return (control.styles & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
}

} // namespace

void CreateFromTemplate(QWidget& dialog, const DialogTemplate& dlgTemplate) {
    const QFont font = TemplateFont(Text(dlgTemplate.fontFace), dlgTemplate.pointSize);
    dialog.setFont(font);
    dialog.setWindowTitle(Text(dlgTemplate.caption));
    const CDialogUnits units = CDialogUnits::FromFont(font);
    dialog.resize(units.MapDialogRect({0, 0, dlgTemplate.cx, dlgTemplate.cy}).size());

    const char16_t* label = nullptr; // the text of the static before a control
    for (const ControlTemplate& control : dlgTemplate.controls) {
        QWidget* widget = CreateControl(control, dialog, units);
        // A list is named by the static before it, as the dialog manager
        // names a control for assistive technology on Windows.
        if (control.kind == ControlKind::ReportList && label != nullptr)
            widget->setAccessibleName(NameOfLabel(label));
        label = control.kind == ControlKind::Static ? control.text : nullptr;
        widget->setObjectName(QString::fromLatin1(control.name));
        widget->setProperty(kControlIdProperty, control.id);
        widget->setFocusPolicy(FocusPolicy(control));
        widget->setEnabled(!(control.styles & kDisabled));
        widget->setGeometry(units.MapDialogRect(control.rect));
        if (control.kind == ControlKind::Icon)
            widget->resize(widget->sizeHint()); // an icon static takes the icon's size
        if (control.kind == ControlKind::Static)
            KeepTextClearOfEdges(*static_cast<QLabel*>(widget), control, units);
    }
}

QWidget* GetDlgItem(const QWidget& dialog, int id) {
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kControlIdProperty).toInt() == id)
            return child;
    }
    return nullptr;
}

} // namespace tallowick::ui
