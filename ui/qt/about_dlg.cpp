#include "about_dlg.h"

#include "about_template.h"
#include "dialog_builder.h"
#include "resource_ids.h"

#include <QPushButton>

namespace tallowick::ui {

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {
    // A modal frame: caption and close box, no sizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CreateFromTemplate(*this, AboutTemplate());
    setFixedSize(size());
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(*this, IDOK));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

} // namespace tallowick::ui
