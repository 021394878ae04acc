// The control kinds' table and dispatch: kind lookup and kind records, binding a control
// (subclassing once per window), the routing of commands and messages to the kinds' slots,
// the control under a point, the value step of a clicked picture and the lock picture.
#include "kinds_fixture.h"

#include "controls/picture_kinds.h"
#include "root_files.h"

namespace kinds_test {
namespace {

TEST(KindsTable, ThirtyFourKindsInTableOrderAndNoOthers) {
    int count = 0;
    const ControlKind* table = UiGetControlKindTable(&count);
    // Stops the test on a wrong count, since the loop below indexes the 34 expected numbers by it.
    ASSERT_EQ(count, 34);
    // The rows are not sorted by number: 24 comes before 22, and 23 sits between 63 and 64. A
    // lookup that relied on ascending order would miss rows.
    const WORD order[] = {1,  2,  3,  4,  5,  6,  21, 24, 22, 41, 42, 43, 44, 45, 46, 47, 48,
                          49, 50, 61, 62, 63, 23, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].kind, order[i]) << "row " << i;
        // Compares addresses: the lookup must give the table's own row, not a copy.
        EXPECT_EQ(UiFindControlKind(order[i]), &table[i]) << order[i];
        EXPECT_NE(table[i].windowProc, nullptr) << "every kind subclasses its control";
    }
    // These are numbers from the gaps and from both ends of the table. 0x10001 has the low word 1,
    // so it would be found as kind 1 if the lookup cut the number to 16 bits.
    for (DWORD unknown : {0u, 7u, 25u, 86u, 103u, 106u, 0x10001u}) EXPECT_EQ(UiFindControlKind(unknown), nullptr);
}

TEST(KindsTable, SlotsOfThePictureAndComboKinds) {
    // One row per kind with the handler expected in each slot. A null slot means the kind has
    // nothing to do at that step, and it must stay null.
    struct Case {
        DWORD kind;
        UiActivateFn activate;
        UiInitFn init;
        UiShowFn show;
        UiCommandFn command;
        UiMessageFn message;
    } cases[] = {
        {2, UiActivateNextValue, nullptr, UiInvalidateControl, nullptr, nullptr},
        {3, UiActivateNextValue, nullptr, UiShowValueIcon, nullptr, nullptr},
        {43, nullptr, UiInitCombo, UiSelectComboValue, UiComboCommand, nullptr},
        {48, nullptr, UiInitCombo, UiShowDrawnCombo, UiComboCommand, UiDrawnComboMessage},
    };
    for (const Case& c : cases) {
        const ControlKind* row = UiFindControlKind(c.kind);
        ASSERT_NE(row, nullptr) << c.kind;
        EXPECT_EQ(row->activate, c.activate) << c.kind;
        EXPECT_EQ(row->init, c.init) << c.kind;
        EXPECT_EQ(row->show, c.show) << c.kind;
        EXPECT_EQ(row->command, c.command) << c.kind;
        EXPECT_EQ(row->message, c.message) << c.kind;
        EXPECT_EQ(row->windowProc, UiCustomControlProc) << c.kind;
    }
    // The owner-drawn push buttons keep their own procedure; the value texts only show.
    EXPECT_EQ(UiFindControlKind(21)->windowProc, UiButtonProc);
    EXPECT_EQ(UiFindControlKind(24)->windowProc, UiButtonProc);
    // These kinds share one show handler and must leave the other four slots empty.
    for (DWORD text : {1u, 4u, 5u, 6u, 44u, 45u, 46u, 64u, 65u, 83u, 101u, 102u}) {
        const ControlKind* row = UiFindControlKind(text);
        EXPECT_EQ(row->show, UiShowValueText) << text;
        EXPECT_TRUE(row->activate == nullptr && row->init == nullptr && row->command == nullptr &&
                    row->message == nullptr)
            << text;
    }
}

TEST(KindsTable, AKindRecordIsGivenOnlyForItsOwnType) {
    // Word 0 of a record names its type, and the first member of ControlList is the number of
    // words.
    const WORD combo[] = {4, 0, 1, 0, 7006};
    const WORD scroll[] = {3, 1, 10, 0};
    const ControlList comboList{5, combo};
    const ControlList scrollList{4, scroll};
    // Two broken lists: one has words but a count of 0, the other a count but no words. Both must
    // give null, so neither part is relied on alone.
    const ControlList emptyList{0, combo};
    const ControlList noWords{3, nullptr};
    ControlEntry entry{};
    struct Case {
        const ControlList* list;
        DWORD type;
        const WORD* expected;
    } cases[] = {
        {&comboList, 4, combo}, {&comboList, 3, nullptr},  {&scrollList, 3, scroll}, {&scrollList, 4, nullptr},
        {nullptr, 4, nullptr},  {&emptyList, 4, nullptr}, {&noWords, 4, nullptr},
    };
    for (const Case& c : cases) {
        entry.list = c.list;
        EXPECT_EQ(UiGetKindRecord(&entry, c.type), c.expected) << c.type;
    }
    EXPECT_EQ(UiGetKindRecord(nullptr, 4), nullptr);
}

TEST(KindsTable, NotifyCodeAndScrollSource) {
    // The notification code is the high word of wParam; the control's id, 2023, is the low word.
    EXPECT_EQ(UiGetNotifyCode(MAKEWPARAM(2023, CBN_SELCHANGE)), static_cast<DWORD>(CBN_SELCHANGE));
    EXPECT_EQ(UiGetNotifyCode(MAKEWPARAM(2023, 0)), 0u);
    // The handle is made up. That works because it is only compared with lParam, never used as a
    // window.
    HWND bar = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(UiIsFromControl(SB_LINELEFT, reinterpret_cast<LPARAM>(bar), bar));
    // A window's own standard scroll bar sends 0 in lParam, so such a message must not count as
    // coming from the control.
    EXPECT_FALSE(UiIsFromControl(SB_LINELEFT, 0, bar));
}

using KindsBindTest = KindsTest;

TEST_F(KindsBindTest, AWindowIsSubclassedOnceAndAgainAfterItWasMadeAnew) {
    HWND first = MakeControl(u"STATIC", 3300, 0, {10, 10, 60, 40});
    // Read before binding, as this is the procedure the entry has to remember.
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(first, GWLP_WNDPROC));
    ASSERT_NE(own, nullptr);
    ControlEntry entry = Entry(2, 3300, first);

    // The answer is that of the kind's Init slot, so 0 does not mean that binding failed; the
    // checks below show the window was subclassed.
    EXPECT_EQ(UiInitControl(ctx, &page, &entry), 0) << "the value picture has no Init slot";
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(first, GWLP_WNDPROC)), UiCustomControlProc);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&entry));
    EXPECT_EQ(entry.savedWndProc, own);

    // A second binding of the same window keeps the control's own procedure as the way back.
    UiInitControl(ctx, &page, &entry);
    // If the second binding saved the procedure it finds, that would be UiCustomControlProc
    // itself, and passing a message on would call it without end.
    EXPECT_EQ(entry.savedWndProc, own);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(first, GWLP_WNDPROC)), UiCustomControlProc);

    // The window is made anew; the page procedure clears the saved procedure before binding.
    DestroyWindow(first);
    HWND second = MakeControl(u"STATIC", 3300, 0, {10, 10, 60, 40});
    entry.window = second;
    entry.savedWndProc = nullptr;
    UiInitControl(ctx, &page, &entry);
    // The new window has the same class, so its own procedure equals the first one's.
    EXPECT_EQ(entry.savedWndProc, own);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(second, GWLP_WNDPROC)), UiCustomControlProc);
    EXPECT_EQ(GetWindowLongPtrW(second, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&entry));
    // The window's procedure reads the entry: the window goes before the entry does.
    DestroyWindow(second);
}

TEST_F(KindsBindTest, AnUnknownKindOrAHookThatTakesTheBindingLeavesTheWindowAlone) {
    HWND window = MakeControl(u"STATIC", 3300, 0, {10, 10, 60, 40});
    const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    // Kind 7 is not in the table, so there is no procedure to install. The window must keep its
    // own, and the entry and the window's user data must stay empty.
    ControlEntry unknown = Entry(7, 3300, window);
    EXPECT_EQ(UiInitControl(ctx, &page, &unknown), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own);
    EXPECT_EQ(unknown.savedWndProc, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);

    // A plain return rather than a skip, because the first half of the test has already checked
    // something.
    if (!ItemHooksBuilt()) return;
    RecordHooks();
    // An answer of 1 from the item hook means it has taken the binding, so the window must not be
    // subclassed afterwards.
    Log().itemHookAnswer = 1;
    ControlEntry picture = Entry(2, 3300, window);
    EXPECT_EQ(UiInitControl(ctx, &page, &picture), 0);
    EXPECT_GE(Log().itemHookCalls, 1);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own);
    EXPECT_EQ(picture.savedWndProc, nullptr);
}

using KindsRouteTest = KindsTest;

TEST_F(KindsRouteTest, ACommandReachesOnlyTheSlotOfItsOwnControlWhileTheHooksSeeEveryOne) {
    // Asked once here, because only the hook count depends on it; the routing itself is checked in
    // either case.
    const bool hooks = ItemHooksBuilt();
    RecordHooks();
    HWND combo = MakeControl(u"COMBOBOX", 2023, CBS_DROPDOWNLIST, {10, 10, 150, 120});
    ControlEntry entry = Entry(43, 2023, combo);
    const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    // The entry has no setting bound, so this number only has to be some item data for the handler
    // to read.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), 356);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);

    // The id in wParam is 2024 while lParam holds this combo's window. The answer 0 shows that the
    // id decides whether a command belongs to the entry.
    EXPECT_EQ(UiRouteControlCommand(ctx, &page, &entry, MAKEWPARAM(2024, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(combo)),
              0);
    // Pumping delivers any pending paint before the count is read; without it a repaint could be
    // missed.
    PlatPumpMessages();
    EXPECT_EQ(PagePaints(), 0);
    if (hooks) EXPECT_EQ(Log().itemHookCalls, 1) << "the hooks see a command of another control";

    EXPECT_EQ(UiRouteControlCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(combo)),
              1);
    PlatPumpMessages();
    EXPECT_EQ(PagePaints(), 1) << "a handled command repaints the page";

    // A notification the combo does not handle.
    EXPECT_EQ(UiRouteControlCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_DROPDOWN),
                                    reinterpret_cast<LPARAM>(combo)),
              0);
    PlatPumpMessages();
    // The count is still 1 from the handled command, so this notification added no repaint.
    EXPECT_EQ(PagePaints(), 1);
}

TEST_F(KindsRouteTest, AHiddenControlGetsNoRoutedMessagesADisabledOneDoes) {
    HWND combo = MakeControl(u"COMBOBOX", 2050, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             {10, 10, 150, 120});
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    Canvas canvas(160, 20);
    HDC dc = canvas.dc();
    // The low two bits of the state hide a control, the next two disable it. So 0x5 is hidden as
    // well as disabled and gets nothing, while 0x4 and 0x8 still get their drawing request.
    struct Case {
        WORD id;
        DWORD state;
        UINT message;
        int expected;
    } cases[] = {
        {2050, 0x0, WM_DRAWITEM, 1},      // shown
        {2050, 0x1, WM_DRAWITEM, 0},      // hidden code 1
        {2050, 0x4, WM_DRAWITEM, 1},      // disabled
        {2050, 0x8, WM_DRAWITEM, 1},      // disabled code 2
        {2050, 0x5, WM_DRAWITEM, 0},      // hidden and disabled
        {2001, 0x0, WM_DRAWITEM, 1},      // the preset icon list takes other messages
        {2050, 0x0, WM_MEASUREITEM, 0},   // the drawn combo leaves measuring alone
    };
    for (const Case& c : cases) {
        // Each case makes a fresh entry of kind 48 over the same combo, so only the id, the state
        // and the message vary.
        ControlEntry entry = Entry(48, c.id, combo);
        entry.stateFlags = c.state;
        DRAWITEMSTRUCT draw{ODT_COMBOBOX, c.id, 0, ODA_DRAWENTIRE, 0, combo, dc, {0, 0, 160, 20}, 0};
        EXPECT_EQ(UiRouteControlMessage(ctx, &page, &entry, c.message, c.id, reinterpret_cast<LPARAM>(&draw)),
                  c.expected)
            << c.id << " state " << c.state;
    }
    PlatPumpMessages();
    EXPECT_EQ(PagePaints(), 0) << "drawing an item does not repaint the page";
}

TEST_F(KindsRouteTest, HooksTakeRoutedMessagesExceptARightClickOnThePresetIconList) {
    if (!ItemHooksBuilt()) GTEST_SKIP() << "the item hooks are not joined to this build";
    RecordHooks();
    Log().itemHookAnswer = 1;
    HWND window = MakeControl(u"STATIC", 2001, 0, {10, 10, 60, 40});
    ControlEntry presets = Entry(50, 2001, window);
    // The hook would answer 1 if it were asked. Both the 0 here and the untouched call count show
    // that it is passed over.
    EXPECT_EQ(UiRouteControlMessage(ctx, &page, &presets, WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(Log().itemHookCalls, 0);
    EXPECT_EQ(UiRouteControlMessage(ctx, &page, &presets, WM_KILLFOCUS, 0, 0), 1);
    EXPECT_EQ(Log().itemHookCalls, 1);
    PlatPumpMessages();
    // A message taken by a hook repaints the page, unlike the drawing requests of the previous
    // test.
    EXPECT_EQ(PagePaints(), 1);
}

TEST_F(KindsRouteTest, TheControlUnderAPointIsTheLastShownOneHoldingIt) {
    // 0 and 1 overlap in 40..60; 2 lies over both but is hidden; 3 has no window.
    std::vector<ControlEntry> entries = {
        Entry(1, 3301, MakeControl(u"STATIC", 3301, 0, {10, 10, 60, 40})),
        Entry(1, 3302, MakeControl(u"STATIC", 3302, 0, {40, 10, 100, 40})),
        Entry(1, 3303, MakeControl(u"STATIC", 3303, 0, {0, 0, 120, 50})),
        Entry(1, 3304, nullptr),
    };
    // State 0x2 is the other hidden code; it keeps entry 2 out although it covers both of its
    // neighbours.
    entries[2].stateFlags = 0x2;
    page.controls = entries.data();
    page.controlCount = static_cast<SHORT>(entries.size());
    POINT origin{0, 0};
    // The lookup takes screen coordinates, so the page's origin is added to each point.
    ClientToScreen(pageWindow, &origin);
    // The right and bottom edges do not belong to a control: (99, 39) hits entry 1, but (100, 20)
    // and (50, 40) hit nothing. At (50, 20) entries 0 and 1 both match and the later one wins.
    struct Case {
        LONG x, y;
        int expected;  // index, -1 none
    } cases[] = {
        {20, 20, 0}, {50, 20, 1}, {10, 10, 0}, {99, 39, 1}, {100, 20, -1}, {50, 40, -1}, {5, 5, -1},
    };
    for (const Case& c : cases) {
        ControlEntry* found = UiControlFromPoint(&page, origin.x + c.x, origin.y + c.y);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : &entries[c.expected]) << c.x << "," << c.y;
    }
    // With entry 1 hidden too, the same point falls through to entry 0.
    entries[1].stateFlags = 0x1;
    EXPECT_EQ(UiControlFromPoint(&page, origin.x + 50, origin.y + 20), &entries[0]);
    // Entry 2 is now disabled but shown. It holds the point and comes after the other two, so it
    // is the one found.
    entries[2].stateFlags = 0x4;  // disabled, not hidden
    EXPECT_EQ(UiControlFromPoint(&page, origin.x + 50, origin.y + 20), &entries[2]);
    EXPECT_EQ(UiControlFromPoint(nullptr, 0, 0), nullptr);
}

// Button faces, drawn into a bitmap of 48 x 32 pixels; the face takes (0, 0)-(40, 24).
class KindsFaceTest : public KindsTest {
protected:
    // Fills the bitmap beforehand, so pixels the drawing did not touch can be recognised.
    static constexpr COLORREF kPaper = RGB(1, 2, 3);
    void SetUp() override {
        KindsTest::SetUp();
        canvas = std::make_unique<Canvas>(48, 32);
        dc = canvas->dc();
        const RECT all{0, 0, 48, 32};
        UiFillSolidRect(dc, &all, kPaper);
        font = PlainFont();
        // A real button that supplies the caption text, the font and the enabled state. The face
        // itself is drawn into the bitmap, not into this window.
        caption = MakeControl(u"BUTTON", 2003, BS_OWNERDRAW, {10, 60, 50, 84});
        // TextWidth measures with this same font, so the widths Draw answers can be compared
        // exactly.
        SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    void TearDown() override {
        // The canvas is released before the font that was used for drawing in it.
        canvas.reset();
        DeleteObject(font);
        KindsTest::TearDown();
    }
    // Draws one face and answers the width of its caption, 0 when there is none. The caption id
    // goes through the frame: 0xFFFF means no caption, 0 the button's own text, other ids a text
    // looked up by number.
    int Draw(WORD captionId, HWND window, BOOL pressed = FALSE, BOOL focused = FALSE) {
        ctx->work->frame.buttonCaptionId = captionId;
        const RECT face{0, 0, 40, 24};
        return UiDrawButtonFace(ctx, &page, nullptr, window, dc, &face, 2, pressed, focused);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Pixels of the rectangle that have (or, with `other`, do not have) the colour.
    int Count(RECT r, COLORREF color, bool other = false) const {
        // The comparison with `other` turns the test round: when it is true, the pixels that
        // differ are counted. The right and bottom edges are left out, as usual for a RECT.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += (At(x, y) == color) != other ? 1 : 0;
        return n;
    }
    // Measures in a DC of its own, so the canvas keeps its state. The old font is selected back
    // before that DC is deleted.
    LONG TextWidth(const char16_t* text) const {
        HDC measure = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(measure, font);
        SIZE size{};
        GetTextExtentPoint32W(measure, text, lstrlenW(text), &size);
        SelectObject(measure, old);
        DeleteDC(measure);
        return size.cx;
    }
    // 33 by 18 pixels, the area the captions are searched in; the edge colours of an unfocused
    // face lie outside it.
    static constexpr RECT kInside{3, 3, 36, 21};  // within both rings
    // In the tests below these ids give the captions "<", ">" and "<x".
    static constexpr WORD kLeft = 61401, kRight = 61402, kLeftX = 61403;
    std::unique_ptr<Canvas> canvas;
    HDC dc = nullptr;
    HFONT font = nullptr;
    HWND caption = nullptr;
};

TEST_F(KindsFaceTest, TwoRingsOfEdgesRaisedOrPressed) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    // The two rings are two pixels wide together. Raised, the light colour is at the top left and
    // the dark one at the bottom right; pressed, the outer ring starts with the shadow colour and
    // the inner one with the dark one.
    struct Case {
        BOOL pressed;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {{FALSE, light, dark, face, shadow}, {TRUE, shadow, face, dark, light}};
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(0xFFFF, nullptr, c.pressed), 0) << "no caption window, no caption";
        EXPECT_EQ(At(0, 10), c.outerTopLeft);
        EXPECT_EQ(At(20, 0), c.outerTopLeft);
        EXPECT_EQ(At(39, 10), c.outerBottomRight);
        EXPECT_EQ(At(20, 23), c.outerBottomRight);
        EXPECT_EQ(At(1, 10), c.innerTopLeft);
        EXPECT_EQ(At(20, 1), c.innerTopLeft);
        EXPECT_EQ(At(38, 10), c.innerBottomRight);
        EXPECT_EQ(At(20, 22), c.innerBottomRight);
        EXPECT_EQ(Count(kInside, face), 33 * 18) << "the face inside the rings is plain";
        // Column 40 and row 24 are the first ones past the face, so the drawing must not reach
        // them.
        EXPECT_EQ(At(40, 10), kPaper);
        EXPECT_EQ(At(20, 24), kPaper);
    }
}

TEST_F(KindsFaceTest, AFocusedFaceMovesItsEdgesInAndMarksTheFocus) {
    Draw(0xFFFF, nullptr, FALSE, TRUE);
    // Both rings move in by one pixel: the highlight from column 0 to 1, the dark edge from 39 to
    // 38 and the shadow from 38 to 37.
    EXPECT_EQ(At(1, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(38, 10), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(37, 10), GetSysColor(COLOR_BTNSHADOW));
    // The strip is row 4 from column 4 to 35. With `true`, Count gives the pixels that are not the
    // face colour, which are the dots of the focus rectangle.
    EXPECT_GT(Count({4, 4, 36, 5}, GetSysColor(COLOR_BTNFACE), true), 0) << "focus rectangle";
    EXPECT_GT(Count({4, 4, 5, 20}, GetSysColor(COLOR_BTNFACE), true), 0);
}

TEST_F(KindsFaceTest, ArrowCaptionsAreTrianglesOtherCaptionsText) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_MENUTEXT);
    // "<": the base lies along the right side, the tip at the middle of the left side.
    EXPECT_EQ(Draw(kLeft, caption), TextWidth(u"<"));
    // Near the base the ink is tall, so (34, 6) and (34, 17) are both filled. On the tip's side
    // the corners stay plain. The answer is still the width of the text "<", although a triangle
    // is drawn.
    EXPECT_EQ(At(34, 6), ink);
    EXPECT_EQ(At(34, 17), ink);
    EXPECT_EQ(At(5, 5), face);
    EXPECT_EQ(At(5, 18), face);
    // ">": mirrored.
    EXPECT_EQ(Draw(kRight, caption), TextWidth(u">"));
    EXPECT_EQ(At(5, 6), ink);
    EXPECT_EQ(At(5, 17), ink);
    EXPECT_EQ(At(34, 5), face);
    EXPECT_EQ(At(34, 18), face);
    // "<x" begins with an arrow but is text: centred, with no ink at the sides.
    EXPECT_EQ(Draw(kLeftX, caption), TextWidth(u"<x"));
    // Five columns by 18 rows on either side, 90 pixels each, must be plain face. A triangle would
    // put ink there.
    EXPECT_EQ(Count({3, 3, 8, 21}, face), 5 * 18);
    EXPECT_EQ(Count({31, 3, 36, 21}, face), 5 * 18);
    EXPECT_GT(Count({10, 3, 30, 21}, ink), 0);
    // White pixels are part of the disabled look and must not appear under an enabled button.
    EXPECT_EQ(Count(kInside, RGB(255, 255, 255)), 0);
}

TEST_F(KindsFaceTest, CaptionIdZeroShowsTheButtonsOwnTextOrDotsAndTheEmptyIdNothing) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Without a caption-table row the face shows the caption the template gave the button;
    // only a button with no caption at all shows "...".
    struct Case {
        const char16_t* own;
        const char16_t* shown;
    };
    for (const Case& c : {Case{u"", u"..."}, Case{u"Init...", u"Init..."}, Case{u"OK", u"OK"}}) {
        SetWindowTextW(caption, c.own);
        // Wiped before each draw, so the ink counted afterwards belongs to this caption and not to
        // the one before.
        UiFillSolidRect(dc, &kInside, face);
        EXPECT_EQ(Draw(0, caption), TextWidth(c.shown)) << U8(c.own);
        EXPECT_GT(Count(kInside, GetSysColor(COLOR_MENUTEXT)), 0) << U8(c.own);
    }
    // The button has a caption of its own here, so the width 0 comes from the id and not from an
    // empty text.
    SetWindowTextW(caption, u"Init...");
    EXPECT_EQ(Draw(0xFFFF, caption), 0) << "the empty id hides the template caption too";
    EXPECT_EQ(Count(kInside, face), 33 * 18);
}

TEST_F(KindsFaceTest, ADisabledCaptionIsEmbossed) {
    // Draw passes no enabled state, so the face has to read it from the caption window.
    EnableWindow(caption, FALSE);
    EXPECT_EQ(Draw(kLeftX, caption), TextWidth(u"<x"));
    EXPECT_GT(Count(kInside, RGB(255, 255, 255)), 0) << "white one pixel right and down";
    EXPECT_GT(Count(kInside, GetSysColor(COLOR_GRAYTEXT)), 0);
    // The grey text replaces the normal one completely; it is not drawn over it.
    EXPECT_EQ(Count(kInside, GetSysColor(COLOR_MENUTEXT)), 0);
    // Black is the text colour a new DC starts with.
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0)) << "the text colour is given back";
}

TEST_F(KindsFaceTest, ASolidRectangleIncludesItsOutline) {
    const RECT r{5, 6, 15, 12};
    UiFillSolidRect(dc, &r, RGB(10, 200, 30));
    // 10 by 6 pixels: the rectangle is filled up to its edges, with no border in another colour.
    EXPECT_EQ(Count(r, RGB(10, 200, 30)), 10 * 6);
    // Columns 15 and 4 and row 12 lie just outside, so the outline must not spill over.
    EXPECT_EQ(At(15, 8), kPaper);
    EXPECT_EQ(At(8, 12), kPaper);
    EXPECT_EQ(At(4, 8), kPaper);
}

TEST_F(KindsFaceTest, ControlsPaintIntoTheSharedDCWhileOneIsSet) {
    HWND window = MakeControl(u"STATIC", 3300, 0, {10, 10, 60, 40});
    // While a shared DC is set, every control is to paint into it, so the function must answer
    // this one and not open one for the window.
    ctx->work->frame.paintDC = dc;
    EXPECT_EQ(UiGetControlDC(ctx, window), dc);
    UiReleaseControlDC(ctx, window, dc);
    // A DC that had been given up would no longer return this pixel's colour.
    EXPECT_EQ(GetPixel(dc, 46, 30), kPaper) << "the shared DC is not released";
    // Cleared so that the next request has to get a DC for the window itself.
    ctx->work->frame.paintDC = nullptr;

    HDC own = UiGetControlDC(ctx, window);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, dc);
    RECT clip{};
    GetClipBox(own, &clip);
    // The window spans 10 to 60 and 10 to 40, so its own DC covers 50 by 30 pixels starting at 0,
    // in client coordinates.
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 50);
    EXPECT_EQ(clip.bottom, 30);
    UiReleaseControlDC(ctx, window, own);

    SIZE average{};
    TEXTMETRICW metrics{};
    SelectObject(dc, font);
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    // With no text given, the function answers the size of an average character of the font
    // selected in the DC.
    ASSERT_TRUE(UiMeasureText(dc, nullptr, &average));
    EXPECT_EQ(average.cx, metrics.tmAveCharWidth);
    EXPECT_EQ(average.cy, metrics.tmHeight);
}

using KindsActivateTest = KindsTest;

TEST_F(KindsActivateTest, TheNextShownValueIsTakenAndTheListWraps) {
    if (!ValueWalkBuilt()) GTEST_SKIP() << "the node value walk is not joined to this build";
    // No window is needed: stepping works on the bound setting alone.
    ControlEntry entry = Entry(2, 3300, nullptr);
    BindPrintSize(entry);
    using namespace Resource;
    // Hidden values are passed over: with 2 copies the step from "same" skips A4 and takes A3.
    // With 6 copies only A3 is shown, so stepping from it goes round and finds A3 again. A value
    // outside the list, such as A5, gives no step and the answer 0.
    struct Case {
        ULONG_PTR copies;
        DWORD current;
        int answer;
        DWORD next;
    } cases[] = {
        {1, IDS_PRINTSIZE_SAME, 1, IDS_PAPERSIZE_A4},
        {1, IDS_PAPERSIZE_A4, 1, IDS_PAPERSIZE_A3},
        {1, IDS_PAPERSIZE_A3, 1, IDS_PRINTSIZE_SAME},  // wraps to the first
        {2, IDS_PRINTSIZE_SAME, 1, IDS_PAPERSIZE_A3},  // A4 hidden
        {3, IDS_PAPERSIZE_A3, 1, IDS_PRINTSIZE_SAME},  // a disabled value is still stepped from
        {6, IDS_PAPERSIZE_A3, 1, IDS_PAPERSIZE_A3},    // the only shown value is written again
        {6, IDS_PRINTSIZE_SAME, 1, IDS_PAPERSIZE_A3},  // from a hidden current value
        {1, IDS_PAPERSIZE_A5, 0, IDS_PAPERSIZE_A5},    // not a value of the list
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, Item::dmCopies, c.copies);
        SetValue(entry, c.current);
        // Cleared after the set-up writes, so the mark shows whether the step itself wrote, even
        // when the value written is the same as before.
        ctx->work->dirty = 0;
        EXPECT_EQ(UiActivateNextValue(ctx, &page, &entry, WM_LBUTTONUP, 0, 0), c.answer) << c.current;
        EXPECT_EQ(Value(entry), static_cast<LONG>(c.next)) << c.copies << " " << c.current;
        EXPECT_EQ(ctx->work->dirty != 0, c.answer == 1) << "the value is written when one is found";
    }
    // An entry without a setting has no values to step through and must answer 0.
    ControlEntry unbound = Entry(2, 3300, nullptr);
    EXPECT_EQ(UiActivateNextValue(ctx, &page, &unbound, WM_LBUTTONUP, 0, 0), 0);
}

using KindsLockTest = KindsTest;

TEST_F(KindsLockTest, AClickOrTheSpaceKeyExplainsTheLockOrTheDisabledChoice) {
    HWND control = MakeControl(u"COMBOBOX", 2023, CBS_DROPDOWNLIST, {10, 10, 150, 120});
    HWND lock = MakeControl(u"STATIC", 0, 0, {160, 10, 176, 26});
    // The entry describes the combo; the lock picture is a second window that only points to it
    // through its user data.
    ControlEntry entry = Entry(43, 2023, control);
    // Two different messages, so the box's text shows which of the reasons was chosen.
    entry.infoMessageId = Resource::IDS_PAPERSIZE_A4;
    entry.lockMessageId = static_cast<SHORT>(Resource::IDS_PAPERSIZE_A3);
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    HCURSOR pressed = LoadCursorW(nullptr, IDC_SIZEALL);
    ctx->work->frame.handCursor = hand;
    ctx->work->frame.pressedHandCursor = pressed;
    // The static's own procedure and the entry are put in place before the new procedure, because
    // that one may get messages as soon as it is set.
    g_uiLockStaticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(lock, GWLP_WNDPROC));
    SetWindowLongPtrW(lock, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&entry));
    SetWindowLongPtrW(lock, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UiLockPictureProc));
    ShowWindow(pageWindow, SW_SHOWNA);

    PlatClearShownMessageBoxes();
    // One answer for each of the three boxes expected: two clicks and the space key.
    PlatScriptMessageBoxAnswers({IDOK, IDOK, IDOK});
    // No lock flag is set yet, so this click explains the disabled choice.
    PlatClick(lock, {8, 8});
    entry.auxFlags = 0x1;  // locked by its lock setting
    PlatClick(lock, {8, 8});
    // Keys go to the window that has the focus, so the picture must have it before they are
    // pressed.
    SetFocus(lock);
    PlatPressKey(VK_RETURN);  // only the space key explains
    PlatPressKey(VK_SPACE);

    const std::vector<PlatShownMessageBox> boxes = PlatShownMessageBoxes();
    // Exactly three: the return key in between must not have shown a box.
    ASSERT_EQ(boxes.size(), 3u);
    const std::u16string printer = ctx->work->printerName;
    const std::u16string texts[] = {Text(Resource::IDS_PAPERSIZE_A4), Text(Resource::IDS_PAPERSIZE_A3),
                                    Text(Resource::IDS_PAPERSIZE_A3)};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, texts[i]) << i;
        EXPECT_EQ(boxes[i].caption, printer) << i;
        EXPECT_EQ(boxes[i].style, static_cast<UINT>(MB_ICONINFORMATION)) << i;
        // The box belongs to the control being explained, not to the little picture that was
        // clicked.
        EXPECT_EQ(boxes[i].owner, control) << i;
    }
    // Guards the comparisons above, which would prove nothing if the texts were empty or alike.
    EXPECT_FALSE(texts[0].empty());
    EXPECT_NE(texts[0], texts[1]);

    // Over the picture the pointer is the hand, and the cursor it replaced is kept.
    EXPECT_EQ(SendMessageW(lock, WM_NCPAINT, 1, 0), 0);
    RECT r{};
    GetWindowRect(lock, &r);
    // The pointer is set to nothing first, so the cursor the picture replaces, and then keeps, is
    // known to be null.
    SetCursor(nullptr);
    // A hit test carries screen coordinates, hence the window rectangle. The picture takes the
    // mouse capture here, so that it also hears of moves outside itself.
    EXPECT_EQ(SendMessageW(lock, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), HTCLIENT);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(GetCapture(), lock);
    EXPECT_EQ(ctx->work->frame.savedCursor, nullptr);
    // Mouse moves carry client coordinates: (3, 3) lies within the 16 by 16 picture, while 200 in
    // the next move is far to its right.
    EXPECT_EQ(SendMessageW(lock, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)), 1);
    SendMessageW(lock, WM_MOUSEMOVE, 0, MAKELPARAM(200, 3));
    EXPECT_EQ(GetCapture(), nullptr) << "leaving the picture releases the mouse";
    // The procedure is a global, so it is cleared for the tests that follow.
    g_uiLockStaticProc = nullptr;
}

}  // namespace
}  // namespace kinds_test
