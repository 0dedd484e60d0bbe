#pragma once

#include <QDialog>

namespace tallowick::ui {

// The About box (IDD_ABOUTBOX): name, version, a line and a note; OK or
// Escape ends it.
class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* owner);
};

} // namespace tallowick::ui
