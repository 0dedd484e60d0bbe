#include "static_text_fit.h"

#include <algorithm>
#include <string>

namespace tallowick::ui {

namespace {

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)); }

} // namespace

int WidestLine(HFONT font, std::wstring_view text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    int widest = 0;
    while (true) {
        const std::size_t end = text.find(L'\n');
        const std::wstring_view line = text.substr(0, end);
        SIZE size{};
        GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        if (end == std::wstring_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return widest;
}

std::vector<FontHandle> FitStaticTexts(HWND window, const DialogTemplate& dialog) {
    std::vector<FontHandle> fonts;
    // The children are in template order.
    HWND control = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& item : dialog.controls) {
        if (control == nullptr)
            break;
        const HWND current = control;
        control = GetWindow(control, GW_HWNDNEXT);
        if (item.kind != ControlKind::Static)
            continue;
        const std::wstring text(item.text, item.text + std::char_traits<char16_t>::length(item.text));
        RECT client{};
        GetClientRect(current, &client);
        const HFONT font = FontOf(current);
        LOGFONTW face{};
        if (font == nullptr || GetObjectW(font, sizeof(face), &face) == 0 ||
            WidestLine(font, text) <= client.right)
            continue;
        // Smaller sizes of the same face, one pixel at a time, until every line fits.
        for (LONG height = std::abs(face.lfHeight) - 1; height >= 6; --height) {
            face.lfHeight = -height;
            face.lfWidth = 0;
            FontHandle smaller(CreateFontIndirectW(&face));
            if (!smaller)
                break;
            if (WidestLine(smaller.get(), text) <= client.right || height == 6) {
                SendMessageW(current, WM_SETFONT, reinterpret_cast<WPARAM>(smaller.get()), TRUE);
                fonts.push_back(std::move(smaller));
                break;
            }
        }
    }
    return fonts;
}

} // namespace tallowick::ui
