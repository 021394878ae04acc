// Visual styles: one installed theme whose "Tab" class draws the tab body as a plain face a
// little lighter than the dialog face. Theme handles are counted values kept in a set. Dialogs
// whose texture is the tab body (the property sheet's pages) answer the tab body as the brush
// of their background and of the statics and buttons on them.
#include <platform/uxtheme.h>

#include "user_internal.h"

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

constexpr DWORD kKeptTextureBits = ETDT_ENABLE | ETDT_USETABTEXTURE;

}  // namespace

namespace plat::user {

// The tab body: halfway from the button face to white.
COLORREF TabBodyColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto lift = [](BYTE c) { return static_cast<BYTE>(c + (255 - c) / 2); };
    return RGB(lift(GetRValue(face)), lift(GetGValue(face)), lift(GetBValue(face)));
}

HBRUSH TabBodyBrush() {
    // The system colours never change while the process runs: one brush serves every answer.
    static HBRUSH brush = CreateSolidBrush(TabBodyColour());
    return brush;
}

bool ControlsThemed() { return g_themesActive.load() && CommonControlsThemed(); }

HBRUSH DialogTextureColor(HWND dialog, UINT message, HDC dc) {
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) return nullptr;
    if (!g_themesActive.load()) return nullptr;
    DWORD texture = 0;
    {
        Guard g(Lock());
        auto w = Find(dialog, false);
        if (!w) return nullptr;
        texture = w->dialogTexture;
    }
    if ((texture & ETDT_ENABLETAB) != ETDT_ENABLETAB) return nullptr;
    if (dc != nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, TabBodyColour());
    }
    return TabBodyBrush();
}

void ResetVisualStyles() {
    g_themesActive.store(true);
    ResetCommonControlsVersion();
}

}  // namespace plat::user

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
    return FillRect(hdc, &area, plat::user::TabBodyBrush()) != 0 ? S_OK : E_INVALIDARG;
}

HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags) {
    if (dwFlags == 0 || (dwFlags & ~static_cast<DWORD>(ETDT_VALIDBITS)) != 0 ||
        (dwFlags & (ETDT_DISABLE | ETDT_ENABLE)) == (ETDT_DISABLE | ETDT_ENABLE))
        return E_INVALIDARG;
    if (dwFlags & ETDT_USEAEROWIZARDTABTEXTURE) return E_NOTIMPL;
    using namespace plat::user;
    Guard g(Lock());
    auto w = Find(hwnd, false);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return E_HANDLE;
    }
    // Off forgets the texture chosen; the texture bit alone chooses it for a later ETDT_ENABLE.
    if (dwFlags & ETDT_DISABLE) w->dialogTexture = 0;
    w->dialogTexture |= dwFlags & kKeptTextureBits;
    return S_OK;
}

BOOL WINAPI IsThemeDialogTextureEnabled(HWND hwnd) {
    using namespace plat::user;
    Guard g(Lock());
    auto w = Find(hwnd, false);
    return w && (w->dialogTexture & ETDT_ENABLE) ? TRUE : FALSE;
}

}  // extern "C"
