// Visual styles: one installed theme whose "Tab" class draws the tab body as a plain face a
// little lighter than the dialog face. Theme handles are counted values kept in a set.
#include <platform/uxtheme.h>

#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace {

std::atomic<bool> g_themesActive{true};

struct Themes {
    std::mutex mutex;
    std::set<ULONG_PTR> live;
    ULONG_PTR next = 0x7E000;
};
Themes& Table() {
    static auto* t = new Themes();
    return *t;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Whether the semicolon-separated list names the class (case-insensitive, blanks trimmed).
bool ListNames(LPCWSTR list, std::u16string_view wanted) {
    std::u16string item;
    auto matches = [&] {
        const size_t first = item.find_first_not_of(u' ');
        const size_t last = item.find_last_not_of(u' ');
        if (first == std::u16string::npos) return false;
        const std::u16string_view name(item.data() + first, last - first + 1);
        return name.size() == wanted.size() &&
               std::equal(name.begin(), name.end(), wanted.begin(),
                          [](char16_t a, char16_t b) { return Upper(a) == Upper(b); });
    };
    for (size_t i = 0;; ++i) {
        if (list[i] == 0 || list[i] == u';') {
            if (matches()) return true;
            item.clear();
            if (list[i] == 0) return false;
        } else {
            item += list[i];
        }
    }
}

// The tab body: halfway from the button face to white.
COLORREF TabPaneColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto lift = [](BYTE c) { return static_cast<BYTE>(c + (255 - c) / 2); };
    return RGB(lift(GetRValue(face)), lift(GetGValue(face)), lift(GetBValue(face)));
}

}  // namespace

void PlatSetThemesActive(bool active) { g_themesActive.store(active); }

extern "C" {

BOOL WINAPI IsThemeActive() { return g_themesActive.load() ? TRUE : FALSE; }

HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
    if (hwnd != nullptr && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (pszClassList == nullptr || !g_themesActive.load() || !ListNames(pszClassList, u"TAB")) {
        SetLastError(ERROR_NOT_FOUND);
        return nullptr;
    }
    Themes& t = Table();
    std::lock_guard lock(t.mutex);
    t.next += 4;
    t.live.insert(t.next);
    return reinterpret_cast<HTHEME>(t.next);
}

HRESULT WINAPI CloseThemeData(HTHEME hTheme) {
    Themes& t = Table();
    std::lock_guard lock(t.mutex);
    return t.live.erase(reinterpret_cast<ULONG_PTR>(hTheme)) == 1 ? S_OK : E_HANDLE;
}

HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                   const RECT* pClipRect) {
    (void)iStateId;
    {
        Themes& t = Table();
        std::lock_guard lock(t.mutex);
        if (t.live.count(reinterpret_cast<ULONG_PTR>(hTheme)) == 0) return E_HANDLE;
    }
    if (hdc == nullptr || pRect == nullptr || iPartId != TABP_PANE) return E_INVALIDARG;
    RECT area = *pRect;
    if (pClipRect != nullptr && !IntersectRect(&area, pRect, pClipRect)) return S_OK;
    HBRUSH brush = CreateSolidBrush(TabPaneColour());
    const int filled = FillRect(hdc, &area, brush);
    DeleteObject(brush);
    return filled != 0 ? S_OK : E_INVALIDARG;
}

}  // extern "C"
