// The tree-view control (SysTreeView32): items in a hierarchy with texts (or texts asked of
// the parent), item data, states and child counts; a caret (the selected item) moved by
// clicks, keys or messages with TVN_SELCHANGINGW (a non-zero answer refuses) and
// TVN_SELCHANGEDW; expansion with TVN_ITEMEXPANDINGW/TVN_ITEMEXPANDEDW. Item handles are
// never given twice, so a deleted item's handle stays invalid.
#include "view_common.h"

#include <platform/nls.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace plat::user {
namespace {

using namespace views;

using Id = ULONG_PTR;

// One item of the tree. The hierarchy is kept twice, as the parent's id here and as an ordered
// list in the parent's children (or in TreeState's roots), so code that adds or removes an item
// has to change both.
struct Node {
    Id parent = 0;  // 0: a top-level item
    std::vector<Id> children;
    std::u16string text;
    bool textCallback = false;
    // TVIS_ bits. Bits 12 to 15 hold the state image index, which a check-box tree uses for its
    // box: 0x1000 is index 1 (unchecked) and 0x2000 is index 2 (checked).
    UINT state = 0;
    LPARAM param = 0;
    int image = 0;
    // Drawn in place of image while the item is the caret.
    int selectedImage = 0;
    int childrenCount = I_CHILDRENAUTO;  // as set with TVIF_CHILDREN; auto: from the items
};

// Everything one window keeps. Items refer to each other by id and not by pointer, so an id held
// across a call to the parent can be looked up again and found missing, where a pointer would
// dangle.
struct TreeState {
    std::map<Id, Node> nodes;
    std::vector<Id> roots;
    // Starts at 1 because 0 means "no item" in caret, dropHilite and firstVisible, and "top level"
    // in Node::parent. It only goes up.
    Id nextId = 1;
    Id caret = 0;
    Id dropHilite = 0;
    // The item in the top row, and so the scroll position. Being an id and not a row number, it
    // keeps the same item on top when rows above it come or go. 0 while no item has been added.
    Id firstVisible = 0;
    HFONT font = nullptr;
    int indent = 19;
    int itemHeight = 0;  // 0: from the font
    bool focused = false;
    // Set by a left press and cleared by the release, so that a release without a press here sends
    // no NM_CLICK.
    bool buttonDown = false;
    // CLR_NONE here and in text means that the system's window colours are used when painting.
    COLORREF bk = CLR_NONE;
    COLORREF text = CLR_NONE;
    // Indexed by TVSIL_ values up to TVSIL_STATE. Layout and painting read the TVSIL_NORMAL entry
    // only.
    HANDLE imageLists[3] = {};
};

// Every Notify may run parent code that deletes items or destroys the window. For that reason the
// functions below call State and Find again after anything that can notify, and give up when
// either answers null. Keep to this when adding code: a TreeState or Node pointer from before a
// notification must not be used after it.
TreeState* State(HWND hwnd) { return StateOf<TreeState>(hwnd); }
HTREEITEM Handle(Id id) { return reinterpret_cast<HTREEITEM>(id); }
Id IdOf(HTREEITEM h) { return reinterpret_cast<Id>(h); }

// Id 0 answers null, since no node is stored under it. The pointer stays good while other items
// are added or removed, because std::map does not move its elements, but not once this item is
// erased.
Node* Find(TreeState& s, Id id) {
    const auto it = s.nodes.find(id);
    return it == s.nodes.end() ? nullptr : &it->second;
}
Node* Find(TreeState& s, HTREEITEM h) { return Find(s, IdOf(h)); }

// The ordered list an item belongs to. A parent other than 0 must exist: operator[] would
// otherwise add an empty node for it, which TVM_GETCOUNT would then count.
std::vector<Id>& Siblings(TreeState& s, Id parent) { return parent ? s.nodes[parent].children : s.roots; }

// ---- Texts and children asked of the parent -------------------------------------------------

std::u16string Text(HWND hwnd, Id id) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return {};
    if (!n->textCallback) return n->text;
    // Room for the parent's answer, 1023 characters and the terminator. The parent may write here
    // or point pszText at a string of its own; either way the text is copied before this function
    // returns.
    std::vector<WCHAR> buffer(1024, 0);
    NMTVDISPINFOW di{};
    di.item.mask = TVIF_TEXT;
    di.item.hItem = Handle(id);
    di.item.state = n->state;
    di.item.lParam = n->param;
    di.item.pszText = buffer.data();
    di.item.cchTextMax = static_cast<int>(buffer.size());
    Notify(hwnd, TVN_GETDISPINFOW, &di.hdr);
    // A parent that cleared the pointer or handed the callback marker back gave no text, and
    // neither value can be read as a string.
    if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKW) return {};
    return std::u16string(di.item.pszText);
}

// Whether an item shows a button and can expand: its items, or the count it was given (asked
// of the parent for I_CHILDRENCALLBACK).
bool HasChildren(HWND hwnd, Id id) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return false;
    // With the automatic count the answer follows the items that exist now. With a given count, an
    // item can show a button before it has any items: a count of 1 and an empty list still answers
    // true, which lets a parent add the items when TVN_ITEMEXPANDINGW comes.
    if (n->childrenCount == I_CHILDRENAUTO) return !n->children.empty();
    if (n->childrenCount != I_CHILDRENCALLBACK) return n->childrenCount > 0;
    NMTVDISPINFOW di{};
    di.item.mask = TVIF_CHILDREN;
    di.item.hItem = Handle(id);
    di.item.state = n->state;
    di.item.lParam = n->param;
    Notify(hwnd, TVN_GETDISPINFOW, &di.hdr);
    return di.item.cChildren > 0;
}

// ---- Visible order --------------------------------------------------------------------------

// The items a person can see by scrolling: top-level items and the items of expanded
// parents, in display order.
std::vector<Id> VisibleItems(TreeState& s) {
    // Walks the tree depth first, each item before its children. Items under a collapsed parent
    // are left out, even those whose own expanded bit is set, and that bit brings them back when
    // the parent opens again. The list is built anew on each call and is a snapshot: its ids may
    // be gone after a notification.
    std::vector<Id> out;
    // A std::function because the lambda calls itself by name.
    std::function<void(const std::vector<Id>&)> walk = [&](const std::vector<Id>& list) {
        for (Id id : list) {
            out.push_back(id);
            const Node& n = s.nodes[id];
            if (n.state & TVIS_EXPANDED) walk(n.children);
        }
    };
    walk(s.roots);
    return out;
}

// Answers -1 when the id is not in the list; callers use that to tell a hidden item from a shown
// one.
int IndexOf(const std::vector<Id>& list, Id id) {
    const auto it = std::find(list.begin(), list.end(), id);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Counts the steps up to the top level: 0 for a top-level item, 2 for a grandchild of one.
int Level(TreeState& s, Id id) {
    int level = 0;
    for (Node* n = Find(s, id); n && n->parent; n = Find(s, n->parent)) ++level;
    return level;
}

// ---- Geometry -------------------------------------------------------------------------------

int ItemHeight(TreeState& s) {
    if (s.itemHeight > 0) return s.itemHeight;
    // Text height and 3 pixels, or the image height and 2 if that is more, rounded up to even.
    // Text of 16 and images of 16 give max(19, 18) = 19, so 20.
    int h = TextHeight(s.font) + 3;
    int cx = 0, cy = 0;
    if (const auto images = reinterpret_cast<HIMAGELIST>(s.imageLists[TVSIL_NORMAL]))
        if (ImageList_GetIconSize(images, &cx, &cy)) h = std::max(h, cy + 2);
    if (h % 2) ++h;  // even heights, as without TVS_NONEVENHEIGHT
    return h;
}

int VisibleCount(HWND hwnd, TreeState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    // Counts whole rows only: a client height of 100 with rows of 18 gives 5. It is 0 when not
    // even one row fits, which is why paging code raises it to at least 1.
    return std::max(0, static_cast<int>(c.bottom) / ItemHeight(s));
}

int FirstIndex(TreeState& s, const std::vector<Id>& visible) {
    const int i = IndexOf(visible, s.firstVisible);
    // A top item that is no longer among the shown ones counts as row 0, so a stale firstVisible
    // shows the tree from its start.
    return i < 0 ? 0 : i;
}

// Where an item's row starts: its depth, one more step when the top level has lines or
// buttons of its own (TVS_LINESATROOT).
int RowIndentX(HWND hwnd, TreeState& s, Id id) {
    // With the default indent of 19, a grandchild starts at 2 * 19 = 38, or at 57 when the top
    // level has the extra step. The space to the left of this x is where lines and buttons go.
    int level = Level(s, id);
    if ((Style(hwnd) & TVS_LINESATROOT) && (Style(hwnd) & (TVS_HASLINES | TVS_HASBUTTONS))) ++level;
    return level * s.indent;
}


// The width an item's image takes: the normal image list's, and a gap.
int ImageWidth(TreeState& s) {
    int cx = 0, cy = 0;
    const auto list = reinterpret_cast<HIMAGELIST>(s.imageLists[TVSIL_NORMAL]);
    // Also 0 when there is no list or its size can't be read, so labels then move left into the
    // space.
    return list && ImageList_GetIconSize(list, &cx, &cy) ? cx + 3 : 0;
}

int CheckWidth(HWND hwnd) { return (Style(hwnd) & TVS_CHECKBOXES) ? kCheckSize + 3 : 0; }

// Row parts from left to right: indent, 2 pixels, check box, image, label. Paint and HitTest work
// out the same offsets themselves, so a change here has to be made there too.
int LabelX(HWND hwnd, TreeState& s, Id id) { return RowIndentX(hwnd, s, id) + 2 + CheckWidth(hwnd) + ImageWidth(s); }

// The row of a visible item (false when it is inside a collapsed parent).
bool RowRect(HWND hwnd, TreeState& s, Id id, RECT& out) {
    const std::vector<Id> visible = VisibleItems(s);
    const int i = IndexOf(visible, id);
    // True only says that the item is not hidden by a collapsed parent. The row may still lie
    // outside the window: item 3 with item 5 on top and rows of 18 gives y = (3 - 5) * 18 = -36.
    if (i < 0) return false;
    RECT c{};
    GetClientRect(hwnd, &c);
    const int h = ItemHeight(s);
    const int y = (i - FirstIndex(s, visible)) * h;
    out = RECT{0, y, c.right, y + h};
    return true;
}

bool LabelRect(HWND hwnd, Id id, RECT& out) {
    TreeState* s = State(hwnd);
    if (!s || !RowRect(hwnd, *s, id, out)) return false;
    // Taken before the text is asked for, since Text may notify the parent and s has to be fetched
    // again after it.
    const int x = LabelX(hwnd, *s, id);
    const std::u16string text = Text(hwnd, id);
    s = State(hwnd);
    if (!s) return false;
    out.left = x;
    out.right = x + TextWidth(s->font, text) + 4;
    return true;
}

// ---- Notifications ------------------------------------------------------------------------

void Describe(TreeState& s, Id id, TVITEMW& item) {
    // With id 0, or an item that is gone, the handle is filled in and state and lParam keep what
    // the caller put there, which is zero for the value-initialised records used here.
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = Handle(id);
    item.stateMask = 0xFFFF;
    if (Node* n = Find(s, id)) {
        item.state = n->state;
        item.lParam = n->param;
    }
}

void Invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void EnsureVisible(HWND hwnd, Id id, bool byUser);

// Moves the caret: TVN_SELCHANGINGW first (refused by a non-zero answer), then the selected
// state moves and TVN_SELCHANGEDW follows. Answers false when refused.
bool SelectCaret(HWND hwnd, Id id, UINT action) {
    TreeState* s = State(hwnd);
    if (!s) return false;
    // Id 0 is allowed and clears the selection.
    if (id && !Find(*s, id)) return false;
    const Id old = s->caret;
    // Selecting the caret again sends no notifications; it only brings the item into view.
    if (old == id) {
        if (id) EnsureVisible(hwnd, id, false);
        return true;
    }
    NMTREEVIEWW nm{};
    nm.action = action;
    Describe(*s, old, nm.itemOld);
    Describe(*s, id, nm.itemNew);
    if (Notify(hwnd, TVN_SELCHANGINGW, &nm.hdr)) return false;
    s = State(hwnd);
    if (!s || (id && !Find(*s, id))) return false;
    // Uses s->caret and not old, because the parent may have moved the caret while it handled
    // TVN_SELCHANGINGW. Clearing the bit on the current caret keeps at most one item selected.
    if (Node* o = Find(*s, s->caret)) o->state &= ~static_cast<UINT>(TVIS_SELECTED);
    s->caret = id;
    if (Node* n = Find(*s, id)) n->state |= TVIS_SELECTED;
    // Built after the bits have moved, so TVN_SELCHANGEDW shows the old item without TVIS_SELECTED
    // and the new one with it, the reverse of what TVN_SELCHANGINGW showed.
    NMTREEVIEWW done{};
    done.action = action;
    Describe(*s, old, done.itemOld);
    Describe(*s, id, done.itemNew);
    Notify(hwnd, TVN_SELCHANGEDW, &done.hdr);
    // Looked up again inside EnsureVisible, which does nothing if the parent deleted the item or
    // the window during TVN_SELCHANGEDW.
    if (id) EnsureVisible(hwnd, id, false);
    Invalidate(hwnd);
    return true;
}

void DeleteSubtree(HWND hwnd, Id id);

// Expands, collapses or toggles an item. Notifications come with a person's input always,
// and with TVM_EXPAND only until the item has been expanded once (TVIS_EXPANDEDONCE).
// Answers as TVM_EXPAND does: non-zero when done (expanding an expanded item counts).
bool Expand(HWND hwnd, Id id, UINT code, bool byUser) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return false;
    // TVE_COLLAPSE is 1, TVE_EXPAND 2 and TVE_TOGGLE 3, so masking with 3 leaves the action and
    // drops modifiers: TVE_COLLAPSE | TVE_COLLAPSERESET (0x8001) becomes 1. The modifier is read
    // from code later on.
    UINT action = code & TVE_TOGGLE;
    const bool expanded = (n->state & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == 0) return false;
    // Asked before TVN_ITEMEXPANDINGW, so an item that should get its children during that
    // notification needs a count above zero, or I_CHILDRENCALLBACK and a parent that answers so.
    if (!HasChildren(hwnd, id)) return false;
    s = State(hwnd);
    if (!s || !(n = Find(*s, id))) return false;
    if (action == TVE_COLLAPSE && !expanded) {
        if (code & TVE_COLLAPSERESET) n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
        return false;
    }
    if (action == TVE_EXPAND && expanded) return true;
    // Worked out once, before TVIS_EXPANDEDONCE is set below. Tested again at the end, a first
    // TVM_EXPAND would send TVN_ITEMEXPANDINGW without its TVN_ITEMEXPANDEDW.
    const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (notify) {
        NMTREEVIEWW nm{};
        nm.action = action;
        Describe(*s, id, nm.itemNew);
        if (Notify(hwnd, TVN_ITEMEXPANDINGW, &nm.hdr)) return false;
        s = State(hwnd);
        if (!s || !(n = Find(*s, id))) return false;
    }
    if (action == TVE_EXPAND) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        // Cleared before the caret moves. SelectCaret makes the item visible by expanding its
        // parents but not the item itself, so the item stays collapsed.
        n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
        // The caret inside a collapsed item moves up to it.
        for (Node* c = Find(*s, s->caret); c && c->parent; c = Find(*s, c->parent)) {
            if (c->parent == id) {
                SelectCaret(hwnd, id, TVC_UNKNOWN);
                break;
            }
        }
        s = State(hwnd);
        if (!s || !(n = Find(*s, id))) return false;
        if (code & TVE_COLLAPSERESET) {
            n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
            // A copy, since DeleteSubtree takes each child out of n->children while this loop
            // runs.
            const std::vector<Id> children = n->children;
            for (Id c : children) DeleteSubtree(hwnd, c);
            s = State(hwnd);
            if (!s || !Find(*s, id)) return false;
        }
        // The first shown item stays a shown one.
        const std::vector<Id> visible = VisibleItems(*s);
        // If the top row was inside the collapsed item, the item itself becomes the top row.
        if (IndexOf(visible, s->firstVisible) < 0) s->firstVisible = id;
    }
    if (notify) {
        // The item is described again, so that the parent sees the new expanded bit.
        NMTREEVIEWW nm{};
        nm.action = action;
        Describe(*s, id, nm.itemNew);
        Notify(hwnd, TVN_ITEMEXPANDEDW, &nm.hdr);
    }
    Invalidate(hwnd);
    return true;
}

// Expands the item's parents and scrolls so that its row is in view.
void EnsureVisible(HWND hwnd, Id id, bool byUser) {
    TreeState* s = State(hwnd);
    if (!s || !Find(*s, id)) return;
    std::vector<Id> parents;
    // Gathered from the nearest parent up to the top level, then expanded in reverse, outermost
    // first. The ids are collected beforehand because each Expand may notify and change the tree.
    for (Node* n = Find(*s, id); n && n->parent; n = Find(*s, n->parent)) parents.push_back(n->parent);
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        s = State(hwnd);
        Node* p = s ? Find(*s, *it) : nullptr;
        if (p && !(p->state & TVIS_EXPANDED)) Expand(hwnd, *it, TVE_EXPAND, byUser);
    }
    s = State(hwnd);
    if (!s) return;
    const std::vector<Id> visible = VisibleItems(*s);
    const int i = IndexOf(visible, id);
    // Still hidden when the parent refused to expand one of the ancestors; the scroll position is
    // then left alone.
    if (i < 0) return;
    const int first = FirstIndex(*s, visible);
    const int page = std::max(1, VisibleCount(hwnd, *s));
    // Scrolls as little as possible. A row above the window becomes the top one, a row below it
    // the last whole one: with 10 rows from row 0 on, item 12 puts visible[12 - 10 + 1] = row 3 on
    // top, and rows 3 to 12 show.
    if (i < first) s->firstVisible = id;
    else if (i >= first + page) s->firstVisible = visible[static_cast<size_t>(i - page + 1)];
    Invalidate(hwnd);
}

// ---- Insertion and deletion ----------------------------------------------------------------

void CopyIn(Node& n, const TVITEMW& in) {
    // Only fields named in the mask are touched, so one routine serves both insertion, over a
    // Node's defaults, and TVM_SETITEMW, over an item's present values. A null text pointer makes
    // the text empty.
    if (in.mask & TVIF_TEXT) {
        n.textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
        n.text = (in.pszText && !n.textCallback) ? std::u16string(in.pszText) : std::u16string();
    }
    if (in.mask & TVIF_PARAM) n.param = in.lParam;
    if (in.mask & TVIF_IMAGE) n.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) n.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_CHILDREN) n.childrenCount = in.cChildren;
    if (in.mask & TVIF_STATE) {
        // The selected state belongs to the caret, which only TVM_SELECTITEM moves.
        const UINT mask = in.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        // Takes over just the bits in stateMask: state 0x1020 with mask 0xF000 and new state
        // 0x2000 becomes 0x2020. The expanded bit can be set this way too, without expansion
        // notifications.
        n.state = (n.state & ~mask) | (in.state & mask);
    }
}

HTREEITEM Insert(HWND hwnd, const TVINSERTSTRUCTW& in) {
    TreeState* s = State(hwnd);
    if (!s) return nullptr;
    Id parent = 0;
    if (in.hParent && in.hParent != TVI_ROOT) {
        // An unknown parent has to fail here, before Siblings would create it.
        if (!Find(*s, in.hParent)) return nullptr;
        parent = IdOf(in.hParent);
    }
    std::vector<Id>& siblings = Siblings(*s, parent);
    size_t at = siblings.size();
    Node n;
    n.parent = parent;
    // A check-box tree starts its items unchecked.
    if (Style(hwnd) & TVS_CHECKBOXES) n.state = INDEXTOSTATEIMAGEMASK(1);
    // After the unchecked default, so a state given by the caller replaces it.
    CopyIn(n, in.item);
    if (in.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in.hInsertAfter == TVI_SORT) {
        // Before the first sibling whose text sorts after the new one.
        for (at = 0; at < siblings.size(); ++at) {
            const Node& other = s->nodes[siblings[at]];
            // Equal texts keep their order of insertion, and so does an item whose text is asked
            // of the parent, which is never compared and, when new, goes last. Adding "bee" to
            // "ant", "cat" stops at "cat" and gives position 1. The result is in order only if the
            // siblings already were.
            if (!n.textCallback && !other.textCallback && lstrcmpiW(other.text.c_str(), n.text.c_str()) > 0) break;
        }
    } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
        const int i = IndexOf(siblings, IdOf(in.hInsertAfter));
        // An hInsertAfter that is not a child of this parent fails before anything has been
        // changed.
        if (i < 0) return nullptr;
        at = static_cast<size_t>(i) + 1;
    }
    // No notification is sent during insertion, so s and the siblings reference hold from start to
    // end. The id goes into the sibling list and the node into the map together; one without the
    // other would break the tree.
    const Id id = s->nextId++;
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), id);
    s->nodes.emplace(id, std::move(n));
    if (!s->firstVisible) s->firstVisible = id;
    Invalidate(hwnd);
    return Handle(id);
}

// Deletes an item and its items, each announced with TVN_DELETEITEMW, the items before
// their parent.
void DeleteSubtree(HWND hwnd, Id id) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return;
    // A copy, because each recursive call erases its id from the parent's own list.
    const std::vector<Id> children = n->children;
    for (Id c : children) DeleteSubtree(hwnd, c);
    s = State(hwnd);
    if (!s || !(n = Find(*s, id))) return;
    NMTREEVIEWW nm{};
    nm.action = 0;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = Handle(id);
    nm.itemOld.lParam = n->param;
    // Sent while the node still exists, so the parent can read the item and release what its
    // lParam refers to.
    Notify(hwnd, TVN_DELETEITEMW, &nm.hdr);
    s = State(hwnd);
    // The parent may have deleted this same item from inside the notification; erasing is then
    // already done.
    if (!s || !(n = Find(*s, id))) return;
    std::vector<Id>& siblings = Siblings(*s, n->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    // The caret and firstVisible are not adjusted here; callers see to both. Only the drop
    // highlight is cleared in this function.
    s->nodes.erase(id);
    if (s->dropHilite == id) s->dropHilite = 0;
}

bool Delete(HWND hwnd, HTREEITEM h) {
    TreeState* s = State(hwnd);
    if (!s) return false;
    if (h == TVI_ROOT || h == nullptr) {
        // Every item goes; the caret goes with them without a selection notification.
        s->caret = 0;
        const std::vector<Id> roots = s->roots;
        for (Id r : roots) DeleteSubtree(hwnd, r);
        // The list need not be empty: a parent can insert items while it handles TVN_DELETEITEMW.
        if ((s = State(hwnd))) s->firstVisible = s->roots.empty() ? 0 : s->roots.front();
        Invalidate(hwnd);
        return true;
    }
    Node* n = Find(*s, h);
    if (!n) return false;
    const Id id = IdOf(h);
    // A caret inside what goes moves first: to the next sibling, else the previous one, else
    // the parent (TVC_UNKNOWN).
    bool caretInside = false;
    // Climbs from the caret to the top level. Meeting n on the way means that the caret is the
    // item or lies somewhere below it.
    for (Node* c = Find(*s, s->caret); c; c = Find(*s, c->parent)) {
        if (c == n) {
            caretInside = true;
            break;
        }
        if (!c->parent) break;
    }
    if (caretInside) {
        const std::vector<Id>& siblings = Siblings(*s, n->parent);
        const int i = IndexOf(siblings, id);
        Id next = 0;
        // With siblings 4, 7, 9, deleting 7 moves the caret to 9 and deleting 9 moves it to 7. An
        // only child hands it to its parent, and an only top-level item gives 0, which clears the
        // selection.
        if (i + 1 < static_cast<int>(siblings.size())) next = siblings[static_cast<size_t>(i + 1)];
        else if (i > 0) next = siblings[static_cast<size_t>(i - 1)];
        else next = n->parent;
        // Done while the item still exists, so the selection notifications can describe it. A
        // refusal can't stop the deletion, so the caret is then dropped, or it would name an item
        // that is gone.
        if (!SelectCaret(hwnd, next, TVC_UNKNOWN)) {
            if ((s = State(hwnd))) {
                if (Node* c = Find(*s, s->caret)) c->state &= ~static_cast<UINT>(TVIS_SELECTED);
                s->caret = 0;
            }
        }
    }
    s = State(hwnd);
    if (!s || !Find(*s, id)) return false;
    // The first shown item moves off what goes.
    std::vector<Id> visible = VisibleItems(*s);
    DeleteSubtree(hwnd, id);
    s = State(hwnd);
    if (!s) return true;
    if (!Find(*s, s->firstVisible)) {
        const std::vector<Id> now = VisibleItems(*s);
        s->firstVisible = 0;
        const int was = IndexOf(visible, IdOf(h));
        // Goes up from the deleted item's old row to the nearest item that still exists. With A,
        // B, C shown and B on top, deleting B tries row 1, which is gone, and then row 0, so A
        // comes on top. If nothing is left above, the first shown item is used.
        for (int k = was; k >= 0 && !s->firstVisible; --k)
            if (Find(*s, visible[static_cast<size_t>(k)])) s->firstVisible = visible[static_cast<size_t>(k)];
        if (!s->firstVisible && !now.empty()) s->firstVisible = now.front();
    }
    Invalidate(hwnd);
    return true;
}

// ---- Item records ---------------------------------------------------------------------------

bool GetItem(HWND hwnd, TVITEMW& out) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, out.hItem) : nullptr;
    if (!n) return false;
    const Id id = IdOf(out.hItem);
    // Text and, below, the child count may ask the parent, so n is looked up after each before any
    // more fields are read. An item deleted in between makes the call fail.
    if (out.mask & TVIF_TEXT) {
        const std::u16string text = Text(hwnd, id);
        if (out.pszText && out.cchTextMax > 0) CopyTextOut(text, out.pszText, out.cchTextMax);
        s = State(hwnd);
        if (!s || !(n = Find(*s, id))) return false;
    }
    if (out.mask & TVIF_CHILDREN) {
        if (n->childrenCount == I_CHILDRENCALLBACK) {
            out.cChildren = HasChildren(hwnd, id) ? 1 : 0;
            s = State(hwnd);
            if (!s || !(n = Find(*s, id))) return false;
        } else {
            // A count that was given is answered as it stands; the automatic one becomes 0 or 1
            // and not the number of items.
            out.cChildren = n->childrenCount == I_CHILDRENAUTO ? (n->children.empty() ? 0 : 1) : n->childrenCount;
        }
    }
    if (out.mask & TVIF_PARAM) out.lParam = n->param;
    if (out.mask & TVIF_IMAGE) out.iImage = n->image;
    if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = n->selectedImage;
    if (out.mask & TVIF_STATE) out.state = n->state & out.stateMask;
    return true;
}

Id NextItem(HWND hwnd, UINT code, Id id) {
    TreeState* s = State(hwnd);
    if (!s) return 0;
    // Codes that need no valid item come first; the second switch handles those that start from
    // one.
    switch (code) {
        case TVGN_ROOT: return s->roots.empty() ? 0 : s->roots.front();
        case TVGN_CARET: return s->caret;
        case TVGN_DROPHILITE: return s->dropHilite;
        case TVGN_FIRSTVISIBLE: return s->firstVisible;
        // The last item of the whole expanded tree, whether or not it is scrolled into view.
        case TVGN_LASTVISIBLE: {
            const std::vector<Id> visible = VisibleItems(*s);
            return visible.empty() ? 0 : visible.back();
        }
        case TVGN_CHILD: {
            if (id == 0 || Handle(id) == TVI_ROOT) return s->roots.empty() ? 0 : s->roots.front();
            Node* n = Find(*s, id);
            return n && !n->children.empty() ? n->children.front() : 0;
        }
        default: break;
    }
    Node* n = Find(*s, id);
    if (!n) return 0;
    switch (code) {
        case TVGN_PARENT: return n->parent;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const std::vector<Id>& siblings = Siblings(*s, n->parent);
            // With siblings 4, 7, 9, the next after 7 is index 2, which is 9; the next after 9
            // would be index 3, past the end, and answers 0.
            const int i = IndexOf(siblings, id) + (code == TVGN_NEXT ? 1 : -1);
            return i >= 0 && i < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(i)] : 0;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const std::vector<Id> visible = VisibleItems(*s);
            const int at = IndexOf(visible, id);
            // An item inside a collapsed parent has no neighbours in the visible order.
            if (at < 0) return 0;
            const int i = at + (code == TVGN_NEXTVISIBLE ? 1 : -1);
            return i >= 0 && i < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(i)] : 0;
        }
        default: return 0;  // TVGN_NEXTSELECTED: one selection only
    }
}

void SortChildren(HWND hwnd, Id parent, bool recurse, PFNTVCOMPARE compare, LPARAM data) {
    TreeState* s = State(hwnd);
    if (!s) return;
    if (parent && !Find(*s, parent)) return;
    // Sorts a copy, so the tree keeps its old order while the compare function or the parent runs.
    std::vector<Id> order = Siblings(*s, parent);
    if (compare) {
        // The callback may call back into the control: it sorts copies of the item data.
        std::map<Id, LPARAM> params;
        for (Id id : order) params[id] = s->nodes[id].param;
        std::stable_sort(order.begin(), order.end(),
                         [&](Id a, Id b) { return compare(params[a], params[b], data) < 0; });
        s = State(hwnd);
        if (!s) return;
    } else {
        std::map<Id, std::u16string> byId;
        // All texts are fetched before sorting. Each is asked for once, and the parent can't
        // change them halfway through the sort.
        for (Id id : order) byId[id] = Text(hwnd, id);
        s = State(hwnd);
        if (!s) return;
        std::stable_sort(order.begin(), order.end(),
                         [&](Id a, Id b) { return lstrcmpiW(byId[a].c_str(), byId[b].c_str()) < 0; });
    }
    if (parent && !Find(*s, parent)) return;
    // Items added or deleted meanwhile leave the order as it is.
    std::vector<Id>& siblings = Siblings(*s, parent);
    // The lists must hold the same ids. Writing back an order that lacks a new item or still has a
    // deleted one would leave the lists and the node map in disagreement.
    if (std::is_permutation(siblings.begin(), siblings.end(), order.begin(), order.end())) siblings = order;
    if (recurse) {
        // Goes by the copied ids; one deleted in the meantime returns at the lookup near the top.
        for (Id c : order) SortChildren(hwnd, c, true, compare, data);
    }
    Invalidate(hwnd);
}

// ---- Hit testing ----------------------------------------------------------------------------

Id HitTest(HWND hwnd, POINT pt, UINT& flags) {
    TreeState* s = State(hwnd);
    flags = 0;
    if (!s) return 0;
    RECT c{};
    GetClientRect(hwnd, &c);
    // Sides combine: a point above and to the left gives TVHT_ABOVE | TVHT_TOLEFT. No item is
    // reported for a point outside the client area.
    if (pt.y < 0) flags |= TVHT_ABOVE;
    if (pt.y >= c.bottom) flags |= TVHT_BELOW;
    if (pt.x < 0) flags |= TVHT_TOLEFT;
    if (pt.x >= c.right) flags |= TVHT_TORIGHT;
    if (flags) return 0;
    const std::vector<Id> visible = VisibleItems(*s);
    // With row 5 on top and rows of 18, y = 40 gives 5 + 40 / 18 = row 7.
    const int i = FirstIndex(*s, visible) + pt.y / ItemHeight(*s);
    if (i < 0 || i >= static_cast<int>(visible.size())) {
        flags = TVHT_NOWHERE;
        return 0;
    }
    const Id id = visible[static_cast<size_t>(i)];
    const int rowX = RowIndentX(hwnd, *s, id);
    const DWORD style = Style(hwnd);
    RECT label{};
    LabelRect(hwnd, id, label);
    s = State(hwnd);
    if (!s) return 0;
    // Tested from right to left, so each step may assume that the point lies left of the areas
    // before it. Reordering them would change the answers.
    if (pt.x >= label.right) flags = TVHT_ONITEMRIGHT;
    else if (pt.x >= label.left) flags = TVHT_ONITEMLABEL;
    else if ((style & TVS_CHECKBOXES) && pt.x >= rowX + 2 && pt.x < rowX + 2 + kCheckSize) flags = TVHT_ONITEMSTATEICON;
    else if (pt.x >= rowX) flags = TVHT_ONITEMICON;
    else if ((style & TVS_HASBUTTONS) && pt.x >= rowX - s->indent && (Level(*s, id) > 0 || (style & TVS_LINESATROOT)))
        flags = TVHT_ONITEMBUTTON;
    else flags = TVHT_ONITEMINDENT;
    return id;
}

// ---- Painting -------------------------------------------------------------------------------

void Paint(HWND hwnd) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    TreeState* s = State(hwnd);
    if (!s) return;
    const RECT client = paint.Prepare(s->font, s->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s->bk);
    const DWORD style = Style(hwnd);
    const std::vector<Id> visible = VisibleItems(*s);
    const int first = FirstIndex(*s, visible);
    const int h = ItemHeight(*s);
    HPEN linePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, linePen);
    // Also draws the last row when only part of it fits. The list is a snapshot from before the
    // first notification, so each id is checked again before it is drawn.
    for (int i = first; i < static_cast<int>(visible.size()) && (i - first) * h < client.bottom; ++i) {
        s = State(hwnd);
        // Leaves the loop instead of returning, so the pen is still put back and deleted below.
        if (!s) break;
        const Id id = visible[static_cast<size_t>(i)];
        if (!Find(*s, id)) continue;
        const int y = (i - first) * h;
        const int rowX = RowIndentX(hwnd, *s, id);
        const int level = Level(*s, id);
        const bool rootButtons = level > 0 || (style & TVS_LINESATROOT);
        const int mid = y + h / 2;
        if ((style & TVS_HASLINES) && rootButtons) {
            const int x = rowX - s->indent / 2;
            MoveToEx(dc, x, mid, nullptr);
            LineTo(dc, rowX, mid);
            MoveToEx(dc, x, y, nullptr);
            // The vertical line runs through the whole row when a sibling follows and stops at the
            // middle on the last one.
            LineTo(dc, x, NextItem(hwnd, TVGN_NEXT, id) ? y + h : mid);
        }
        if ((style & TVS_HASBUTTONS) && rootButtons && HasChildren(hwnd, id)) {
            s = State(hwnd);
            if (!s) break;
            const int x = rowX - s->indent / 2;
            // A box of 9 by 9 pixels, centred on the line. The horizontal stroke is always drawn,
            // and the vertical one turns it into a plus while the item is collapsed.
            const RECT box{x - 4, mid - 4, x + 5, mid + 5};
            Fill(dc, box, GetSysColor(COLOR_WINDOW));
            HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
            FrameRect(dc, &box, frame);
            DeleteObject(frame);
            MoveToEx(dc, x - 2, mid, nullptr);
            LineTo(dc, x + 3, mid);
            const Node* n = Find(*s, id);
            if (n && !(n->state & TVIS_EXPANDED)) {
                MoveToEx(dc, x, mid - 2, nullptr);
                LineTo(dc, x, mid + 3);
            }
        }
        s = State(hwnd);
        if (!s || !Find(*s, id)) break;
        // State image 2 is the checked box; any other index draws as unchecked.
        if (style & TVS_CHECKBOXES)
            DrawCheckBox(dc, rowX + 2, mid - kCheckSize / 2, kCheckSize,
                         ((s->nodes[id].state & TVIS_STATEIMAGEMASK) >> 12) == 2);
        if (const auto images = reinterpret_cast<HIMAGELIST>(s->imageLists[TVSIL_NORMAL])) {
            const Node& n = s->nodes[id];
            int cx = 0, cy = 0;
            ImageList_GetIconSize(images, &cx, &cy);
            ImageList_Draw(images, id == s->caret ? n.selectedImage : n.image, dc, rowX + 2 + CheckWidth(hwnd),
                           mid - cy / 2, ILD_TRANSPARENT);
        }
        RECT label{};
        LabelRect(hwnd, id, label);
        s = State(hwnd);
        if (!s || !Find(*s, id)) break;
        const bool selected = id == s->caret || id == s->dropHilite;
        // Without the focus the caret shows only with TVS_SHOWSELALWAYS, while a drop target
        // always shows.
        const bool showSel = selected && (s->focused || (style & TVS_SHOWSELALWAYS) || id == s->dropHilite);
        if (style & TVS_FULLROWSELECT) label.right = client.right;
        COLORREF textColour = s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
        if (showSel) {
            Fill(dc, label, s->focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
            if (s->focused) textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        const std::u16string text = Text(hwnd, id);
        RECT textRect{label.left + 2, label.top, label.right, label.bottom};
        DrawLabel(dc, text, textRect, textColour);
        s = State(hwnd);
        if (!s) break;
        if (s->focused && id == s->caret) DrawFocusRect(dc, &label);
    }
    // A pen must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, oldPen);
    DeleteObject(linePen);
}

// ---- Input ------------------------------------------------------------------------------------

void ToggleCheck(HWND hwnd, Id id) {
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return;
    const UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    // Swaps image 2 for 1 and anything else for 2, leaving the other state bits alone: 0x1020
    // becomes 0x2020.
    n->state = (n->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
    Invalidate(hwnd);
}

void ExpandAll(HWND hwnd, Id id) {
    // The item opens before its list is read, so items that the parent adds during
    // TVN_ITEMEXPANDINGW are expanded too. The children are visited even if this expansion was
    // refused.
    Expand(hwnd, id, TVE_EXPAND, true);
    TreeState* s = State(hwnd);
    Node* n = s ? Find(*s, id) : nullptr;
    if (!n) return;
    const std::vector<Id> children = n->children;
    for (Id c : children) ExpandAll(hwnd, c);
}

void KeyDown(HWND hwnd, WPARAM key) {
    NMTVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(key);
    kd.flags = 0;
    Notify(hwnd, TVN_KEYDOWN, &kd.hdr);
    TreeState* s = State(hwnd);
    // There is at least one top-level item from here on, so visible is not empty and last is at
    // least 0, as std::clamp needs.
    if (!s || s->roots.empty()) return;
    const Id caret = s->caret;
    const std::vector<Id> visible = VisibleItems(*s);
    const int at = IndexOf(visible, caret);
    const int page = std::max(1, VisibleCount(hwnd, *s));
    const int last = static_cast<int>(visible.size()) - 1;
    // Rows past either end stop at the first or last one: Page Up from row 4 with a page of 10
    // asks for 4 - 10 + 1 = -5 and gets row 0.
    auto go = [&](int i) { SelectCaret(hwnd, visible[static_cast<size_t>(std::clamp(i, 0, last))], TVC_BYKEYBOARD); };
    switch (key) {
        case VK_UP: go(at < 0 ? 0 : at - 1); break;
        case VK_DOWN: go(at < 0 ? 0 : at + 1); break;
        case VK_HOME: go(0); break;
        case VK_END: go(last); break;
        case VK_PRIOR: go(at < 0 ? 0 : at - page + 1); break;
        case VK_NEXT: go(at < 0 ? 0 : at + page - 1); break;
        // The first press closes an open item; on one that is closed or has no children it moves
        // to the parent.
        case VK_LEFT: {
            Node* n = Find(*s, caret);
            if (!n) break;
            if ((n->state & TVIS_EXPANDED) && HasChildren(hwnd, caret)) Expand(hwnd, caret, TVE_COLLAPSE, true);
            else if (n->parent) SelectCaret(hwnd, n->parent, TVC_BYKEYBOARD);
            break;
        }
        // The counterpart of VK_LEFT: the first press opens the item, the next one moves to its
        // first child.
        case VK_RIGHT: {
            Node* n = Find(*s, caret);
            if (!n) break;
            if (!(n->state & TVIS_EXPANDED)) Expand(hwnd, caret, TVE_EXPAND, true);
            else if ((s = State(hwnd)) && (n = Find(*s, caret)) && !n->children.empty())
                SelectCaret(hwnd, n->children.front(), TVC_BYKEYBOARD);
            break;
        }
        case VK_ADD:
            if (caret) Expand(hwnd, caret, TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (caret) Expand(hwnd, caret, TVE_COLLAPSE, true);
            break;
        case VK_MULTIPLY:
            if (caret) ExpandAll(hwnd, caret);
            break;
        case VK_SPACE:
            if ((Style(hwnd) & TVS_CHECKBOXES) && caret) ToggleCheck(hwnd, caret);
            break;
        default: break;
    }
}

void MouseDown(HWND hwnd, LPARAM lParam) {
    // SetFocus sends focus messages before it returns, so the state is fetched only afterwards.
    SetFocus(hwnd);
    TreeState* s = State(hwnd);
    if (!s) return;
    UINT flags = 0;
    const Id id = HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags);
    if (!(s = State(hwnd))) return;
    // Set for a press on empty space as well, so the release sends NM_CLICK there too.
    s->buttonDown = true;
    if (!id) return;
    if (flags & TVHT_ONITEMBUTTON) {
        // HitTest reports a button by position and style alone; Expand is what turns down an item
        // without children.
        Expand(hwnd, id, TVE_TOGGLE, true);
        return;
    }
    if ((flags & TVHT_ONITEMSTATEICON) && (Style(hwnd) & TVS_CHECKBOXES)) {
        ToggleCheck(hwnd, id);
        return;
    }
    // With TVS_FULLROWSELECT the indent and the space right of the label select too; otherwise
    // only the label and the icons do.
    const bool onRow = (flags & TVHT_ONITEM) || ((Style(hwnd) & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
    if (onRow) {
        SelectCaret(hwnd, id, TVC_BYMOUSE);
    }
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE attaches the state and then goes on to DefWindowProcW at the end. Messages that
    // come before it, or after WM_NCDESTROY, find no state and get the default handling.
    if (msg == WM_NCCREATE) AttachState<TreeState>(hwnd);
    TreeState* s = State(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY: DetachState<TreeState>(hwnd); return 0;
        // Items are deleted here and not in WM_NCDESTROY, while the state is still attached, so
        // the parent gets TVN_DELETEITEMW for them.
        case WM_DESTROY: Delete(hwnd, TVI_ROOT); return 0;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) Invalidate(hwnd);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT: Paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: FocusMessage(hwnd, msg, s->focused); return 0;
        case WM_LBUTTONDOWN: MouseDown(hwnd, lParam); return 0;
        case WM_LBUTTONUP:
            if (!s->buttonDown) return 0;
            s->buttonDown = false;
            NotifyPlain(hwnd, NM_CLICK);
            return 0;
        case WM_LBUTTONDBLCLK: {
            // A double click on an item toggles it unless the parent answers the notification.
            if (NotifyPlain(hwnd, NM_DBLCLK)) return 0;
            UINT flags = 0;
            const Id id = HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags);
            if (id && (flags & TVHT_ONITEM)) Expand(hwnd, id, TVE_TOGGLE, true);
            return 0;
        }
        case WM_RBUTTONDOWN: SetFocus(hwnd); return 0;
        case WM_RBUTTONUP: NotifyPlain(hwnd, NM_RCLICK); return 0;
        case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL: {
            const std::vector<Id> visible = VisibleItems(*s);
            if (visible.empty()) return 0;
            const int top = ScrolledTop(msg, wParam, FirstIndex(*s, visible), VisibleCount(hwnd, *s),
                                        static_cast<int>(visible.size()));
            // The new top row is used as an index without another check, so ScrolledTop has to
            // answer within the list.
            s->firstVisible = visible[static_cast<size_t>(top)];
            Invalidate(hwnd);
            return 0;
        }

        case TVM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
            return in ? reinterpret_cast<LRESULT>(Insert(hwnd, *in)) : 0;
        }
        case TVM_DELETEITEM: return Delete(hwnd, reinterpret_cast<HTREEITEM>(lParam)) ? TRUE : FALSE;
        case TVM_GETCOUNT: return static_cast<LRESULT>(s->nodes.size());
        case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(Handle(NextItem(hwnd, static_cast<UINT>(wParam), IdOf(reinterpret_cast<HTREEITEM>(lParam)))));
        case TVM_SELECTITEM: {
            const auto h = reinterpret_cast<HTREEITEM>(lParam);
            if (h && !Find(*s, h)) return FALSE;
            // The low byte holds the TVGN_ code; flags in the higher bits are ignored.
            switch (wParam & 0xFF) {
                case TVGN_CARET: return SelectCaret(hwnd, IdOf(h), TVC_UNKNOWN) ? TRUE : FALSE;
                case TVGN_DROPHILITE:
                    s->dropHilite = IdOf(h);
                    Invalidate(hwnd);
                    return TRUE;
                case TVGN_FIRSTVISIBLE:
                    if (!h) return FALSE;
                    // Opens the item's parents first, since a hidden item can't be the top row,
                    // and the next line then puts it on top instead of merely in view.
                    EnsureVisible(hwnd, IdOf(h), false);
                    if ((s = State(hwnd))) s->firstVisible = IdOf(h);
                    Invalidate(hwnd);
                    return TRUE;
                default: return FALSE;
            }
        }
        case TVM_GETITEMW: {
            auto* out = reinterpret_cast<TVITEMW*>(lParam);
            return out && GetItem(hwnd, *out) ? TRUE : FALSE;
        }
        case TVM_SETITEMW: {
            const auto* in = reinterpret_cast<const TVITEMW*>(lParam);
            Node* n = in ? Find(*s, in->hItem) : nullptr;
            if (!n) return FALSE;
            CopyIn(*n, *in);
            Invalidate(hwnd);
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(wParam));
            return n ? (n->state & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_EXPAND:
            return Expand(hwnd, IdOf(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            HTREEITEM h;
            // The caller passes the item handle in the first bytes of the rectangle that receives
            // the result. It is copied out with memcpy because a RECT need not be aligned for a
            // pointer, and the rectangle is written only on success.
            std::memcpy(&h, r, sizeof(h));
            if (!Find(*s, h)) return FALSE;
            RECT out{};
            const bool ok = wParam ? LabelRect(hwnd, IdOf(h), out) : RowRect(hwnd, *s, IdOf(h), out);
            if (!ok) return FALSE;
            *r = out;
            return TRUE;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            info->hItem = Handle(HitTest(hwnd, info->pt, info->flags));
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_ENSUREVISIBLE: {
            const auto h = reinterpret_cast<HTREEITEM>(lParam);
            if (!Find(*s, h)) return FALSE;
            EnsureVisible(hwnd, IdOf(h), false);
            return TRUE;
        }
        case TVM_SORTCHILDREN:
            SortChildren(hwnd, lParam == reinterpret_cast<LPARAM>(TVI_ROOT) ? 0 : static_cast<Id>(lParam), wParam != 0,
                         nullptr, 0);
            return TRUE;
        case TVM_SORTCHILDRENCB: {
            const auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
            if (!cb || !cb->lpfnCompare) return FALSE;
            SortChildren(hwnd, cb->hParent == TVI_ROOT ? 0 : IdOf(cb->hParent), wParam != 0, cb->lpfnCompare, cb->lParam);
            return TRUE;
        }
        case TVM_GETINDENT: return s->indent;
        case TVM_SETINDENT:
            s->indent = std::max(static_cast<int>(wParam), 5);
            Invalidate(hwnd);
            return 0;
        case TVM_GETITEMHEIGHT: return ItemHeight(*s);
        case TVM_SETITEMHEIGHT: {
            const int old = ItemHeight(*s);
            int h = static_cast<int>(static_cast<SHORT>(LOWORD(wParam)));
            // -1 stores 0, the value for automatic height; other values below 1 become 1. An odd
            // height such as 21 drops to 20 unless TVS_NONEVENHEIGHT is set.
            if (h == -1) h = 0;  // back to the font's height
            else if (h < 1) h = 1;
            else if (h % 2 && !(Style(hwnd) & TVS_NONEVENHEIGHT)) --h;
            s->itemHeight = h;
            Invalidate(hwnd);
            return old;
        }
        case TVM_GETVISIBLECOUNT: return VisibleCount(hwnd, *s);
        case TVM_SETIMAGELIST: {
            // wParam is unsigned, so this one test keeps the index inside the array. Only the
            // handle is stored, and the previous one goes back to the caller.
            if (wParam > TVSIL_STATE) return 0;
            const HANDLE old = s->imageLists[wParam];
            s->imageLists[wParam] = reinterpret_cast<HANDLE>(lParam);
            Invalidate(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case TVM_GETIMAGELIST: return wParam <= TVSIL_STATE ? reinterpret_cast<LRESULT>(s->imageLists[wParam]) : 0;
        case TVM_SETBKCOLOR: {
            const COLORREF old = s->bk;
            s->bk = static_cast<COLORREF>(lParam);
            Invalidate(hwnd);
            // Going through int extends the sign, so CLR_NONE (0xFFFFFFFF) is answered as -1 in a
            // 64-bit LRESULT too and not as 4294967295.
            return static_cast<LRESULT>(static_cast<int>(old));
        }
        case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<int>(s->bk));
        case TVM_SETTEXTCOLOR: {
            const COLORREF old = s->text;
            s->text = static_cast<COLORREF>(lParam);
            Invalidate(hwnd);
            return static_cast<LRESULT>(static_cast<int>(old));
        }
        case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<int>(s->text));
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
