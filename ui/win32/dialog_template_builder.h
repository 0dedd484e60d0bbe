#pragma once

#include "dialog_template.h"

#include <windows.h>

#include <vector>

namespace tallowick::ui {

// A DLGTEMPLATEEX in memory, ready for DialogBoxIndirectParamW and
// CreateDialogIndirectParamW. The storage is WORDs, so the template and every
// item in it are DWORD-aligned as the dialog manager requires.
class CDialogTemplateBytes {
  public:
    explicit CDialogTemplateBytes(const DialogTemplate& dialog);

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }
    std::size_t Size() const { return m_words.size() * sizeof(WORD); }

  private:
    void AppendWord(WORD value);
    void AppendDword(DWORD value);
    void AppendText(const char16_t* text);
    void AlignToDword();
    void AppendControl(const ControlTemplate& control);

    std::vector<WORD> m_words;
};

// The window styles of a dialog frame, and of a control with its style bits.
DWORD DialogStyle(const DialogTemplate& dialog);
DWORD DialogExStyle(const DialogTemplate& dialog);
DWORD ControlStyle(const ControlTemplate& control);
// The window class a control is created from.
const wchar_t* ControlClass(ControlKind kind);

// Gives every report list of a dialog made from `dlgTemplate` its columns
// (titles, widths in dialog units, alignment) and whole-row selection; the
// dialog calls it while it initialises.
void AddReportColumns(HWND dialog, const DialogTemplate& dlgTemplate);

} // namespace tallowick::ui
