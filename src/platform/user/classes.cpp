// Window classes: registration per module, application-global classes, the system classes
// every process has, and the class longs.
#include "user_internal.h"

#include "../plat_internal.h"

#include <algorithm>
#include <cstring>

namespace plat::user {
namespace {

// Keeps the process's window classes in one table and answers the Win32 class calls from it. The
// system classes are entered on first use, ahead of any search or registration, and application
// classes are appended by Register with rising atoms. FindClass picks the class for a name and
// module, while the class-long calls reach a class through one of its windows. The table and the
// records are read and changed under the window system's Lock(). Records are held by shared_ptr,
// so one found by FindClass outlives its removal from the table while the caller holds it.
struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;  // registered atoms live at 0xC000 and above
    bool systemRegistered = false;
};

// Built on first call, so it does not depend on the order of static initialisation. It takes no
// lock itself: callers that search or change the table hold Lock().
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// A name pointer whose value fits in 16 bits is an atom and must not be read as text. Null passes
// this test too, as atom 0.
bool IsAtomName(LPCWSTR name) { return IS_INTRESOURCE(name); }

bool Matches(const WindowClass& c, LPCWSTR name) {
    if (IsAtomName(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return EqualNoCase(c.name, View(name));
}

// Text is copied, and menuName then points into the record's own copy, so the caller's buffer may
// go away. The record must therefore stay where it is; the table moves only shared_ptrs. A null or
// resource-number name is stored unchanged.
void SetMenuName(WindowClass& c, LPCWSTR menuName) {
    if (menuName == nullptr || IS_INTRESOURCE(menuName)) {
        c.menuNameText.clear();
        c.menuName = menuName;
    } else {
        c.menuNameText = View(menuName);
        c.menuName = c.menuNameText.c_str();
    }
}

void AddSystemClass(const char16_t* name, ATOM atom, WNDPROC proc, int wndExtra, UINT style) {
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->atom = atom;
    c->proc = proc;
    c->wndExtraBytes = wndExtra;
    // The style is forced global, but it is the system flag that sets these classes apart:
    // registration, unregistration and ResetClasses pass over them, and FindClass tries them last,
    // without regard to the instance.
    c->style = style | CS_GLOBALCLASS;
    c->system = true;
    c->cursor = LoadCursorW(nullptr, IDC_ARROW);
    Classes().classes.push_back(std::move(c));
}

// The module a class is found under: a null module is the process's program.
HINSTANCE ModuleKey(HINSTANCE instance) { return instance; }

}  // namespace

// Takes no lock; FindClass, Register and UnregisterClassW call it with Lock() held. The flag is
// set before the first class is added, so a nested call returns at once.
void RegisterSystemClasses() {
    ClassTable& t = Classes();
    if (t.systemRegistered) return;
    t.systemRegistered = true;
    // The dialog class has the dialog longs (DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER).
    AddSystemClass(u"#32770", 0x8002, DefDlgProcW, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS);
    AddSystemClass(u"Button", 0xC001, ButtonProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    AddSystemClass(u"Static", 0xC002, StaticProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC);
    AddSystemClass(u"Edit", 0xC003, EditProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC);
    AddSystemClass(u"ListBox", 0xC004, ListBoxProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC);
    AddSystemClass(u"ScrollBar", 0xC005, ScrollBarProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    AddSystemClass(u"ComboBox", 0xC006, ComboBoxProc, kControlExtra, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    // The common controls are registered with the system classes: InitCommonControlsEx then
    // has nothing left to do.
    AddSystemClass(u"msctls_trackbar32", 0xC007, TrackbarProc, kControlExtra, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    AddSystemClass(u"msctls_updown32", 0xC008, UpDownProc, kControlExtra, CS_HREDRAW | CS_VREDRAW);
    AddSystemClass(u"SysTabControl32", 0xC009, TabControlProc, kControlExtra, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    AddSystemClass(u"tooltips_class32", 0xC00A, TooltipProc, kControlExtra, CS_DBLCLKS | CS_SAVEBITS);
    AddSystemClass(u"SysTreeView32", 0xC00B, TreeViewProc, kControlExtra, CS_DBLCLKS);
    AddSystemClass(u"SysListView32", 0xC00C, ListViewProc, kControlExtra, CS_DBLCLKS);
    AddSystemClass(u"ComboLBox", 0xC00D, ComboListProc, kControlExtra, CS_DBLCLKS | CS_SAVEBITS);
    AddSystemClass(u"SysHeader32", 0xC00E, HeaderProc, kControlExtra, CS_DBLCLKS);
    AddSystemClass(u"#32768", 0x8000, MenuWindowProc, kControlExtra, CS_DBLCLKS | CS_SAVEBITS);
    // Application atoms start above the fixed ones, which end at 0xC00E. A new system class in
    // this range needs an atom below 0xC010, or this start must move up.
    t.nextAtom = 0xC010;
}

// Null means not found, and no error code is set here; GetClassInfoExW sets its own. The order of
// the passes lets an application class hide a system class: a module that registers its own
// non-global "Edit" gets that one, while other modules still get the system's.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance) {
    Guard g(Lock());
    RegisterSystemClasses();
    if (name == nullptr) return nullptr;
    const auto& all = Classes().classes;
    // The module's own class, then application-global classes, then system classes.
    for (const auto& c : all)
        if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == ModuleKey(instance) && Matches(*c, name))
            return c;
    for (const auto& c : all)
        if (!c->system && (c->style & CS_GLOBALCLASS) && Matches(*c, name)) return c;
    for (const auto& c : all)
        if (c->system && Matches(*c, name)) return c;
    return nullptr;
}

void ResetClasses() {
    Guard g(Lock());
    auto& all = Classes().classes;
    // Live windows are not checked, and nextAtom keeps its value, so atoms go on rising after a
    // reset.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& c) { return !c->system; }), all.end());
}

// Copies at most size - 1 characters, always ends the text, and returns the count without the
// terminator. "Button" into a buffer of 4 gives "But" and 3; a size of 1 gives an empty text and
// 0.
int CopyTextOut(std::u16string_view text, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace {

ATOM Register(const WNDCLASSEXW& wc) {
    // The length test, 1 to 255 characters, is made for text names only, since an atom is no
    // pointer to read through.
    if (wc.lpfnWndProc == nullptr || wc.lpszClassName == nullptr || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000 ||
        (!IS_INTRESOURCE(wc.lpszClassName) && (View(wc.lpszClassName).empty() || View(wc.lpszClassName).size() > 255))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Guard g(Lock());
    RegisterSystemClasses();
    ClassTable& t = Classes();
    const bool global = (wc.style & CS_GLOBALCLASS) != 0;
    for (const auto& c : t.classes) {
        // System classes do not count as duplicates, so an application may register its own
        // "Button".
        if (c->system || !Matches(*c, wc.lpszClassName)) continue;
        // A module may not register a name twice; a global name is one per process.
        if (global || (c->style & CS_GLOBALCLASS) || c->instance == wc.hInstance) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    // Tested after the duplicate search, so an atom of an application class that clashes reports
    // ERROR_CLASS_ALREADY_EXISTS, and other atoms, those of system classes included, end here.
    if (IS_INTRESOURCE(wc.lpszClassName)) {  // an atom names only a class that exists
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->atom = t.nextAtom++;
    c->name = View(wc.lpszClassName);
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtraBytes = wc.cbClsExtra;
    c->wndExtraBytes = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    SetMenuName(*c, wc.lpszMenuName);
    // The class extra bytes start as zeros.
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    // Read before the push, because std::move leaves c empty.
    const ATOM atom = c->atom;
    t.classes.push_back(std::move(c));
    return atom;
}

// The two name pointers are borrowed from the record, not copied: they hold only while the record
// lives, and the menu name only until it is changed. cbSize is left to the caller.
void FillInfo(const WindowClass& c, WNDCLASSEXW& out) {
    out.style = c.style;
    out.lpfnWndProc = c.proc;
    out.cbClsExtra = c.clsExtraBytes;
    out.cbWndExtra = c.wndExtraBytes;
    out.hInstance = c.instance;
    out.hIcon = c.icon;
    out.hIconSm = c.iconSmall;
    out.hCursor = c.cursor;
    out.hbrBackground = c.background;
    out.lpszMenuName = c.menuName;
    out.lpszClassName = c.name.c_str();
}

}  // namespace

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpwcx) {
    if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*lpwcx);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Zero-filled, so hIconSm, which WNDCLASSW lacks, stays null.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return Register(wc);
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    Guard g(Lock());
    RegisterSystemClasses();
    auto& all = Classes().classes;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const WindowClass& c = **it;
        if (c.system || !Matches(c, lpClassName)) continue;
        // A global class can be removed by any module, another only with the instance it was
        // registered under.
        if (!(c.style & CS_GLOBALCLASS) && c.instance != hInstance) continue;
        // A class with live windows stays, since they still use its record.
        if (c.liveWindows > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        all.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
    if (lpwcx == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // FindClass locks and unlocks by itself; the shared_ptr keeps the record alive until the lock
    // is taken again below.
    const auto c = FindClass(lpszClass, hInstance);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Guard g(Lock());
    FillInfo(*c, *lpwcx);
    return c->atom;  // the answer is the class atom, which is never 0
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEXW ex{};
    ex.cbSize = sizeof(ex);
    // The extended call does the search and sets the error code; the copy leaves out cbSize and
    // hIconSm.
    const BOOL ok = GetClassInfoExW(hInstance, lpClassName, &ex);
    if (!ok) return FALSE;
    lpWndClass->style = ex.style;
    lpWndClass->lpfnWndProc = ex.lpfnWndProc;
    lpWndClass->cbClsExtra = ex.cbClsExtra;
    lpWndClass->cbWndExtra = ex.cbWndExtra;
    lpWndClass->hInstance = ex.hInstance;
    lpWndClass->hIcon = ex.hIcon;
    lpWndClass->hCursor = ex.hCursor;
    lpWndClass->hbrBackground = ex.hbrBackground;
    lpWndClass->lpszMenuName = ex.lpszMenuName;
    lpWndClass->lpszClassName = ex.lpszClassName;
    return ok;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    const auto w = Find(hWnd);
    if (!w) return 0;
    Guard g(Lock());
    // Gives the name as registered, whatever letter case or atom the window was created with.
    return CopyTextOut(w->cls->name, lpClassName, nMaxCount);
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
    const auto w = Find(hWnd);
    if (!w) return 0;
    Guard g(Lock());
    const WindowClass& c = *w->cls;
    switch (nIndex) {
        case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName);
        case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
        case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
        case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
        case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
        case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
        case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtraBytes);
        case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtraBytes);
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
        case GCL_STYLE: return c.style;
        case GCW_ATOM: return c.atom;
        default: break;
    }
    // Any other index is tried as an offset into the class extra bytes. 0 can mean a failed read
    // or a stored zero.
    ULONG_PTR v = 0;
    return ReadExtra(c.extra, nIndex, v) ? v : 0;
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    const auto w = Find(hWnd);
    if (!w) return 0;
    Guard g(Lock());
    WindowClass& c = *w->cls;
    // Must come before the switch overwrites the field. GetClassLongPtrW takes Lock() again while
    // it is held here, so the lock has to be recursive.
    const ULONG_PTR old = GetClassLongPtrW(hWnd, nIndex);
    switch (nIndex) {
        case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(dwNewLong); return old;
        case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(dwNewLong); return old;
        case GCLP_HICON: c.icon = reinterpret_cast<HICON>(dwNewLong); return old;
        case GCLP_HICONSM: c.iconSmall = reinterpret_cast<HICON>(dwNewLong); return old;
        case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(dwNewLong); return old;
        case GCL_STYLE: c.style = static_cast<UINT>(dwNewLong); return old;
        default: break;
    }
    LONG_PTR previous = 0;
    // For the extra bytes the old value comes from SwapExtra itself, not from the read above; a
    // failed swap answers 0.
    return SwapExtra(c.extra, nIndex, dwNewLong, previous) ? static_cast<ULONG_PTR>(previous) : 0;
}

}  // extern "C"
