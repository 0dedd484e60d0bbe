/*
 * Shrinks the font of static controls whose wrapped text overflows their client area.
 * FitStaticTexts walks the template's items and the window's children in step, and measures each
 * static text through Fits and WrappedTextSize. Fonts it creates go back to the caller, which owns
 * them.
 */
#include "static_text_fit.h"

#include <cstdlib>
#include <string>

namespace tallowick::ui {

namespace {

HFONT FontOf(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

bool Fits(HFONT font, std::wstring_view text, const RECT& client) {
    // A client rectangle starts at 0,0, so right and bottom are its width and height. A single
    // word wider than the control cannot wrap and widens the measured size, which the width check
    // catches.
    const SIZE size = WrappedTextSize(font, text, client.right);
    return size.cx <= client.right && size.cy <= client.bottom;
}

} // namespace

SIZE WrappedTextSize(HFONT font, std::wstring_view text, int width) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

std::vector<FontHandle> FitStaticTexts(HWND window, const DialogTemplate& dialog) {
    std::vector<FontHandle> fonts;
    // The children are in template order.
    HWND control = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& item : dialog.controls) {
        if (control == nullptr)
            break;
        const HWND current = control;
        // Advances before any continue, so that skipped items keep controls and template in step.
        control = GetWindow(control, GW_HWNDNEXT);
        if (item.kind != ControlKind::Static)
            continue;
        const std::wstring text(item.text,
                                item.text + std::char_traits<char16_t>::length(item.text));
        RECT client{};
        GetClientRect(current, &client);
        const HFONT font = FontOf(current);
        LOGFONTW face{};
        // A control without a font of its own answers null and keeps the system font.
        if (font == nullptr || GetObjectW(font, sizeof(face), &face) == 0 ||
            Fits(font, text, client))
            continue;
        // Smaller sizes of the same face, one pixel at a time, until the text fits.
        for (LONG height = std::abs(face.lfHeight) - 1; height >= 6; --height) {
            // A negative height asks for character height: from -12 the loop tries -11, -10 and so
            // on to -6. Width 0 lets the system choose a matching width.
            face.lfHeight = -height;
            face.lfWidth = 0;
            FontHandle smaller(CreateFontIndirectW(&face));
            if (!smaller)
                break;
            // Height 6 is the floor and is used even when the text still overflows.
            if (Fits(smaller.get(), text, client) || height == 6) {
                SendMessageW(current, WM_SETFONT, reinterpret_cast<WPARAM>(smaller.get()), TRUE);
                fonts.push_back(std::move(smaller));
                break;
            }
        }
    }
    return fonts;
}

} // namespace tallowick::ui
