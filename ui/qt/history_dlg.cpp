#include "history_dlg.h"

#include "dialog_builder.h"
#include "history_template.h"
#include "list_box.h"
#include "resource_ids.h"
#include "share_bar_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <vector>

namespace tallowick::ui {

namespace {

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

CHistoryDlg::CHistoryDlg(const CFightRecorder& recorder, QWidget* owner)
    : QDialog(owner), m_history(recorder, *this) {
    // Caption and close box, no sizing, no minimise or maximise; as a dialog
    // of its owner it stays above the owner and has no taskbar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    CreateFromTemplate(*this, HistoryTemplate());
    setFixedSize(size());

    m_lstFights = qobject_cast<CListBox*>(GetDlgItem(*this, IDC_FIGHT_LIST));
    m_lstMembers = qobject_cast<CShareBarList*>(GetDlgItem(*this, IDC_FIGHT_MEMBERS));
    // The captions above the lists name them for assistive technology.
    findChild<QLabel*>(QStringLiteral("IDC_STATIC_FIGHTS"))->setBuddy(m_lstFights);
    findChild<QLabel*>(QStringLiteral("IDC_STATIC_MEMBERS"))->setBuddy(m_lstMembers);

    connect(m_lstFights, &CListBox::selectionChanged, this,
            [this](int index) { m_history.OnFightSelected(index); });
    auto* copy = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_COPY_SUMMARY));
    connect(copy, &QPushButton::clicked, this, &CHistoryDlg::CopySummary);
    auto* close = qobject_cast<QPushButton*>(GetDlgItem(*this, IDCANCEL));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* copyKey = new QShortcut(QKeySequence::Copy, this);
    connect(copyKey, &QShortcut::activated, this, &CHistoryDlg::CopySummary);
}

void CHistoryDlg::Open() {
    if (!isVisible()) {
        m_history.Open();
        show();
        m_lstFights->setFocus();
    }
    raise();
    activateWindow();
}

void CHistoryDlg::Refresh() {
    if (isVisible())
        m_history.Refresh();
}

bool CHistoryDlg::CopySummary() {
    return m_history.CopySelected();
}

void CHistoryDlg::InsertFightRow(int index, const std::u16string& text) {
    m_lstFights->InsertString(index, Text(text));
}

void CHistoryDlg::ReplaceFightRow(int index, const std::u16string& text) {
    m_lstFights->ReplaceString(index, Text(text));
}

void CHistoryDlg::DeleteFightRow(int index) {
    m_lstFights->DeleteString(index);
}

void CHistoryDlg::SelectFightRow(int index) {
    m_lstFights->SetCurSel(index);
}

void CHistoryDlg::SetCombatantRows(std::span<const CombatantRow> rows) {
    std::vector<CShareBarList::Row> shown;
    shown.reserve(rows.size());
    for (const CombatantRow& row : rows)
        shown.push_back({Text(row.text), row.share});
    m_lstMembers->SetRows(shown);
}

void CHistoryDlg::PutOnClipboard(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(Text(text));
}

} // namespace tallowick::ui
