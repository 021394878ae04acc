// Property sheets: pages made from their records, and the sheet that shows them. The sheet is
// a dialog of the dialog class with a tab control, the pages (modeless child dialogs created
// the first time they are shown, sized to the largest page, textured with the tab body when
// the common controls are the themed ones) and OK, Cancel, Apply and Help.
// Pages hear of the sheet's life through WM_NOTIFY (PSN_*) and answer in DWLP_MSGRESULT;
// they talk to the sheet with the PSM_* messages.
#include "property_sheet.h"

#include "dialog_template.h"
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/resources.h>
#include <platform/user_control.h>
#include <platform/uxtheme.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

using namespace plat;
using namespace plat::user;

// A page: its record as the caller gave it (with any bytes after the documented fields),
// kept at least as long as the current record so that every field can be read.
struct _PSP {
    std::vector<BYTE> record;
    bool inSheet = false;
    PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(record.data()); }
};

namespace {

constexpr WORD kTabId = 0x3020;
constexpr DWORD kMaxPageRecord = 0x10000;
// The sheet's layout in dialog units: margins, the inset of a page inside the tab control,
// the tab row, and the buttons.
constexpr short kMargin = 7;
constexpr short kInset = 4;
constexpr short kTabRow = 12;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 4;
// A page area of the documented small size when a sheet starts with no page.
constexpr short kEmptyPageCx = 212;
constexpr short kEmptyPageCy = 188;

// The texts the sheet draws itself, in the user's display language (GetUserDefaultUILanguage)
// as the system's own sheet has them; English for every language without a row.
struct FrameTexts {
    const char16_t* titlePrefix;  // before the caption of a PSH_PROPTITLE sheet
    const char16_t* titleSuffix;  // after it
    const char16_t* ok;
    const char16_t* cancel;
    const char16_t* apply;
    const char16_t* help;
    const char16_t* close;  // OK's text after PSM_CANCELTOCLOSE
};

constexpr FrameTexts kEnglishFrame{u"", u" Properties", u"OK", u"Cancel", u"&Apply", u"Help", u"Close"};
constexpr FrameTexts kGermanFrame{u"Eigenschaften von ", u"", u"OK", u"Abbrechen", u"\u00DC&bernehmen", u"Hilfe",
                                  u"Schlie\u00DFen"};

const FrameTexts& Frame() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? kGermanFrame : kEnglishFrame;
}

// The title of a sheet whose caption is `caption`, with the language's "Properties" words when
// the flags ask for them.
std::u16string SheetTitle(std::u16string caption, bool properties) {
    if (!properties) return caption;
    const FrameTexts& t = Frame();
    return t.titlePrefix + caption + t.titleSuffix;
}

std::mutex& PagesMutex() {
    static std::mutex m;
    return m;
}
std::set<_PSP*>& LivePages() {
    static std::set<_PSP*> pages;
    return pages;
}

bool IsLive(HPROPSHEETPAGE page) {
    std::lock_guard g(PagesMutex());
    return page != nullptr && LivePages().count(page) != 0;
}

void ReleasePage(HPROPSHEETPAGE page) {
    {
        std::lock_guard g(PagesMutex());
        if (!LivePages().erase(page)) return;
    }
    PROPSHEETPAGEW* p = page->psp();
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
    if ((p->dwFlags & PSP_USEREFPARENT) && p->pcRefParent && *p->pcRefParent > 0) --*p->pcRefParent;
    delete page;
}

std::u16string ResourceText(HINSTANCE instance, LPCWSTR textOrId) {
    if (textOrId == nullptr) return {};
    if (!IS_INTRESOURCE(textOrId)) return std::u16string(View(textOrId));
    WCHAR buffer[256] = {};
    const int n = LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(textOrId)), buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// The page's template as the sheet creates it: a child control parent without frame.
std::optional<DialogTemplateData> PageTemplate(PROPSHEETPAGEW& p) {
    std::optional<DialogTemplateData> t;
    if (p.dwFlags & PSP_DLGINDIRECT) {
        if (p.pResource == nullptr) return std::nullopt;
        t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(p.pResource), 0x100000);
    } else {
        HRSRC res = FindResourceW(p.hInstance, p.pszTemplate, RT_DIALOG);
        if (res == nullptr) return std::nullopt;
        HGLOBAL data = LoadResource(p.hInstance, res);
        const DWORD size = SizeofResource(p.hInstance, res);
        if (data == nullptr || size == 0) return std::nullopt;
        t = ParseDialogTemplate(static_cast<const BYTE*>(LockResource(data)), size);
    }
    if (!t) return std::nullopt;
    t->style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_DISABLED | WS_THICKFRAME |
                                    DS_MODALFRAME | DS_CENTER | DS_CONTEXTHELP);
    t->style |= WS_CHILD | DS_CONTROL;
    t->exStyle |= WS_EX_CONTROLPARENT;
    t->x = 0;
    t->y = 0;
    return t;
}

struct SheetPage {
    HPROPSHEETPAGE page = nullptr;
    DialogTemplateData tmpl;
    std::u16string title;
    HWND hwnd = nullptr;
    bool changed = false;
};

struct Sheet {
    DWORD flags = 0;
    HINSTANCE instance = nullptr;
    PFNPROPSHEETCALLBACK callback = nullptr;
    HWND hwnd = nullptr;
    HWND tab = nullptr;
    std::vector<SheetPage> pages;
    int current = -1;
    int start = 0;
    short pageCx = kEmptyPageCx;
    short pageCy = kEmptyPageCy;
    RECT pageRect{};  // where pages go, in the sheet's client coordinates (once laid out)
    bool laidOut = false;
    bool saved = false;
    int restart = 0;
    bool ended = false;
    bool modal = true;
    INT_PTR result = 0;
};

Sheet* SheetOf(HWND hwnd) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

// Fills a SheetPage from a live page; false when its template cannot be read.
bool PreparePage(HPROPSHEETPAGE page, SheetPage& out) {
    PROPSHEETPAGEW& p = *page->psp();
    auto t = PageTemplate(p);
    if (!t) return false;
    out.page = page;
    out.title = (p.dwFlags & PSP_USETITLE) ? ResourceText(p.hInstance, p.pszTitle)
                                           : (t->title.isOrdinal ? std::u16string() : t->title.text);
    out.tmpl = std::move(*t);
    return true;
}

LRESULT Notify(Sheet& s, HWND page, UINT code, LPARAM lParam) {
    if (page == nullptr || !IsWindow(page)) return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

RECT PageRect(Sheet& s) {
    if (s.laidOut) return s.pageRect;
    RECT r{kMargin + kInset, kMargin + kTabRow + kInset, kMargin + kInset + s.pageCx, kMargin + kTabRow + kInset + s.pageCy};
    MapDialogRect(s.hwnd, &r);
    return r;
}

void InsertTab(Sheet& s, int index) {
    if (s.tab == nullptr) return;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(s.pages[static_cast<size_t>(index)].title.c_str());
    SendMessageW(s.tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Creates a page's window the first time it is shown; false when the page refuses.
bool EnsureCreated(Sheet& s, int index) {
    SheetPage& sp = s.pages[static_cast<size_t>(index)];
    if (sp.hwnd) return true;
    PROPSHEETPAGEW* p = sp.page->psp();
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback && p->pfnCallback(nullptr, PSPCB_CREATE, p) == 0) return false;
    HWND page = CreateDialogFromData(p->hInstance, sp.tmpl, s.hwnd, p->pfnDlgProc, reinterpret_cast<LPARAM>(p));
    if (page == nullptr) return false;
    // The themed common controls give each page the tab body as its texture, so that the
    // page, and the controls on it, look as one with the tab control's body around it.
    if (IsWindow(page) && CommonControlsThemed()) EnableThemeDialogTexture(page, ETDT_ENABLETAB);
    // The vector may have changed while the page's WM_INITDIALOG ran.
    const auto it = std::find_if(s.pages.begin(), s.pages.end(), [&](const SheetPage& q) { return q.page->psp() == p; });
    if (it == s.pages.end()) {
        DestroyWindow(page);
        return false;
    }
    it->hwnd = page;
    const RECT r = PageRect(s);
    SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    return true;
}

int IndexOfPage(const Sheet& s, HPROPSHEETPAGE page) {
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i].page == page) return static_cast<int>(i);
    return -1;
}

int IndexOfWindow(const Sheet& s, HWND hwnd) {
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (hwnd && s.pages[i].hwnd == hwnd) return static_cast<int>(i);
    return -1;
}

int IndexOfId(const Sheet& s, LPARAM id) {
    for (size_t i = 0; i < s.pages.size(); ++i) {
        const PROPSHEETPAGEW* p = s.pages[i].page->psp();
        if (!(p->dwFlags & PSP_DLGINDIRECT) && reinterpret_cast<LPARAM>(p->pszTemplate) == id) return static_cast<int>(i);
    }
    return -1;
}

HWND CurrentPage(const Sheet& s) {
    if (s.current < 0 || static_cast<size_t>(s.current) >= s.pages.size()) return nullptr;
    return s.pages[static_cast<size_t>(s.current)].hwnd;
}

void UpdateApply(Sheet& s) {
    const bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage& p) { return p.changed; });
    if (HWND apply = GetDlgItem(s.hwnd, ID_APPLY_NOW)) EnableWindow(apply, any ? TRUE : FALSE);
}

// Shows page `index`: PSN_KILLACTIVE to the current page first (TRUE in DWLP_MSGRESULT keeps
// it) unless `askCurrent` is false, then PSN_SETACTIVE to the new page (-1 refuses it, a
// template id sends the sheet to that page instead).
bool Activate(Sheet& s, int index, bool askCurrent) {
    if (index < 0 || static_cast<size_t>(index) >= s.pages.size()) return false;
    HWND old = CurrentPage(s);
    if (askCurrent && old && index != s.current && Notify(s, old, PSN_KILLACTIVE, 0) != 0) return false;
    HPROPSHEETPAGE target = s.pages[static_cast<size_t>(index)].page;
    if (!EnsureCreated(s, index)) return false;
    index = IndexOfPage(s, target);
    if (index < 0) return false;
    HWND page = s.pages[static_cast<size_t>(index)].hwnd;
    const LRESULT answer = Notify(s, page, PSN_SETACTIVE, 0);
    if (answer == -1) return false;
    if (answer != 0) {
        const int other = IndexOfId(s, answer);
        if (other >= 0 && other != index) return Activate(s, other, false);
    }
    index = IndexOfPage(s, target);
    if (index < 0 || !IsWindow(page)) return false;
    s.current = index;
    ShowWindow(page, SW_SHOW);
    if (old && old != page && IsWindow(old)) ShowWindow(old, SW_HIDE);
    if (s.tab) SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (HWND help = GetDlgItem(s.hwnd, IDHELP))
        EnableWindow(help, (target->psp()->dwFlags & PSP_HASHELP) ? TRUE : FALSE);
    return true;
}

void End(Sheet& s) {
    s.ended = true;
    s.result = s.restart ? s.restart : (s.saved ? 1 : 0);
}

// Apply (and OK): PSN_KILLACTIVE to the current page, then PSN_APPLY (lParam TRUE for OK) to
// every page created so far. An invalid answer stops the round: PSNRET_INVALID shows that
// page, PSNRET_INVALID_NOCHANGEPAGE keeps the current one.
bool ApplyAll(Sheet& s, bool ok) {
    HWND current = CurrentPage(s);
    if (current && Notify(s, current, PSN_KILLACTIVE, 0) != 0) return false;
    std::vector<HPROPSHEETPAGE> created;
    for (const SheetPage& p : s.pages)
        if (p.hwnd) created.push_back(p.page);
    for (HPROPSHEETPAGE page : created) {
        const int i = IndexOfPage(s, page);
        if (i < 0) continue;
        const LRESULT answer = Notify(s, s.pages[static_cast<size_t>(i)].hwnd, PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID) {
            const int at = IndexOfPage(s, page);
            if (at >= 0 && at != s.current) Activate(s, at, false);
            return false;
        }
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) {
            // The current page keeps the focus; a control the page focused while refusing
            // (the field to correct) keeps it too.
            if (HWND cur = CurrentPage(s); cur && !IsChild(cur, GetFocus())) SetFocus(cur);
            return false;
        }
    }
    s.saved = true;
    for (SheetPage& p : s.pages) p.changed = false;
    UpdateApply(s);
    return true;
}

void PressOk(Sheet& s) {
    if (ApplyAll(s, true)) End(s);
}

// Cancel: PSN_QUERYCANCEL to the current page (TRUE keeps the sheet open), then PSN_RESET to
// every created page (lParam TRUE when the close box was used).
void PressCancel(Sheet& s, bool closeBox) {
    if (HWND current = CurrentPage(s); current && Notify(s, current, PSN_QUERYCANCEL, 0) != 0) return;
    std::vector<HWND> created;
    for (const SheetPage& p : s.pages)
        if (p.hwnd) created.push_back(p.hwnd);
    for (HWND page : created) Notify(s, page, PSN_RESET, closeBox ? TRUE : FALSE);
    End(s);
}

void PressHelp(Sheet& s) {
    if (HWND current = CurrentPage(s)) Notify(s, current, PSN_HELP, 0);
}

bool ButtonUsable(Sheet& s, int id) {
    HWND b = GetDlgItem(s.hwnd, id);
    return b && IsWindowVisible(b) && IsWindowEnabled(b);
}

void Command(Sheet& s, int id) {
    if (s.ended) return;
    switch (id) {
        case IDOK: PressOk(s); break;
        case IDCANCEL: PressCancel(s, false); break;
        case ID_APPLY_NOW: ApplyAll(s, false); break;
        case IDHELP: PressHelp(s); break;
        default: break;
    }
}

bool RemovePage(Sheet& s, int index) {
    if (index < 0 || static_cast<size_t>(index) >= s.pages.size()) return false;
    const SheetPage gone = s.pages[static_cast<size_t>(index)];
    const bool wasCurrent = index == s.current;
    s.pages.erase(s.pages.begin() + index);
    if (s.tab) SendMessageW(s.tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (s.current > index) --s.current;
    if (wasCurrent) {
        s.current = -1;
        if (!s.pages.empty()) Activate(s, std::min(index, static_cast<int>(s.pages.size()) - 1), false);
    }
    if (gone.hwnd && IsWindow(gone.hwnd)) DestroyWindow(gone.hwnd);
    ReleasePage(gone.page);
    UpdateApply(s);
    return true;
}

bool AddPage(Sheet& s, HPROPSHEETPAGE page) {
    if (!IsLive(page) || page->inSheet || s.pages.size() >= MAXPROPPAGES) return false;
    SheetPage sp;
    if (!PreparePage(page, sp)) return false;
    page->inSheet = true;
    s.pages.push_back(std::move(sp));
    InsertTab(s, static_cast<int>(s.pages.size()) - 1);
    if (s.current < 0) Activate(s, static_cast<int>(s.pages.size()) - 1, false);
    return true;
}

bool DialogMessage(Sheet& s, MSG* msg) {
    if (msg == nullptr) return false;
    // The current page sees each key message first and may take it.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        if (HWND page = CurrentPage(s);
            page && Notify(s, page, PSN_TRANSLATEACCELERATOR, reinterpret_cast<LPARAM>(msg)) == PSNRET_MESSAGEHANDLED)
            return true;
    }
    if (msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !s.pages.empty()) {
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        int step = 0;
        if (msg->wParam == VK_TAB) step = back ? -1 : 1;
        if (msg->wParam == VK_NEXT) step = 1;
        if (msg->wParam == VK_PRIOR) step = -1;
        if (step) {
            const int n = static_cast<int>(s.pages.size());
            Activate(s, ((std::max(s.current, 0) + step) % n + n) % n, true);
            return true;
        }
    }
    return IsDialogMessageW(s.hwnd, msg) != FALSE;
}

INT_PTR Answer(HWND hwnd, LRESULT value) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
    return TRUE;
}

// The sheet's messages (the PSM_* from pages, the buttons, the tab control's notifications).
INT_PTR SheetMessage(HWND hwnd, Sheet& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW || id == IDHELP) {
                if (HIWORD(wParam) == BN_CLICKED) Command(s, id);
            } else if (HWND page = CurrentPage(s)) {
                // A command of a control the sheet does not know (a button its pages added) goes to
                // the current page.
                SendMessageW(page, WM_COMMAND, wParam, lParam);
            }
            return TRUE;
        }
        case WM_CLOSE:
            if (!s.ended) PressCancel(s, true);
            return TRUE;
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (hdr == nullptr || hdr->hwndFrom != s.tab || s.tab == nullptr) return FALSE;
            if (hdr->code == TCN_SELCHANGING) {
                HWND cur = CurrentPage(s);
                return Answer(hwnd, cur && Notify(s, cur, PSN_KILLACTIVE, 0) != 0 ? TRUE : FALSE);
            }
            if (hdr->code == TCN_SELCHANGE) {
                const int to = static_cast<int>(SendMessageW(s.tab, TCM_GETCURSEL, 0, 0));
                if (!Activate(s, to, false) && s.current >= 0) SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
                return TRUE;
            }
            return FALSE;
        }
        case PSM_SETCURSEL: {
            const int index = lParam ? IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
            return Answer(hwnd, Activate(s, index, true));
        }
        case PSM_SETCURSELID: return Answer(hwnd, Activate(s, IndexOfId(s, lParam), true));
        case PSM_REMOVEPAGE: {
            const int index = lParam ? IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
            RemovePage(s, index);
            return Answer(hwnd, 0);
        }
        case PSM_ADDPAGE: return Answer(hwnd, AddPage(s, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
        case PSM_CHANGED:
        case PSM_UNCHANGED: {
            const int i = IndexOfWindow(s, reinterpret_cast<HWND>(wParam));
            if (i >= 0) s.pages[static_cast<size_t>(i)].changed = msg == PSM_CHANGED;
            UpdateApply(s);
            return Answer(hwnd, 0);
        }
        case PSM_RESTARTWINDOWS:
            s.restart |= ID_PSRESTARTWINDOWS;
            return Answer(hwnd, 0);
        case PSM_REBOOTSYSTEM:
            s.restart |= ID_PSREBOOTSYSTEM;
            return Answer(hwnd, 0);
        case PSM_CANCELTOCLOSE:
            if (HWND cancel = GetDlgItem(hwnd, IDCANCEL)) EnableWindow(cancel, FALSE);
            if (HWND ok = GetDlgItem(hwnd, IDOK)) SetWindowTextW(ok, Frame().close);
            return Answer(hwnd, 0);
        case PSM_QUERYSIBLINGS: {
            std::vector<HWND> created;
            for (const SheetPage& p : s.pages)
                if (p.hwnd) created.push_back(p.hwnd);
            for (HWND page : created) {
                const LRESULT r = IsWindow(page) ? SendMessageW(page, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
                if (r) return Answer(hwnd, r);
            }
            return Answer(hwnd, 0);
        }
        case PSM_APPLY: return Answer(hwnd, !s.ended && ApplyAll(s, false));
        case PSM_SETTITLEW: {
            const std::u16string title =
                SheetTitle(ResourceText(s.instance, reinterpret_cast<LPCWSTR>(lParam)), (wParam & PSH_PROPTITLE) != 0);
            SetWindowTextW(hwnd, title.c_str());
            return Answer(hwnd, 0);
        }
        case PSM_PRESSBUTTON: {
            static constexpr int kButtons[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
            if (wParam > PSBTN_MAX || kButtons[wParam] == 0) return Answer(hwnd, 0);
            const int id = kButtons[wParam];
            // OK is pressed also when a page gave the OK button another command id (and text):
            // the message stands for the sheet's OK, not for a child of that id.
            if (ButtonUsable(s, id) || (id == IDOK && GetDlgItem(hwnd, IDOK) == nullptr)) Command(s, id);
            return Answer(hwnd, 0);
        }
        case PSM_GETTABCONTROL: return Answer(hwnd, reinterpret_cast<LRESULT>(s.tab));
        case PSM_GETCURRENTPAGEHWND: return Answer(hwnd, s.ended ? 0 : reinterpret_cast<LRESULT>(CurrentPage(s)));
        case PSM_ISDIALOGMESSAGE: return Answer(hwnd, DialogMessage(s, reinterpret_cast<MSG*>(lParam)));
        case PSM_HWNDTOINDEX: return Answer(hwnd, IndexOfWindow(s, reinterpret_cast<HWND>(wParam)));
        case PSM_INDEXTOHWND:
            return Answer(hwnd, wParam < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wParam].hwnd) : 0);
        case PSM_PAGETOINDEX: return Answer(hwnd, IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
        case PSM_INDEXTOPAGE:
            return Answer(hwnd, wParam < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wParam].page) : 0);
        case PSM_IDTOINDEX: return Answer(hwnd, IndexOfId(s, lParam));
        case PSM_INDEXTOID:
            return Answer(hwnd, wParam < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wParam].page->psp()->pszTemplate) : 0);
        case PSM_GETRESULT: return Answer(hwnd, s.ended ? s.result : -1);
        default: return FALSE;
    }
}

// Lays the sheet out around the tab control as the tab control measures itself: the tab
// control big enough to show the largest page (TCM_ADJUSTRECT), the buttons below it,
// right-aligned with it, and the sheet sized to hold both with its margins. A tab control that
// does not measure keeps the frame's own layout.
void Layout(Sheet& s) {
    if (s.tab == nullptr) return;
    RECT page{0, 0, s.pageCx, s.pageCy};
    MapDialogRect(s.hwnd, &page);
    RECT want = page;
    SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&want));
    if (EqualRect(&want, &page)) return;
    RECT unit{kMargin, kButtonGap, kButtonWidth, kButtonHeight};
    MapDialogRect(s.hwnd, &unit);
    const int margin = unit.left;
    const RECT tab{margin, margin, margin + (want.right - want.left), margin + (want.bottom - want.top)};
    SetWindowPos(s.tab, nullptr, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, SWP_NOZORDER | SWP_NOACTIVATE);
    s.pageRect = page;
    OffsetRect(&s.pageRect, tab.left - want.left, tab.top - want.top);
    s.laidOut = true;
    const int y = tab.bottom + margin;
    static constexpr int kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
    std::vector<HWND> shown;
    for (int id : kButtons)
        if (HWND b = GetDlgItem(s.hwnd, id); b && (GetWindowLongPtrW(b, GWL_STYLE) & WS_VISIBLE)) shown.push_back(b);
    int x = tab.right - static_cast<int>(shown.size()) * unit.right - (static_cast<int>(shown.size()) - 1) * unit.top;
    for (HWND b : shown) {
        SetWindowPos(b, nullptr, x, y, unit.right, unit.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        x += unit.right + unit.top;
    }
    RECT frame{0, 0, tab.right + margin, y + unit.bottom + margin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(s.hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE)));
    SetWindowPos(s.hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK SheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* s = reinterpret_cast<Sheet*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        s->hwnd = hwnd;
        s->tab = GetDlgItem(hwnd, kTabId);
        {
            Guard g(Lock());
            if (auto w = Find(hwnd, false); w && w->dialog) w->dialog->propertySheet = true;
        }
        if (s->callback) s->callback(hwnd, PSCB_INITIALIZED, 0);
        for (size_t i = 0; i < s->pages.size(); ++i) InsertTab(*s, static_cast<int>(i));
        Layout(*s);
        UpdateApply(*s);
        if (!s->pages.empty() && !Activate(*s, s->start, false) && s->start != 0) Activate(*s, 0, false);
        if (HWND page = CurrentPage(*s)) {
            // The page's first visible, enabled tab stop takes the focus; a page that shows
            // none leaves it on the tab control, never on the page window itself.
            HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
            SetFocus(first ? first : s->tab);
        }
        return FALSE;
    }
    Sheet* s = SheetOf(hwnd);
    if (s == nullptr) return FALSE;
    if (msg == WM_DESTROY) {
        // The pages go first, then their records; the sheet record goes with a modeless sheet.
        for (SheetPage& p : s->pages)
            if (p.hwnd && IsWindow(p.hwnd)) DestroyWindow(p.hwnd);
        for (SheetPage& p : s->pages) ReleasePage(p.page);
        s->pages.clear();
        s->hwnd = nullptr;
        if (!s->ended) End(*s);
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        if (!s->modal) delete s;
        return TRUE;
    }
    return SheetMessage(hwnd, *s, msg, wParam, lParam);
}

// The frame of the sheet in dialog units, its tab control and buttons placed as Windows places
// them: right-aligned along the bottom in the order OK, Cancel, Apply, Help, leaving out
// Apply with PSH_NOAPPLYNOW and Help without PSH_HASHELP.
DialogTemplateData SheetTemplate(const Sheet& s, const std::u16string& caption, const std::u16string& face, WORD points) {
    DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT | DS_CENTER;
    if (!(s.flags & PSH_NOCONTEXTHELP)) t.style |= DS_CONTEXTHELP;
    t.exStyle = WS_EX_CONTROLPARENT;
    const short tabCx = static_cast<short>(s.pageCx + 2 * kInset);
    const short tabCy = static_cast<short>(kTabRow + s.pageCy + 2 * kInset);
    t.cx = static_cast<short>(2 * kMargin + tabCx);
    t.cy = static_cast<short>(kMargin + tabCy + kMargin + kButtonHeight + kMargin);
    t.title.text = caption;
    t.title.raw = caption;
    t.pointSize = points;
    t.face = face;
    auto item = [](DWORD style, short x, short y, short cx, short cy, DWORD id, const char16_t* cls, const char16_t* text) {
        DialogItem d;
        d.style = style | WS_CHILD;
        d.x = x;
        d.y = y;
        d.cx = cx;
        d.cy = cy;
        d.id = id;
        d.cls.text = cls;
        d.cls.raw = cls;
        d.title.text = text;
        d.title.raw = text;
        return d;
    };
    t.items.push_back(item(WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, kMargin, kMargin, tabCx, tabCy, kTabId,
                           WC_TABCONTROLW, u""));
    const bool apply = !(s.flags & PSH_NOAPPLYNOW);
    const bool help = (s.flags & PSH_HASHELP) != 0;
    struct Button {
        DWORD id;
        const char16_t* text;
        bool shown;
        DWORD style;
    };
    const FrameTexts& texts = Frame();
    const Button buttons[] = {{IDOK, texts.ok, true, BS_DEFPUSHBUTTON | WS_GROUP},
                              {IDCANCEL, texts.cancel, true, BS_PUSHBUTTON},
                              {ID_APPLY_NOW, texts.apply, apply, BS_PUSHBUTTON | WS_DISABLED},
                              {IDHELP, texts.help, help, BS_PUSHBUTTON}};
    const int shown = 2 + (apply ? 1 : 0) + (help ? 1 : 0);
    short x = static_cast<short>(t.cx - kMargin - shown * kButtonWidth - (shown - 1) * kButtonGap);
    const short y = static_cast<short>(t.cy - kMargin - kButtonHeight);
    for (const Button& b : buttons) {
        t.items.push_back(item(b.style | WS_TABSTOP | (b.shown ? WS_VISIBLE : 0), b.shown ? x : t.cx, y, kButtonWidth,
                               kButtonHeight, b.id, u"Button", b.text));
        if (b.shown) x = static_cast<short>(x + kButtonWidth + kButtonGap);
    }
    return t;
}

void ReleaseAll(std::vector<SheetPage>& pages, std::vector<HPROPSHEETPAGE>& loose) {
    for (SheetPage& p : pages) ReleasePage(p.page);
    for (HPROPSHEETPAGE p : loose) ReleasePage(p);
    pages.clear();
    loose.clear();
}

INT_PTR RunModalSheet(Sheet& s, HWND owner) {
    bool disabledOwner = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    HWND hwnd = s.hwnd;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    while (!s.ended && IsWindow(hwnd)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!SendMessageW(hwnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        if (owner) SendMessageW(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(hwnd));
        if (s.ended || !IsWindow(hwnd)) break;
        RunModalIdleHook(hwnd);
        if (s.ended || !IsWindow(hwnd)) break;
        if (NothingToWaitFor()) {
            // No input can come: the person cancels; a page that refuses cannot keep a
            // headless sheet open for ever.
            PressCancel(s, false);
            if (!s.ended) End(s);
            break;
        }
        WaitMessage();
    }
    if (!s.ended) End(s);
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return s.result;
}

}  // namespace

namespace plat::user {

bool IsLivePropertySheetPage(HPROPSHEETPAGE page) { return IsLive(page); }

bool IsPageInSheet(HPROPSHEETPAGE page) {
    std::lock_guard g(PagesMutex());
    return page != nullptr && LivePages().count(page) != 0 && page->inSheet;
}

}  // namespace plat::user

extern "C" {

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
    const PROPSHEETPAGEW* in = constPropSheetPagePointer;
    if (in == nullptr || in->dwSize < PROPSHEETPAGEW_V1_SIZE || in->dwSize > kMaxPageRecord ||
        (!(in->dwFlags & PSP_DLGINDIRECT) && in->pszTemplate == nullptr) ||
        ((in->dwFlags & PSP_DLGINDIRECT) && in->pResource == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto page = std::make_unique<_PSP>();
    page->record.assign(std::max<size_t>(in->dwSize, sizeof(PROPSHEETPAGEW)), 0);
    std::memcpy(page->record.data(), in, in->dwSize);
    PROPSHEETPAGEW* p = page->psp();
    HPROPSHEETPAGE handle = page.release();
    {
        std::lock_guard g(PagesMutex());
        LivePages().insert(handle);
    }
    if ((p->dwFlags & PSP_USEREFPARENT) && p->pcRefParent) ++*p->pcRefParent;
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_ADDREF, p);
    return handle;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage) {
    if (!IsLive(hPSPage) || hPSPage->inSheet) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ReleasePage(hPSPage);
    return TRUE;
}

INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
    const PROPSHEETHEADERW* h = lppsph;
    if (h == nullptr || h->dwSize < PROPSHEETHEADERW_V1_SIZE || h->dwSize > sizeof(PROPSHEETHEADERW) ||
        h->nPages > MAXPROPPAGES || (h->nPages > 0 && h->ppsp == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (h->dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE | PSH_AEROWIZARD)) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);  // wizards are not part of this host
        return -1;
    }
    auto sheet = std::make_unique<Sheet>();
    Sheet& s = *sheet;
    s.flags = h->dwFlags;
    s.instance = h->hInstance;
    s.callback = (h->dwFlags & PSH_USECALLBACK) ? h->pfnCallback : nullptr;
    s.modal = !(h->dwFlags & PSH_MODELESS);

    // The pages: records laid one after the other (each as long as its dwSize), or handles.
    std::vector<HPROPSHEETPAGE> loose;
    bool bad = false;
    const BYTE* record = reinterpret_cast<const BYTE*>(h->ppsp);
    for (UINT i = 0; i < h->nPages && !bad; ++i) {
        HPROPSHEETPAGE page = nullptr;
        if (h->dwFlags & PSH_PROPSHEETPAGE) {
            const auto* p = reinterpret_cast<const PROPSHEETPAGEW*>(record);
            page = CreatePropertySheetPageW(p);
            if (page) record += p->dwSize;
        } else {
            page = h->phpage[i];
            if (!IsLive(page) || page->inSheet) page = nullptr;
        }
        if (page == nullptr) {
            bad = true;
            break;
        }
        SheetPage sp;
        page->inSheet = true;
        if (PreparePage(page, sp)) {
            s.pages.push_back(std::move(sp));
        } else {
            loose.push_back(page);  // a page whose template cannot be read is left out
        }
    }
    if (bad) {
        ReleaseAll(s.pages, loose);
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (HPROPSHEETPAGE p : loose) ReleasePage(p);
    loose.clear();

    // The page area fits the largest page; the sheet takes the first page's font.
    std::u16string face = u"MS Shell Dlg";
    WORD points = 8;
    if (!s.pages.empty()) {
        s.pageCx = 0;
        s.pageCy = 0;
        for (const SheetPage& p : s.pages) {
            s.pageCx = std::max(s.pageCx, p.tmpl.cx);
            s.pageCy = std::max(s.pageCy, p.tmpl.cy);
        }
        const DialogTemplateData& first = s.pages.front().tmpl;
        if ((first.style & DS_SETFONT) && !first.face.empty()) {
            face = first.face;
            points = first.pointSize;
        }
    }
    if (h->dwFlags & PSH_USEPSTARTPAGE) {
        const std::u16string name = ResourceText(h->hInstance, h->pStartPage);
        for (size_t i = 0; i < s.pages.size(); ++i)
            if (s.pages[i].title == name) s.start = static_cast<int>(i);
    } else if (h->nStartPage < s.pages.size()) {
        s.start = static_cast<int>(h->nStartPage);
    }
    const std::u16string caption = SheetTitle(ResourceText(h->hInstance, h->pszCaption), (h->dwFlags & PSH_PROPTITLE) != 0);

    DialogTemplateData t = SheetTemplate(s, caption, face, points);
    if (s.callback) {
        // The callback may change the frame's styles before the sheet is made.
        DLGTEMPLATE frame{t.style, t.exStyle, static_cast<WORD>(t.items.size()), t.x, t.y, t.cx, t.cy};
        s.callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&frame));
        t.style = frame.style;
        t.exStyle = frame.dwExtendedStyle;
    }
    HWND owner = h->hwndParent ? RootOf(h->hwndParent) : nullptr;
    Sheet* raw = s.modal ? sheet.get() : sheet.release();
    HWND hwnd = CreateDialogFromData(h->hInstance, t, owner, SheetProc, reinterpret_cast<LPARAM>(raw));
    if (hwnd == nullptr) {
        // WM_DESTROY released the pages when the window came that far.
        ReleaseAll(raw->pages, loose);
        if (!raw->modal) delete raw;
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!raw->modal) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(hwnd);
    }
    return RunModalSheet(s, owner);
}

}  // extern "C"

bool PlatGetPropertySheetPageRecord(HPROPSHEETPAGE page, PROPSHEETPAGEW* out) {
    if (out == nullptr || !IsLive(page)) return false;
    std::memcpy(out, page->psp(), sizeof(PROPSHEETPAGEW));
    return true;
}
