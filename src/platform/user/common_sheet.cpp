// The common property-sheet entry: CommonPropertySheetUIW runs a sheet function through its
// reasons and shows a property sheet of the pages it added through the callback. The
// callback's handles name groups (a sheet function with its PROPSHEETUI_INFO: the one given
// to the entry and those added with CPSFUNC_ADD_PFNPROPSHEETUIW) and pages; each is checked
// against the live ones, so a stale or foreign handle is refused.
#include "property_sheet.h"

#include "user_internal.h"

#include <platform/compstui.h>
#include <platform/user_control.h>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>
#include <set>

namespace {

// Builds a tree of groups and pages, shows its pages as one property sheet and tells the groups'
// functions how it went. CommonPropertySheetUIW makes the root group and calls its function with
// INIT; that function adds pages and nested groups through ComPropSheet. The tree is then
// flattened, depth first, into the array given to PropertySheetW, and afterwards taken apart with
// DESTROY calls. Node addresses serve as the handles callers hold, so a global set under a mutex
// records which are live. The run's state sits on the entry's stack and must outlive its nodes.
struct Session;

// Either a group or a page, as the flag says; a group uses pfn, info and children, a page uses the
// page handle.
struct Node {
    bool group = false;
    // Null for the root, which ends the upward walk in CPSFUNC_SET_RESULT.
    Node* parent = nullptr;
    Session* session = nullptr;
    std::vector<Node*> children;
    // A group: its sheet function and record.
    PFNPROPSHEETUI pfn = nullptr;
    // Passed by address to the sheet function on each call, so a Result it writes stays here until
    // the entry reads it.
    PROPSHEETUI_INFO info{};
    // A page: its handle while CPSUI or the sheet holds it.
    HPROPSHEETPAGE page = nullptr;
};

struct Session {
    Node* root = nullptr;
    // Null until the sheet's window reports itself and again after it closes. While it is set,
    // page changes are applied to the window at once.
    HWND sheet = nullptr;
    // The page to show first, or null for the first in order.
    Node* start = nullptr;
};

std::recursive_mutex& NodesMutex() {
    static std::recursive_mutex m;
    return m;
}
std::set<Node*>& LiveNodes() {
    static std::set<Node*> nodes;
    return nodes;
}
// The sheet's creation callback is given no session, so the one being shown on this thread is
// found here.
thread_local Session* t_showing = nullptr;

// Compares the address with the set and does not read through it, so a handle to a deleted node is
// harmless to look up.
Node* Live(HANDLE h) {
    std::lock_guard g(NodesMutex());
    auto* n = static_cast<Node*>(h);
    return n != nullptr && LiveNodes().count(n) ? n : nullptr;
}

Node* NewNode(Session* s, Node* parent, bool group) {
    auto* n = new Node;
    n->group = group;
    n->parent = parent;
    n->session = s;
    if (parent) parent->children.push_back(n);
    std::lock_guard g(NodesMutex());
    LiveNodes().insert(n);
    return n;
}

// Deletes the node alone: its children and page must have been dealt with before, as RemoveNode
// does.
void ForgetNode(Node* n) {
    {
        std::lock_guard g(NodesMutex());
        LiveNodes().erase(n);
    }
    if (n->parent) {
        auto& c = n->parent->children;
        c.erase(std::remove(c.begin(), c.end(), n), c.end());
    }
    // A start page that goes away must not leave the session pointing at deleted memory.
    if (n->session && n->session->start == n) n->session->start = nullptr;
    delete n;
}

// Gathers pages depth first in the order they were added, which becomes the order of the tabs.
// Page nodes whose handle was cleared are left out.
void PagesUnder(Node* n, std::vector<Node*>& out) {
    if (!n->group) {
        if (n->page) out.push_back(n);
        return;
    }
    for (Node* c : n->children) PagesUnder(c, out);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

void InitInfo(Node* g, LPARAM lParamInit) {
    g->info = PROPSHEETUI_INFO{};
    g->info.cbSize = sizeof(PROPSHEETUI_INFO);
    g->info.Version = PROPSHEETUI_INFO_VERSION;
    g->info.Flags = PSUIINFO_UNICODE;
    // The handle is the node's own address; ComPropSheet gets it back and checks it with Live.
    g->info.hComPropSheet = g;
    g->info.pfnComPropSheet = ComPropSheet;
    g->info.lParamInit = lParamInit;
}

LONG CallGroup(Node* g, WORD reason, LPARAM lParam) {
    g->info.Reason = reason;
    return g->pfn ? g->pfn(&g->info, lParam) : 0;
}

// Removes a node and what it holds: pages leave the sheet (which releases them) or are
// destroyed; groups hear PROPSHEETUI_REASON_DESTROY after their children. Answers the number
// of pages removed.
int RemoveNode(Node* n, LPARAM destroyParam) {
    int removed = 0;
    // Each recursive call ends in ForgetNode, which takes the child out of this vector, so the
    // loop ends. A group with two pages and a nested group of one page answers 3.
    if (n->group) {
        while (!n->children.empty()) removed += RemoveNode(n->children.back(), destroyParam);
        CallGroup(n, PROPSHEETUI_REASON_DESTROY, destroyParam);
    } else if (n->page) {
        // A page in the open sheet is removed through its window. One that is in a sheet without a
        // window recorded here is left to that sheet, and a page in no sheet is destroyed.
        if (n->session->sheet && IsWindow(n->session->sheet))
            PropSheet_RemovePage(n->session->sheet, 0, n->page);
        else if (!plat::user::IsPageInSheet(n->page))
            DestroyPropertySheetPage(n->page);
        n->page = nullptr;
        removed = 1;
    }
    ForgetNode(n);
    return removed;
}

LONG_PTR AddPage(Node* g, HPROPSHEETPAGE page) {
    if (!plat::user::IsLivePropertySheetPage(page) || plat::user::IsPageInSheet(page)) return 0;
    {
        std::lock_guard lock(NodesMutex());
        for (Node* n : LiveNodes())
            if (n->page == page) return 0;  // CPSUI holds it already
    }
    Node* n = NewNode(g->session, g, false);
    n->page = page;
    // When the open sheet refuses the page, the node is undone and the page stays the caller's,
    // who sees 0.
    if (g->session->sheet && IsWindow(g->session->sheet) && !PropSheet_AddPage(g->session->sheet, page)) {
        n->page = nullptr;
        ForgetNode(n);
        return 0;
    }
    return reinterpret_cast<LONG_PTR>(n);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2) {
    Node* g = Live(hComPropSheet);
    if (g == nullptr || !g->group) {
        SetLastError(ERROR_INVALID_HANDLE);
        // CPSFUNC_SET_RESULT answers a count of calls, so its failure is -1 and not 0.
        return Function == CPSFUNC_SET_RESULT ? -1 : 0;
    }
    Session* s = g->session;
    switch (Function) {
        case CPSFUNC_ADD_HPROPSHEETPAGE: return AddPage(g, reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        case CPSFUNC_ADD_PROPSHEETPAGEW: {
            HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
            if (page == nullptr) return 0;
            const LONG_PTR added = AddPage(g, page);
            // The page was created here and the caller has no handle to it, so a failed add has to
            // release it.
            if (added == 0) DestroyPropertySheetPage(page);
            return added;
        }
        case CPSFUNC_ADD_PFNPROPSHEETUIW: {
            auto pfn = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
            if (pfn == nullptr) return 0;
            Node* child = NewNode(s, g, true);
            child->pfn = pfn;
            InitInfo(child, lParam2);
            // The child is already linked and live at this point, because its function uses its
            // handle to add pages during INIT. An answer of zero or less is a refusal, and
            // RemoveNode then takes away whatever it had added.
            if (CallGroup(child, PROPSHEETUI_REASON_INIT, lParam2) <= 0) {
                RemoveNode(child, 0);
                return 0;
            }
            return reinterpret_cast<LONG_PTR>(child);
        }
        case CPSFUNC_DELETE_HCOMPROPSHEET: {
            Node* n = Live(reinterpret_cast<HANDLE>(lParam1));
            // The root belongs to CommonPropertySheetUIW, which still uses it after this call, so
            // it cannot be deleted by handle.
            if (n == nullptr || n->session != s || n == s->root) return 0;
            return RemoveNode(n, 0);
        }
        case CPSFUNC_SET_HSTARTPAGE: {
            Node* n = Live(reinterpret_cast<HANDLE>(lParam1));
            if (n == nullptr || n->session != s) return 0;
            std::vector<Node*> pages;
            PagesUnder(n, pages);
            if (pages.empty()) return 0;
            // A group's handle stands for its first page. Before the sheet is shown the choice is
            // just remembered and becomes nStartPage.
            s->start = pages.front();
            if (s->sheet && IsWindow(s->sheet)) return PropSheet_SetCurSel(s->sheet, s->start->page, 0) ? 1 : 0;
            return 1;
        }
        case CPSFUNC_GET_PAGECOUNT: {
            std::vector<Node*> pages;
            PagesUnder(g, pages);
            return static_cast<LONG_PTR>(pages.size());
        }
        case CPSFUNC_GET_HPSUIPAGES: {
            auto* out = reinterpret_cast<HANDLE*>(lParam1);
            if (out == nullptr || lParam2 <= 0) return 0;
            std::vector<Node*> pages;
            PagesUnder(g, pages);
            // Limited to the room the caller gives: with five pages and room for three, three
            // handles are written and 3 is returned.
            const size_t n = std::min(pages.size(), static_cast<size_t>(lParam2));
            for (size_t i = 0; i < n; ++i) out[i] = pages[i];
            return static_cast<LONG_PTR>(n);
        }
        case CPSFUNC_SET_RESULT: {
            // The group of the node named (or of this handle) and each group above it hear the
            // result, until one answers less than 1.
            HANDLE named = lParam1 ? reinterpret_cast<HANDLE>(lParam1) : hComPropSheet;
            Node* n = Live(named);
            if (n == nullptr || n->session != s) return -1;
            LONG_PTR called = 0;
            // A page has no function of its own, so the walk starts at its group. For a page in a
            // nested group under the root the count is 2, or 1 if the nested group answers less
            // than 1.
            for (Node* at = n->group ? n : n->parent; at; at = at->parent) {
                SETRESULT_INFO info{};
                info.cbSize = sizeof(info);
                info.hSetResult = named;
                info.Result = lParam2;
                ++called;
                if (CallGroup(at, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info)) < 1) break;
            }
            return called;
        }
        default:
            // The other functions (the common-UI page descriptions, icons, data blocks) are not
            // part of this stand-in: they fail plainly.
            SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
            return 0;
    }
}

int CALLBACK SheetCreated(HWND hwnd, UINT msg, LPARAM) {
    if (msg == PSCB_INITIALIZED && t_showing) t_showing->sheet = hwnd;
    return 0;
}

}  // namespace

extern "C" LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                              LPDWORD pResult) {
    if (pfnPropSheetUI == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    Session session;
    Node* root = NewNode(&session, nullptr, true);
    session.root = root;
    root->pfn = pfnPropSheetUI;
    InitInfo(root, lParam);
    DWORD result = 0;
    if (CallGroup(root, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
        // Remove what it added; DESTROY tells it the sheet was never shown.
        while (!root->children.empty()) RemoveNode(root->children.back(), 0);
        CallGroup(root, PROPSHEETUI_REASON_DESTROY, 0);
        // Read after DESTROY, which may still change it, and before ForgetNode deletes the record.
        result = static_cast<DWORD>(root->info.Result);
        ForgetNode(root);
        if (pResult) *pResult = result;
        return CPSUI_CANCEL;
    }
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof(header);
    header.hWndParent = hWndOwner;
    // The sheet function may fill in the title, icon, flags and parent; the owner window is
    // preset.
    CallGroup(root, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));

    std::vector<Node*> pages;
    PagesUnder(root, pages);
    LONG answer = CPSUI_OK;
    // Stays -1 when no sheet is shown, so the DESTROY calls below then get zero.
    INT_PTR shown = -1;
    if (pages.empty()) {
        answer = ERR_CPSUI_NO_PROPSHEETPAGE;
    } else if (pages.size() > MAXPROPPAGES) {
        answer = ERR_CPSUI_TOO_MANY_PROPSHEETPAGES;
    } else {
        std::vector<HPROPSHEETPAGE> handles;
        UINT start = 0;
        for (Node* p : pages) {
            // The number of handles gathered so far is this page's index: a third page gives 2.
            if (p == session.start) start = static_cast<UINT>(handles.size());
            handles.push_back(p->page);
        }
        PROPSHEETHEADERW psh{};
        psh.dwSize = sizeof(psh);
        psh.dwFlags = PSH_USECALLBACK;
        if (header.Flags & PSUIHDRF_NOAPPLYNOW) psh.dwFlags |= PSH_NOAPPLYNOW;
        if (header.Flags & PSUIHDRF_PROPTITLE) psh.dwFlags |= PSH_PROPTITLE;
        if (header.Flags & PSUIHDRF_USEHICON) {
            psh.dwFlags |= PSH_USEHICON;
            psh.hIcon = header.hIcon;
        }
        psh.hwndParent = header.hWndParent ? header.hWndParent : hWndOwner;
        psh.hInstance = header.hInst;
        psh.pszCaption = header.pTitle;
        psh.nPages = static_cast<UINT>(handles.size());
        psh.nStartPage = start;
        psh.phpage = handles.data();
        psh.pfnCallback = SheetCreated;
        // A page may open another common sheet on this thread, so the outer session is put back
        // afterwards.
        Session* outer = t_showing;
        t_showing = &session;
        shown = PropertySheetW(&psh);
        t_showing = outer;
        // The window is gone, and RemoveNode must not send it page removals.
        session.sheet = nullptr;
        // The sheet released its pages when it closed.
        std::vector<Node*> all;
        // Gathered afresh, since pages can be added or removed while the sheet is open.
        PagesUnder(root, all);
        // With the handle cleared, RemoveNode will not release the page a second time.
        for (Node* p : all) p->page = nullptr;
        if (shown == -1) answer = ERR_CPSUI_CREATEPROPPAGE_FAILED;
        else if (shown == ID_PSREBOOTSYSTEM) answer = CPSUI_REBOOTSYSTEM;
        else if (shown == ID_PSRESTARTWINDOWS) answer = CPSUI_RESTARTWINDOWS;
    }
    // DESTROY to every group, the last added first; lParam nonzero when the person closed the
    // sheet with OK or Cancel.
    const LPARAM closed = shown >= 0 ? 1 : 0;
    while (!root->children.empty()) RemoveNode(root->children.back(), closed);
    CallGroup(root, PROPSHEETUI_REASON_DESTROY, closed);
    result = static_cast<DWORD>(root->info.Result);
    ForgetNode(root);
    if (pResult) *pResult = result;
    return answer;
}

// Asks the dynamic loader which file holds this function's address; the answer is empty if it
// cannot tell.
std::string PlatWindowSystemLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CommonPropertySheetUIW), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}
