// The tree-view control: insertion places, navigation with every TVGN_ code, the caret's
// notifications and refusals, expansion notifications (once for TVM_EXPAND, always for a
// person's input), deletion notifications and stale handles, callback texts and child
// counts, sorting, keys, clicks, hit tests and the painted selection.
#include <platform/commctrl.h>
#include <platform/gdi.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user_fixture.h"
#include "view_notes.h"

namespace {

using namespace usertest;

// Fixture that gives a test its own top-level window with one tree view in it, plus a recorder of
// the notifications the tree sends. The helpers wrap single TVM_ messages to tree_, so a test
// reads as a list of tree operations followed by checks on handles, texts and rec_.notes. Notes
// pile up from the first operation on, which is why tests clear them just before the step they
// judge. An entry in rec_.answers replaces the parent's reply to one code and stays in force until
// it is cleared.
class TreeViewTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The recorder is installed before the windows are created, so it is in place for the
        // first message the tree sends.
        rec_.Install();
        top_ = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // A fatal assertion in SetUp keeps the test body from running, so tests can use top_ and
        // tree_ without checking them.
        ASSERT_NE(top_, nullptr);
        // The 200 by 160 size matters to later tests: 30 rows must not fit in it, and x = 195 must
        // lie inside it but to the right of a short label. TVS_LINESATROOT gives top-level items a
        // button column too, which shifts each level by one indent.
        tree_ = Child(top_, 100, WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 200, 160},
                      WC_TREEVIEWW);
        ASSERT_NE(tree_, nullptr);
    }

    // Answers the new item's handle, or null when the control rejects the parent or the
    // insert-after item. A null parent means the top level, just as TVI_ROOT does.
    HTREEITEM Add(HTREEITEM parent, const char16_t* text, LPARAM param = 0, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCTW in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        // pszText is not const because the same record also serves for reading text into a buffer;
        // on insertion it is an input.
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // Covers all TVGN_ codes: the code travels in wParam and the starting item in lParam. Codes
    // such as TVGN_ROOT or TVGN_CARET need no starting item, hence the null default.
    HTREEITEM Next(UINT code, HTREEITEM item = nullptr) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // Answers "<fail>" when the control rejects the handle, so that a dead item can be told from
    // one with an empty text. For an item with a callback text this call makes the tree ask the
    // parent.
    std::u16string TextOf(HTREEITEM item) {
        WCHAR buffer[64] = {};
        TVITEMW it{};
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = buffer;
        it.cchTextMax = 64;
        if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return u"<fail>";
        // The result comes from the local buffer and not from it.pszText, so the control has to
        // copy the text into the space it was given.
        return buffer;
    }
    LRESULT Expand(HTREEITEM item, UINT code) {
        return SendMessageW(tree_, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item));
    }
    BOOL Select(HTREEITEM item) {
        return static_cast<BOOL>(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    // TVM_GETITEMRECT takes its item from the first bytes of the very RECT it fills in. The handle
    // is copied there with memcpy because a RECT may not be accessed through a handle pointer.
    // TRUE asks for the label's rectangle, FALSE would ask for the whole row. If the call fails,
    // the test is marked as failed and the returned rectangle has no meaning.
    RECT LabelOf(HTREEITEM item) {
        RECT r{};
        std::memcpy(&r, &item, sizeof item);
        EXPECT_TRUE(SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    // A: A1, A2 (A2a); B; C.
    void Build() {
        // Parents come before their children, since a child needs its parent's handle. The params
        // spell the path: 1 is A, 12 is its second child and 121 is the first child of that one.
        // The deletion test reads its order from them.
        a_ = Add(TVI_ROOT, u"A", 1);
        a1_ = Add(a_, u"A1", 11);
        a2_ = Add(a_, u"A2", 12);
        a2a_ = Add(a2_, u"A2a", 121);
        b_ = Add(TVI_ROOT, u"B", 2);
        // The null parent is deliberate: C must still land at the top level after B, which the
        // navigation cases check by stepping back from c_ to b_.
        c_ = Add(nullptr, u"C", 3);
    }

    HWND top_ = nullptr;
    HWND tree_ = nullptr;
    NoteRecorder rec_;
    // These stay null in tests that do not call Build.
    HTREEITEM a_{}, a1_{}, a2_{}, a2a_{}, b_{}, c_{};
};

TEST_F(TreeViewTest, RecordsKeepTheirWindowsLayouts) {
    // The sizes hold for 8-byte pointers. TVITEMW is 56 bytes with the padding after mask, and
    // TVINSERTSTRUCTW is two handles plus the larger TVITEMEXW, 8 + 8 + 80 = 96.
    EXPECT_EQ(sizeof(TVITEMW), 56u);
    EXPECT_EQ(sizeof(TVITEMEXW), 80u);
    EXPECT_EQ(sizeof(TVINSERTSTRUCTW), 96u);
    // The header takes 24 bytes, action with its padding 8, and itemOld 56, so itemNew starts at
    // 88.
    EXPECT_EQ(offsetof(NMTREEVIEWW, itemNew), 88u);
    // 24 + 2 + 4 = 30 comes out only with byte packing; natural alignment would pad the record to
    // a larger size.
    EXPECT_EQ(sizeof(NMTVKEYDOWN), 30u);
}

TEST_F(TreeViewTest, NavigationAnswersEveryCode) {
    Build();
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 6);
    // One navigation question: from is null both for codes that take no item and where null itself
    // stands for the top level. The text in what names the failing row.
    struct Case {
        const char* what;
        UINT code;
        HTREEITEM from;
        HTREEITEM want;
    };
    // Collapsed: only the top level is visible.
    const std::vector<Case> collapsed = {
        {"root", TVGN_ROOT, nullptr, a_},
        {"child of nothing is the first top-level item", TVGN_CHILD, nullptr, a_},
        {"child of TVI_ROOT", TVGN_CHILD, TVI_ROOT, a_},
        {"child", TVGN_CHILD, a_, a1_},
        {"child of a leaf", TVGN_CHILD, b_, nullptr},
        {"next", TVGN_NEXT, a1_, a2_},
        {"next of the last", TVGN_NEXT, a2_, nullptr},
        {"previous", TVGN_PREVIOUS, c_, b_},
        {"previous of the first", TVGN_PREVIOUS, a_, nullptr},
        {"parent", TVGN_PARENT, a2a_, a2_},
        {"parent of a top-level item", TVGN_PARENT, a_, nullptr},
        {"first visible", TVGN_FIRSTVISIBLE, nullptr, a_},
        {"next visible skips collapsed items", TVGN_NEXTVISIBLE, a_, b_},
        {"previous visible", TVGN_PREVIOUSVISIBLE, b_, a_},
        {"next visible of a hidden item", TVGN_NEXTVISIBLE, a1_, nullptr},
        {"last visible", TVGN_LASTVISIBLE, nullptr, c_},
        {"no caret yet", TVGN_CARET, nullptr, nullptr},
        {"no drop highlight", TVGN_DROPHILITE, nullptr, nullptr},
    };
    for (const Case& c : collapsed) EXPECT_EQ(Next(c.code, c.from), c.want) << c.what;

    // Opening both A and A2 makes the visible order A, A1, A2, A2a, B, C. The caret can then go to
    // A2a without the selection having to expand anything.
    ASSERT_TRUE(Expand(a_, TVE_EXPAND));
    ASSERT_TRUE(Expand(a2_, TVE_EXPAND));
    ASSERT_TRUE(Select(a2a_));
    // The drop highlight is set through the same message as the caret but kept apart from it: the
    // table below expects A2a as caret and B as drop highlight at the same time.
    ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(b_)));
    const std::vector<Case> expanded = {
        {"next visible goes into the expanded item", TVGN_NEXTVISIBLE, a_, a1_},
        {"next visible leaves the deepest item", TVGN_NEXTVISIBLE, a2a_, b_},
        {"previous visible comes out of it", TVGN_PREVIOUSVISIBLE, b_, a2a_},
        {"last visible", TVGN_LASTVISIBLE, nullptr, c_},
        {"caret", TVGN_CARET, nullptr, a2a_},
        {"drop highlight", TVGN_DROPHILITE, nullptr, b_},
        {"one selection only", TVGN_NEXTSELECTED, a2a_, nullptr},
    };
    for (const Case& c : expanded) EXPECT_EQ(Next(c.code, c.from), c.want) << c.what;
    // The answer is masked with the bits asked for, so a selected item yields exactly
    // TVIS_SELECTED whatever other states it has.
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a2a_), TVIS_SELECTED), TVIS_SELECTED);
}

// The top level grows step by step: m; then z-first, m; then z-first, after-first, m. For the
// sorted insertion "b" is compared with "z-first" first and goes before it, although the list as a
// whole is not in order.
TEST_F(TreeViewTest, InsertionPlacesFirstLastSortedAndAfter) {
    HTREEITEM m = Add(TVI_ROOT, u"m");
    HTREEITEM first = Add(TVI_ROOT, u"z-first", 0, TVI_FIRST);
    HTREEITEM after = Add(TVI_ROOT, u"after-first", 0, first);
    HTREEITEM sorted = Add(TVI_ROOT, u"b", 0, TVI_SORT);
    std::vector<std::u16string> order;
    // Walks the sibling chain from the root until Next answers null, which makes the check depend
    // on the links and not on painted positions.
    for (HTREEITEM h = Next(TVGN_ROOT); h; h = Next(TVGN_NEXT, h)) order.push_back(TextOf(h));
    // TVI_SORT goes before the first sibling that sorts after it, scanning from the first.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"b", u"z-first", u"after-first", u"m"}));
    EXPECT_NE(m, nullptr);
    EXPECT_NE(sorted, nullptr);
    EXPECT_NE(after, nullptr);
    // An insert-after item that is not a child of the parent, or a dead parent, fails.
    HTREEITEM child = Add(m, u"child");
    // child exists, but under m, so it cannot mark a place among the top-level items.
    EXPECT_EQ(Add(TVI_ROOT, u"x", 0, child), nullptr);
    // 9999 was never handed out as a handle, so the control has to look handles up instead of
    // following them as pointers.
    EXPECT_EQ(Add(reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(9999)), u"x"), nullptr);
}

TEST_F(TreeViewTest, CaretMovesWithChangingThenChangedAndCanBeRefused) {
    Build();
    // A caret is set first so that the change under test has a real old item. Its own
    // notifications are dropped by the clear that follows.
    ASSERT_TRUE(Select(a_));
    rec_.notes.clear();
    ASSERT_TRUE(Select(b_));
    ASSERT_EQ(rec_.Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    // Both notifications describe the whole move, old item and new item with their params. The
    // action is TVC_UNKNOWN because a message caused the change and neither mouse nor keyboard
    // did.
    for (const ViewNote& n : rec_.notes) {
        EXPECT_EQ(n.action, static_cast<UINT>(TVC_UNKNOWN));
        EXPECT_EQ(n.oldItem, a_);
        EXPECT_EQ(n.oldParam, 1);
        EXPECT_EQ(n.newItem, b_);
        EXPECT_EQ(n.newParam, 2);
    }
    EXPECT_EQ(rec_.notes[1].newState & TVIS_SELECTED, static_cast<UINT>(TVIS_SELECTED)) << "selected once changed";
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a_), TVIS_SELECTED), 0);

    // A parent that answers TVN_SELCHANGINGW non-zero keeps the caret where it is.
    rec_.answers[TVN_SELCHANGINGW] = [](NMHDR*) -> LRESULT { return TRUE; };
    rec_.notes.clear();
    // A refused change answers 0 and stops after the question: TVN_SELCHANGEDW does not follow.
    EXPECT_FALSE(Select(c_));
    EXPECT_EQ(rec_.Codes(), (std::vector<UINT>{TVN_SELCHANGINGW}));
    EXPECT_EQ(Next(TVGN_CARET), b_);
    // Without this the refusal would still be in force and block the next selection.
    rec_.answers.clear();

    // Selecting an item inside a collapsed item expands the way to it.
    ASSERT_TRUE(Select(a2a_));
    // Both ancestors were collapsed until now, so the way is opened through two levels and not
    // just at the direct parent.
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a2_), TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a_), TVIS_EXPANDED), TVIS_EXPANDED);
}

TEST_F(TreeViewTest, ExpandNotifiesTheFirstTimeOnlyAndAnswersAsDocumented) {
    Build();
    // Serves twice: as the filter for the recorder and, in this order, as the expected sequence.
    const std::vector<UINT> expandCodes{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW};
    EXPECT_TRUE(Expand(a_, TVE_EXPAND));
    ASSERT_EQ(rec_.Codes(expandCodes), expandCodes);
    // notes[0] and notes[1] index the unfiltered list, so these checks also need the expansion
    // pair to be the first thing recorded. Building the tree must not have notified anything
    // before it.
    EXPECT_EQ(rec_.notes[0].action, static_cast<UINT>(TVE_EXPAND));
    EXPECT_EQ(rec_.notes[0].newItem, a_);
    EXPECT_EQ(rec_.notes[0].newParam, 1);
    EXPECT_EQ(rec_.notes[1].newState & TVIS_EXPANDED, static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_TRUE(Expand(a_, TVE_EXPAND)) << "expanding an expanded item succeeds";
    rec_.notes.clear();
    EXPECT_TRUE(Expand(a_, TVE_COLLAPSE));
    EXPECT_FALSE(Expand(a_, TVE_COLLAPSE)) << "collapsing a collapsed item answers 0";
    // The item was collapsed, so the toggle opens it again. It stays open from here to the key
    // presses below, which rely on that.
    EXPECT_TRUE(Expand(a_, TVE_TOGGLE));
    EXPECT_TRUE(rec_.Codes(expandCodes).empty()) << "TVIS_EXPANDEDONCE silences TVM_EXPAND";
    EXPECT_FALSE(Expand(b_, TVE_EXPAND)) << "an item without children does not expand";

    // A refusal in TVN_ITEMEXPANDINGW keeps the item as it is.
    rec_.answers[TVN_ITEMEXPANDINGW] = [](NMHDR*) -> LRESULT { return TRUE; };
    // A2 is used because it has never been expanded. A already carries TVIS_EXPANDEDONCE, so
    // TVM_EXPAND would not ask the parent about it and nothing could be refused.
    EXPECT_FALSE(Expand(a2_, TVE_EXPAND));
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a2_), TVIS_EXPANDED), 0);
    rec_.answers.clear();

    // A person's input notifies every time, with the action taken.
    ASSERT_TRUE(Select(a_));
    // Keys go to the focused window and act on its caret item, so both have to be set up before
    // the presses. The notes are cleared afterwards to leave out what the setup itself sends.
    SetFocus(tree_);
    rec_.notes.clear();
    PlatPressKey(VK_LEFT);  // a_ is expanded: it collapses
    PlatPressKey(VK_RIGHT);  // and expands again
    // Two notes arrive although A was expanded before: the once-only rule applies to the message,
    // not to keys.
    const auto notes = rec_.Of(TVN_ITEMEXPANDINGW);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].action, static_cast<UINT>(TVE_COLLAPSE));
    EXPECT_EQ(notes[1].action, static_cast<UINT>(TVE_EXPAND));

    // TVE_COLLAPSERESET removes the items (each announced) and forgets the first expansion.
    rec_.notes.clear();
    EXPECT_TRUE(Expand(a2_, TVE_EXPAND));
    EXPECT_TRUE(Expand(a2_, TVE_COLLAPSE | TVE_COLLAPSERESET));
    // A2a is the single child that the reset removes.
    EXPECT_EQ(rec_.Of(TVN_DELETEITEMW).size(), 1u);
    EXPECT_EQ(Next(TVGN_CHILD, a2_), nullptr);
    // With the flag gone, A2 counts as never expanded, so a later TVM_EXPAND can notify again and
    // let the parent refill it.
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a2_), TVIS_EXPANDEDONCE), 0);
}

TEST_F(TreeViewTest, DeletionAnnouncesEachItemChildrenFirstAndLeavesHandlesDead) {
    Build();
    ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a_)));
    const auto deleted = rec_.Of(TVN_DELETEITEMW);
    std::vector<LPARAM> params;
    // A deletion notification describes its item in the old half of the record, so the param is
    // read from oldParam.
    for (const ViewNote& n : deleted) params.push_back(n.oldParam);
    // The order is depth first, siblings in their own order: A1 (11), then A2a (121) before its
    // parent A2 (12), and A (1) last.
    EXPECT_EQ(params, (std::vector<LPARAM>{11, 121, 12, 1})) << "children before their parent";
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 2);
    // A stale handle has to fail cleanly in each kind of request: reading, selecting, deleting and
    // navigating.
    for (HTREEITEM dead : {a_, a1_, a2_, a2a_}) {
        EXPECT_EQ(TextOf(dead), u"<fail>");
        EXPECT_FALSE(Select(dead));
        EXPECT_FALSE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(dead)));
        EXPECT_EQ(Next(TVGN_NEXT, dead), nullptr);
    }
    // New items never get an old handle.
    HTREEITEM fresh = Add(TVI_ROOT, u"fresh");
    for (HTREEITEM dead : {a_, a1_, a2_, a2a_}) EXPECT_NE(fresh, dead);

    // Deleting the caret moves it to the next sibling, announced as a selection change.
    ASSERT_TRUE(Select(b_));
    rec_.notes.clear();
    ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b_)));
    // The caret leaves B before B is announced as deleted, so the selection notifications can
    // still name an item that exists.
    EXPECT_EQ(rec_.Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_DELETEITEMW}));
    EXPECT_EQ(Next(TVGN_CARET), c_);

    // TVI_ROOT deletes everything.
    rec_.notes.clear();
    ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    // Two items are left at this point, C and the fresh one.
    EXPECT_EQ(rec_.Of(TVN_DELETEITEMW).size(), 2u);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    EXPECT_EQ(Next(TVGN_ROOT), nullptr);
}

TEST_F(TreeViewTest, CallbackTextsAndChildCountsAreAskedOfTheParent) {
    TVINSERTSTRUCTW in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    // TVIF_CHILDREN has to be in the mask, otherwise cChildren and its callback value would be
    // ignored.
    in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    // This is a marker value and not a pointer to text; it tells the control to ask the parent
    // whenever it needs the text.
    in.item.pszText = LPSTR_TEXTCALLBACKW;
    in.item.lParam = 42;
    in.item.cChildren = I_CHILDRENCALLBACK;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    ASSERT_NE(item, nullptr);
    // Plays the parent that owns the data. The mask in the request says which fields are wanted,
    // and only those are filled in. The digit is the param modulo 10, so 42 gives "item 2".
    rec_.answers[TVN_GETDISPINFOW] = [](NMHDR* hdr) -> LRESULT {
        auto* di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
        if (di->item.mask & TVIF_TEXT) {
            const std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'0' + di->item.lParam % 10));
            std::copy(text.begin(), text.end(), di->item.pszText);
            // std::copy moves just the characters, so the terminating zero has to be written
            // separately.
            di->item.pszText[text.size()] = 0;
        }
        // Claims a child although none has been inserted yet; the expansion below depends on this
        // answer.
        if (di->item.mask & TVIF_CHILDREN) di->item.cChildren = 1;
        return 0;
    };
    EXPECT_EQ(TextOf(item), u"item 2");
    TVITEMW it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = item;
    ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    EXPECT_EQ(it.cChildren, 1);
    // An item with a callback child count expands without items, so the parent can add them
    // while it expands.
    rec_.answers[TVN_ITEMEXPANDINGW] = [this, item](NMHDR*) -> LRESULT {
        // Runs inside the Expand call, before the item opens. When the handler returns 0 to allow
        // the expansion, the item already has a real child.
        Add(item, u"late");
        return 0;
    };
    EXPECT_TRUE(Expand(item, TVE_EXPAND));
    EXPECT_EQ(TextOf(Next(TVGN_CHILD, item)), u"late");
    const auto asked = rec_.Of(TVN_GETDISPINFOW);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].newItem, item);
}

// A positive result puts a after b: for params 1 and 4 with sign 1 it is 3, so 4 comes first. A
// sign of -1 would turn the order round.
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>((b - a) * sign); }

// The params follow the alphabetical rank of the texts, 1 for Alpha up to 4 for delta, so the
// callback's descending order is the exact reverse of the text order.
TEST_F(TreeViewTest, SortingByTextAndByCallback) {
    HTREEITEM p = Add(TVI_ROOT, u"p");
    Add(p, u"delta", 4);
    Add(p, u"Alpha", 1);
    Add(p, u"charlie", 3);
    Add(p, u"bravo", 2);
    auto children = [&] {
        std::vector<std::u16string> out;
        for (HTREEITEM h = Next(TVGN_CHILD, p); h; h = Next(TVGN_NEXT, h)) out.push_back(TextOf(h));
        return out;
    };
    ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(p)));
    EXPECT_EQ(children(), (std::vector<std::u16string>{u"Alpha", u"bravo", u"charlie", u"delta"})) << "case ignored";
    // The last field is handed to each comparison as its third argument, here the sign.
    TVSORTCB cb{p, ByParamDescending, 1};
    ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&cb)));
    EXPECT_EQ(children(), (std::vector<std::u16string>{u"delta", u"charlie", u"bravo", u"Alpha"}));
}

TEST_F(TreeViewTest, KeysMoveTheCaretAndExpandAsAPersonExpects) {
    Build();
    SetFocus(tree_);
    ASSERT_TRUE(Select(a_));
    rec_.notes.clear();
    struct Step {
        UINT key;
        HTREEITEM caret;
        bool aExpanded;
    };
    // Each step starts from the state the previous one left, so the order matters. Right first
    // opens A and the next Right enters it; Left on the collapsed A2 goes up to A, and another
    // Left closes A. The multiply key opens the whole subtree: the final Up from B lands on A2a,
    // which is visible only if A2 was opened along with A.
    const std::vector<Step> steps = {
        {VK_DOWN, b_, false},     {VK_UP, a_, false},  {VK_RIGHT, a_, true},   {VK_RIGHT, a1_, true},
        {VK_DOWN, a2_, true},     {VK_LEFT, a_, true}, {VK_LEFT, a_, false},   {VK_END, c_, false},
        {VK_HOME, a_, false},     {VK_MULTIPLY, a_, true}, {VK_END, c_, true}, {VK_UP, b_, true},
        {VK_UP, a2a_, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        PlatPressKey(steps[i].key);
        EXPECT_EQ(Next(TVGN_CARET), steps[i].caret) << "step " << i;
        EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a_), TVIS_EXPANDED) != 0,
                  steps[i].aExpanded)
            << "step " << i;
    }
    for (const ViewNote& n : rec_.Of(TVN_SELCHANGEDW)) EXPECT_EQ(n.action, static_cast<UINT>(TVC_BYKEYBOARD));
    // Steps that expand or collapse without moving the caret still report their key, so the count
    // equals the number of presses.
    EXPECT_EQ(rec_.Of(TVN_KEYDOWN).size(), steps.size());
    EXPECT_EQ(rec_.Of(TVN_KEYDOWN).front().key, VK_DOWN);
}

TEST_F(TreeViewTest, ClicksSelectLabelsAndToggleButtonsAndHitTestsFindThem) {
    Build();
    ASSERT_TRUE(Expand(a_, TVE_EXPAND));
    const RECT label = LabelOf(a1_);
    const int height = static_cast<int>(SendMessageW(tree_, TVM_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(label.bottom - label.top, height);
    // A fills the row from 0 to height, so its first child starts exactly at height.
    EXPECT_EQ(label.top, height) << "the second row";

    TVHITTESTINFO hit{};
    hit.pt = POINT{label.left + 2, label.top + 2};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), a1_);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMLABEL));
    // Five pixels past the label is still on the item's row, which is reported differently from
    // the label itself.
    hit.pt = POINT{label.right + 5, label.top + 2};
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMRIGHT));
    RECT client{};
    GetClientRect(tree_, &client);
    hit.pt = POINT{5, client.bottom - 1};  // below the last row, inside the control
    EXPECT_EQ(SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_NOWHERE));
    // The bottom of a client rectangle is exclusive, so this point is the first one outside, where
    // the answer changes from nowhere to below.
    hit.pt = POINT{5, client.bottom};
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_BELOW));
    hit.pt = POINT{-1, 2};
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_TOLEFT));

    rec_.notes.clear();
    PlatClick(tree_, POINT{label.left + 3, label.top + 3});
    EXPECT_EQ(Next(TVGN_CARET), a1_);
    EXPECT_EQ(GetFocus(), tree_);
    // The argument merely selects codes; the result keeps the recorded order. Focus arrives first,
    // then the caret moves, and NM_CLICK comes last.
    EXPECT_EQ(rec_.Codes({TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK, NM_SETFOCUS}),
              (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK}));
    EXPECT_EQ(rec_.Of(TVN_SELCHANGEDW).at(0).action, static_cast<UINT>(TVC_BYMOUSE));

    // The button of A2 (at its level's indent) expands it without selecting it.
    const RECT a2 = LabelOf(a2_);
    const int indent = static_cast<int>(SendMessageW(tree_, TVM_GETINDENT, 0, 0));
    // A2 is one level down, so its button column runs from indent to 2 * indent, and the point is
    // the middle of it. With an indent of 20 that is x = 40 - 10 = 30.
    hit.pt = POINT{2 * indent - indent / 2, a2.top + height / 2};
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
    PlatClick(tree_, hit.pt);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a2_), TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(Next(TVGN_CARET), a1_);

    // A double click on a label toggles the item.
    const RECT b = LabelOf(b_);
    PlatDoubleClick(tree_, POINT{b.left + 2, b.top + 2});
    EXPECT_EQ(Next(TVGN_CARET), b_);
    EXPECT_EQ(rec_.Codes({NM_DBLCLK}).size(), 1u);
}

TEST_F(TreeViewTest, ScrollingKeepsTheCaretInViewAndFollowsScrollRequests) {
    std::vector<HTREEITEM> items;
    // The rows share one text on purpose; the checks tell them apart by handle.
    for (int i = 0; i < 30; ++i) items.push_back(Add(TVI_ROOT, u"row", i));
    const int page = static_cast<int>(SendMessageW(tree_, TVM_GETVISIBLECOUNT, 0, 0));
    // The index arithmetic below needs more rows than fit on a page, and a page of more than a
    // couple of rows.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
    SetFocus(tree_);
    ASSERT_TRUE(Select(items[0]));
    // Starting at row 0, page presses reach row number page, the first one below the view. With a
    // page of 8 the caret is on row 8 and rows 1 to 8 are shown.
    for (int i = 0; i < page; ++i) PlatPressKey(VK_DOWN);
    EXPECT_EQ(Next(TVGN_CARET), items[static_cast<size_t>(page)]);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[1]) << "scrolled by one row to show the caret";
    SendMessageW(tree_, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
    SendMessageW(tree_, WM_VSCROLL, SB_BOTTOM, 0);
    // The view stops where the last row touches the bottom: with a page of 8, the first row shown
    // is 30 - 8 = 22.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[static_cast<size_t>(30 - page)]) << "the last page is full";
    // A positive delta of 120 is one notch away from the user and scrolls up, in the same example
    // from row 22 to row 19.
    SendMessageW(tree_, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[static_cast<size_t>(30 - page - 3)]) << "three rows a notch";
    // The rectangle of a row scrolled out of view lies above the client area.
    RECT r{};
    // The handle goes in through the rectangle, as in LabelOf, but FALSE below asks for the whole
    // row.
    std::memcpy(&r, &items[0], sizeof items[0]);
    ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)));
    EXPECT_LT(r.top, 0);
    ASSERT_TRUE(SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[0])));
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
}

TEST_F(TreeViewTest, TheCaretIsPaintedInTheHighlightColourWhileFocused) {
    Build();
    SetFocus(tree_);
    ASSERT_TRUE(Select(b_));
    const RECT b = LabelOf(b_);
    const RECT a = LabelOf(a_);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The sample lies just inside the label's top right corner, where background is expected and
    // not part of a letter.
    EXPECT_EQ(PaintedPixel(tree_, b.right - 2, b.top + 1), highlight);
    EXPECT_EQ(PaintedPixel(tree_, a.right - 2, a.top + 1), GetSysColor(COLOR_WINDOW));
    // The highlight covers the label and not the full row, so a point near the right edge of the
    // 200 pixel wide control keeps the window colour.
    EXPECT_EQ(PaintedPixel(tree_, 195, b.top + 1), GetSysColor(COLOR_WINDOW)) << "right of the label";
    // Without focus and without TVS_SHOWSELALWAYS the selection is not shown.
    SetFocus(top_);
    EXPECT_EQ(PaintedPixel(tree_, b.right - 2, b.top + 1), GetSysColor(COLOR_WINDOW));
}

}  // namespace
