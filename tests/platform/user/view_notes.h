// Test support of the tree-view and list-view tests: the parent window's WM_NOTIFY messages
// copied out as they arrive (the records live only during the send), answers a test gives to
// chosen notification codes, and pixels of a painted control.
#pragma once

#include <platform/commctrl.h>
#include <platform/gdi.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "user_fixture.h"

namespace usertest {

struct ViewNote {
    UINT code = 0;
    HWND from = nullptr;
    // Tree views.
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
    LPARAM oldParam = 0;
    LPARAM newParam = 0;
    UINT newState = 0;
    // List views.
    int item = 0;
    int subItem = 0;
    UINT uNew = 0;
    UINT uOld = 0;
    UINT uChanged = 0;
    LPARAM param = 0;
    WORD key = 0;
};

// Answers to notification codes; a code without an answer gets 0.
using NoteAnswer = std::function<LRESULT(NMHDR*)>;

class NoteRecorder {
public:
    // Becomes the logging window's answer to WM_NOTIFY (after the fixture's set-up cleared
    // the answers).
    void Install() {
        Answers()[WM_NOTIFY] = [this](HWND, WPARAM, LPARAM lParam) -> LRESULT {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            ViewNote n;
            n.code = hdr->code;
            n.from = hdr->hwndFrom;
            if (IsTreeCode(hdr->code)) {
                const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(hdr);
                if (hdr->code == TVN_KEYDOWN) {
                    n.key = reinterpret_cast<const NMTVKEYDOWN*>(hdr)->wVKey;
                } else if (hdr->code != TVN_GETDISPINFOW) {
                    n.action = tv->action;
                    n.oldItem = tv->itemOld.hItem;
                    n.newItem = tv->itemNew.hItem;
                    n.oldParam = tv->itemOld.lParam;
                    n.newParam = tv->itemNew.lParam;
                    n.newState = tv->itemNew.state;
                } else {
                    n.newItem = reinterpret_cast<const NMTVDISPINFOW*>(hdr)->item.hItem;
                }
            } else if (IsListCode(hdr->code)) {
                if (hdr->code == LVN_KEYDOWN) {
                    n.key = reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey;
                } else if (hdr->code == LVN_GETDISPINFOW) {
                    const auto* di = reinterpret_cast<const NMLVDISPINFOW*>(hdr);
                    n.item = di->item.iItem;
                    n.subItem = di->item.iSubItem;
                } else {
                    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
                    n.item = lv->iItem;
                    n.subItem = lv->iSubItem;
                    n.uNew = lv->uNewState;
                    n.uOld = lv->uOldState;
                    n.uChanged = lv->uChanged;
                    n.param = lv->lParam;
                }
            } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
                // A list view's clicks carry an NMITEMACTIVATE.
                WCHAR cls[32] = {};
                GetClassNameW(hdr->hwndFrom, cls, 32);
                if (std::u16string_view(cls) == u"SysListView32") {
                    const auto* act = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
                    n.item = act->iItem;
                    n.subItem = act->iSubItem;
                }
            }
            notes.push_back(n);
            const auto it = answers.find(hdr->code);
            return it == answers.end() ? 0 : it->second(hdr);
        };
    }

    // The codes seen, in order, keeping only those in `keep` when it is not empty.
    std::vector<UINT> Codes(const std::vector<UINT>& keep = {}) const {
        std::vector<UINT> out;
        for (const ViewNote& n : notes)
            if (keep.empty() || std::find(keep.begin(), keep.end(), n.code) != keep.end()) out.push_back(n.code);
        return out;
    }
    std::vector<ViewNote> Of(UINT code) const {
        std::vector<ViewNote> out;
        for (const ViewNote& n : notes)
            if (n.code == code) out.push_back(n);
        return out;
    }

    std::vector<ViewNote> notes;
    std::map<UINT, NoteAnswer> answers;

private:
    static bool IsTreeCode(UINT code) { return code <= TVN_FIRST && code > TVN_FIRST - 100; }
    static bool IsListCode(UINT code) { return code <= LVN_FIRST && code > LVN_FIRST - 100; }
};

// The colour of a pixel of a control after it painted itself.
inline COLORREF PaintedPixel(HWND hwnd, int x, int y) {
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

}  // namespace usertest
