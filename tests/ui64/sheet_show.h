// Shows a printer's document or device property sheet as the print subsystem does, with a
// hook that runs while the sheet waits for a person.
#pragma once

#include <platform/commctrl_bars.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/ui_entries.h"

namespace sheet_show {

constexpr DWORD kModePrompt = 4;  // DM_PROMPT
constexpr DWORD kModeCopy = 2;    // DM_COPY

inline LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(DrvDocumentPropertySheets(info, param));
}
inline LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(DrvDevicePropertySheets(info, param));
}

// Runs the sheet of the open printer until the hook closes it; the document sheet gets a
// device mode to hand back, as an application's print dialog asks for.
inline void ShowSheet(HANDLE printer, const std::u16string& name, bool document, PlatModalIdleHook hook,
                      void* context) {
    std::u16string printerName = name;
    DOCUMENTPROPERTYHEADER doc{};
    DEVICEPROPERTYHEADER dev{};
    std::vector<BYTE> devmode;
    LPARAM header = 0;
    if (document) {
        doc.cbSize = sizeof doc;
        doc.hPrinter = printer;
        doc.pszPrinterName = printerName.data();
        const LONG size = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&doc));
        devmode.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
        doc.pdmOut = reinterpret_cast<DEVMODEW*>(devmode.data());
        doc.cbOut = static_cast<DWORD>(devmode.size());
        doc.fMode = kModePrompt | kModeCopy;
        header = reinterpret_cast<LPARAM>(&doc);
    } else {
        dev.cbSize = sizeof dev;
        dev.hPrinter = printer;
        dev.pszPrinterName = printerName.data();
        header = reinterpret_cast<LPARAM>(&dev);
    }
    PlatSetModalIdleHook(hook, context);
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, document ? DocumentSheets : DeviceSheets, header, &result);
    PlatSetModalIdleHook(nullptr, nullptr);
    PlatPumpMessages();
}

// One page of a sheet looked at: the sheet turns to the page, the check runs on the page's
// window, the sheet is cancelled. shown stays false when the sheet has no such page; done
// says the sheet got as far as waiting for a person.
struct PageVisit {
    int pageId = 0;
    std::function<void(HWND)> check;
    bool shown = false;
    bool done = false;
};

inline void PageVisitHook(HWND window, void* context) {
    auto& v = *static_cast<PageVisit*>(context);
    if (v.done || SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) return;
    v.done = true;
    if (SendMessageW(window, PSM_IDTOINDEX, 0, v.pageId) >= 0) {
        SendMessageW(window, PSM_SETCURSELID, 0, v.pageId);
        PlatPumpMessages();
        v.shown = true;
        v.check(PropSheet_GetCurrentPageHwnd(window));
    }
    PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// Turns the document sheet's page as a person does: the first page is shown and its Landscape
// button clicked. False when the first page shows no usable Landscape button.
inline bool TurnToLandscape(HWND sheet) {
    constexpr WORD kLandscapeRadio = 2027;
    PropSheet_SetCurSel(sheet, nullptr, 0);
    PlatPumpMessages();
    HWND radio = GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), kLandscapeRadio);
    if (radio == nullptr || !IsWindowVisible(radio) || !IsWindowEnabled(radio)) return false;
    PlatClickWindow(radio);
    PlatPumpMessages();
    return true;
}

// The texts of a list box's (list) or combo box's items, in order; "" for an item whose
// text is missing or too long to read.
inline std::vector<std::u16string> ItemTexts(HWND w, bool list) {
    std::vector<std::u16string> items;
    const LRESULT count = SendMessageW(w, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[1025] = {};
        const LRESULT n = SendMessageW(w, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n > 0 && n < 1025)
            SendMessageW(w, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// The captions of a property sheet's tabs, in order.
inline std::vector<std::u16string> TabTexts(HWND sheet) {
    std::vector<std::u16string> texts;
    HWND tabs = PropSheet_GetTabControl(sheet);
    if (tabs == nullptr) return texts;
    const LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[128] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(text);
    }
    return texts;
}

}  // namespace sheet_show
