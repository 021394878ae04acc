// Property sheets: the page and header records, the flags, notifications and messages of a
// sheet, and the functions that make pages and show a sheet (64-bit layouts).
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

#include <cstddef>

// Left undefined so that a page handle is a distinct pointer type: the compiler rejects a
// PROPSHEETPAGEW pointer passed where a created page is expected.
struct _PSP;
using HPROPSHEETPAGE = _PSP*;

// Declared ahead of its definition because the callback type below takes a pointer to the record,
// and the record in turn has a field of that callback type.
struct _PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND hwnd, UINT uMsg, _PROPSHEETPAGEW* ppsp);
using PFNPROPSHEETCALLBACK = int (*)(HWND hwndDlg, UINT uMsg, LPARAM lParam);
using LPFNADDPROPSHEETPAGE = BOOL (*)(HPROPSHEETPAGE, LPARAM);

#define MAXPROPPAGES 100

// ---- Pages -------------------------------------------------------------------------------
#define PSP_DEFAULT 0x00000000
// The PSP_ flags tell which fields of the record count. This one selects pResource, a template in
// memory, in place of pszTemplate in the same union, so a wrong flag makes one pointer be read as
// the other.
#define PSP_DLGINDIRECT 0x00000001
// Selects hIcon in the icon union, while PSP_USEICONID selects pszIcon; with neither flag the
// union is ignored.
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
// Without this flag pfnCallback is ignored, even when it is set; PSP_USEREFPARENT does the same
// for pcRefParent.
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000
#define PSP_USEFUSIONCONTEXT 0x00004000

#define PSPCB_ADDREF 0
// Comes when the page is destroyed, which makes it the place to free what lParam points to. A page
// can be released without its dialog having been created, so cleanup tied to the dialog's own
// messages may not run.
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

typedef struct _PROPSHEETPAGEW {
    // Tells which version of the record the caller filled, so it has to be set before the page is
    // created; the accepted sizes are defined below.
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATEW pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
    HANDLE hActCtx;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
// Two DWORDs and hInstance put the template at 4 + 4 + 8 = 16. From there each pointer-sized field
// or union adds 8, which gives pfnDlgProc at 40, pcRefParent at 64, hActCtx at 88 and the end at
// 96 + 8 = 104.
static_assert(sizeof(PROPSHEETPAGEW) == 104 && offsetof(PROPSHEETPAGEW, pszTemplate) == 16 &&
              offsetof(PROPSHEETPAGEW, pfnDlgProc) == 40 && offsetof(PROPSHEETPAGEW, lParam) == 48 &&
              offsetof(PROPSHEETPAGEW, pcRefParent) == 64 && offsetof(PROPSHEETPAGEW, hActCtx) == 88);
// The sizes of the record's earlier versions, each accepted in dwSize.
#define PROPSHEETPAGEW_V1_SIZE (offsetof(PROPSHEETPAGEW, pcRefParent) + sizeof(UINT*))
// Each version ends right after its last field: pszHeaderSubTitle starts at 80, so this one is 80
// + 8 = 88 bytes. Fields beyond the size given in dwSize must not be read, since the caller's
// record may end there.
#define PROPSHEETPAGEW_V2_SIZE (offsetof(PROPSHEETPAGEW, pszHeaderSubTitle) + sizeof(LPCWSTR))
#define PROPSHEETPAGEW_V3_SIZE (offsetof(PROPSHEETPAGEW, hActCtx) + sizeof(HANDLE))
#define PROPSHEETPAGEW_V4_SIZE sizeof(PROPSHEETPAGEW)
static_assert(PROPSHEETPAGEW_V1_SIZE == 72 && PROPSHEETPAGEW_V2_SIZE == 88 && PROPSHEETPAGEW_V3_SIZE == 96);

// ---- The sheet ---------------------------------------------------------------------------
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
// Decides how the page union of the header is read: with the flag ppsp points to an array of page
// records, without it phpage points to an array of handles from CreatePropertySheetPageW.
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
// Selects pStartPage, a page name, over the index nStartPage. If it is set by mistake, a small
// index is taken for a pointer.
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
// Makes PropertySheetW return at once with the sheet's window, so the caller has to run the
// message loop, pass messages through PropSheet_IsDialogMessage and destroy the window itself.
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000
#define PSH_AEROWIZARD 0x00004000
#define PSH_WATERMARK 0x00008000
#define PSH_USEHBMWATERMARK 0x00010000
#define PSH_USEHPLWATERMARK 0x00020000
#define PSH_STRETCHWATERMARK 0x00040000
#define PSH_HEADER 0x00080000
#define PSH_USEHBMHEADER 0x00100000
#define PSH_USEPAGELANG 0x00200000
#define PSH_WIZARD_LITE 0x00400000
#define PSH_WIZARD97 0x01000000
#define PSH_NOCONTEXTHELP 0x02000000
#define PSH_RESIZABLE 0x04000000
#define PSH_HEADERBITMAP 0x08000000
#define PSH_NOMARGIN 0x10000000

#define PSCB_INITIALIZED 1
// Despite the higher number this arrives before PSCB_INITIALIZED: lParam then points to the dialog
// template, and no window exists yet.
#define PSCB_PRECREATE 2
#define PSCB_BUTTONPRESSED 3

typedef struct _PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    // Four bytes of padding follow this field, because the next union holds a pointer and has to
    // start at a multiple of 8: 40 + 4 becomes 48.
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCWSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;
static_assert(sizeof(PROPSHEETHEADERW) == 96 && offsetof(PROPSHEETHEADERW, nPages) == 40 &&
              offsetof(PROPSHEETHEADERW, nStartPage) == 48 && offsetof(PROPSHEETHEADERW, ppsp) == 56 &&
              offsetof(PROPSHEETHEADERW, pfnCallback) == 64);
// Ends after pfnCallback, 64 + 8 = 72, and so leaves out the watermark and header bitmaps, which
// just the full 96-byte record carries.
#define PROPSHEETHEADERW_V1_SIZE (offsetof(PROPSHEETHEADERW, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK))
#define PROPSHEETHEADERW_V2_SIZE sizeof(PROPSHEETHEADERW)
static_assert(PROPSHEETHEADERW_V1_SIZE == 72);

// ---- Notifications (WM_NOTIFY to a page, hwndFrom the sheet) -----------------------------
#define PSN_FIRST (0U - 200U)
// The codes count downwards in unsigned arithmetic: PSN_FIRST wraps to 4294967096 and PSN_LAST to
// 4294966997. The last code is thus the smaller number, and a range check has to read code <=
// PSN_FIRST && code >= PSN_LAST.
#define PSN_LAST (0U - 299U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSN_GETOBJECT (PSN_FIRST - 10)
#define PSN_TRANSLATEACCELERATOR (PSN_FIRST - 12)
#define PSN_QUERYINITIALFOCUS (PSN_FIRST - 13)

// A page's dialog procedure hands these back through DWLP_MSGRESULT and returns TRUE; returning
// the value directly would merely say that the message was handled.
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSNRET_MESSAGEHANDLED 3

typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;
// NMHDR holds two 8-byte values and a 4-byte code, padded to 24, so lParam follows at 24 and the
// record ends at 32.
static_assert(sizeof(PSHNOTIFY) == 32 && offsetof(PSHNOTIFY, lParam) == 24);

// ---- Messages to the sheet ---------------------------------------------------------------
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
// The number is outside the sequence of its neighbours, so do not renumber it to follow PSM_APPLY.
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_INSERTPAGE (WM_USER + 119)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_IDTOINDEX (WM_USER + 133)
#define PSM_INDEXTOID (WM_USER + 134)
#define PSM_GETRESULT (WM_USER + 135)
#define PSM_RECALCPAGESIZES (WM_USER + 136)

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
// Equals the highest button number and not the count, so an array indexed by button needs
// PSBTN_MAX + 1 entries.
#define PSBTN_MAX 6

// The sheet's own buttons: OK and Cancel as IDOK and IDCANCEL, Help as IDHELP.
#define ID_APPLY_NOW 0x3021
#define ID_PSRESTARTWINDOWS 0x2
// Evaluates to 3 and so contains the restart bit of ID_PSRESTARTWINDOWS. Code that tells the two
// results of PropertySheetW apart has to compare whole values, as result & 2 is true for both.
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

#define PropSheet_SetCurSel(hDlg, hpage, index) \
    SendMessageW(hDlg, PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(hpage))
// Takes the index before the page handle, while PropSheet_SetCurSel takes the handle first. The
// casts accept either order when both arguments are plain zeros, so check such calls by eye.
#define PropSheet_RemovePage(hDlg, index, hpage) \
    SendMessageW(hDlg, PSM_REMOVEPAGE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(hpage))
#define PropSheet_AddPage(hDlg, hpage) SendMessageW(hDlg, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hpage))
#define PropSheet_Changed(hDlg, hwnd) SendMessageW(hDlg, PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
#define PropSheet_RestartWindows(hDlg) SendMessageW(hDlg, PSM_RESTARTWINDOWS, 0, 0)
#define PropSheet_RebootSystem(hDlg) SendMessageW(hDlg, PSM_REBOOTSYSTEM, 0, 0)
// Posted and not sent, as is PropSheet_PressButton: the macro returns before the sheet has acted,
// so code after it must not rely on the new state. Its value tells whether the message was queued.
#define PropSheet_CancelToClose(hDlg) PostMessageW(hDlg, PSM_CANCELTOCLOSE, 0, 0)
#define PropSheet_QuerySiblings(hDlg, wParam, lParam) SendMessageW(hDlg, PSM_QUERYSIBLINGS, wParam, lParam)
#define PropSheet_UnChanged(hDlg, hwnd) SendMessageW(hDlg, PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
#define PropSheet_Apply(hDlg) SendMessageW(hDlg, PSM_APPLY, 0, 0)
#define PropSheet_SetTitle(hDlg, wStyle, lpszText) \
    SendMessageW(hDlg, PSM_SETTITLEW, static_cast<WPARAM>(wStyle), reinterpret_cast<LPARAM>(lpszText))
#define PropSheet_PressButton(hDlg, iButton) PostMessageW(hDlg, PSM_PRESSBUTTON, static_cast<WPARAM>(iButton), 0)
// The id travels in lParam with wParam left 0, unlike PropSheet_SetCurSel, whose index goes in
// wParam.
#define PropSheet_SetCurSelByID(hDlg, id) SendMessageW(hDlg, PSM_SETCURSELID, 0, static_cast<LPARAM>(id))
#define PropSheet_GetTabControl(hDlg) reinterpret_cast<HWND>(SendMessageW(hDlg, PSM_GETTABCONTROL, 0, 0))
#define PropSheet_IsDialogMessage(hDlg, pMsg) \
    static_cast<BOOL>(SendMessageW(hDlg, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)))
#define PropSheet_GetCurrentPageHwnd(hDlg) reinterpret_cast<HWND>(SendMessageW(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0))
#define PropSheet_InsertPage(hDlg, index, hpage) \
    SendMessageW(hDlg, PSM_INSERTPAGE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(hpage))
#define PropSheet_HwndToIndex(hDlg, hwnd) \
    static_cast<int>(SendMessageW(hDlg, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hwnd), 0))
#define PropSheet_IndexToHwnd(hDlg, i) \
    reinterpret_cast<HWND>(SendMessageW(hDlg, PSM_INDEXTOHWND, static_cast<WPARAM>(i), 0))
#define PropSheet_PageToIndex(hDlg, hpage) \
    static_cast<int>(SendMessageW(hDlg, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(hpage)))
#define PropSheet_IndexToPage(hDlg, i) \
    reinterpret_cast<HPROPSHEETPAGE>(SendMessageW(hDlg, PSM_INDEXTOPAGE, static_cast<WPARAM>(i), 0))
// Page positions start at 0 and a page that is not found gives -1, so the result has to stay
// signed and be tested before it is used as an index.
#define PropSheet_IdToIndex(hDlg, id) static_cast<int>(SendMessageW(hDlg, PSM_IDTOINDEX, 0, static_cast<LPARAM>(id)))
#define PropSheet_IndexToId(hDlg, i) SendMessageW(hDlg, PSM_INDEXTOID, static_cast<WPARAM>(i), 0)
// For modeless sheets, where PropertySheetW has returned the window long before the user decides;
// ask for it before the window is destroyed.
#define PropSheet_GetResult(hDlg) SendMessageW(hDlg, PSM_GETRESULT, 0, 0)

extern "C" {

// A page from its record (copied, with any bytes the caller's dwSize adds after it);
// PSP_USECALLBACK calls the callback with PSPCB_ADDREF. Null for a bad record.
HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer);
// Destroys a page that no sheet owns (PSPCB_RELEASE).
BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// Shows a sheet. Modal: 1 when changes were applied, 0 when none were, ID_PSREBOOTSYSTEM or
// ID_PSRESTARTWINDOWS when a page asked for it, -1 on error. Modeless: the sheet's window.
INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph);

}  // extern "C"
