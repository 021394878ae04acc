// The edit control: text and selection as a person and a program change them, the limits
// and styles that refuse input, undo, the clipboard, lines of a multiline control, caret
// positions from the font's extents, notifications in their order, and painting.
#include "controls_fixture.h"

#include <platform/kernel.h>

namespace {

using namespace usertest;

// The helpers go through window messages and the clipboard functions, so the tests see the control
// as any program would. MakeEdit passes no id and leaves Make to pick its default; the focus test
// reads that edit's notifications under 100, which is why further edits on the same parent are
// given 101 and up.
class EditTest : public ControlTest {
protected:
    // A failed creation is reported with EXPECT_NE because gtest's ASSERT macros return void and
    // cannot stand in a function that returns a handle; the test then runs on with a null window.
    HWND MakeEdit(DWORD style, const char16_t* text = u"", RECT r = {10, 10, 160, 34}) {
        HWND e = Make(u"Edit", style, text, r);
        EXPECT_NE(e, nullptr);
        return e;
    }
    // Reads both ends through the pointer form of EM_GETSEL, which gives 32-bit positions where
    // the packed return value has 16 bits for each. The pair is ordered start, end, so it does not
    // tell at which end the caret stands.
    static std::pair<DWORD, DWORD> Sel(HWND e) {
        DWORD a = 0, b = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // Leaves the clipboard closed, as the control's own WM_PASTE has to open it. A failed ASSERT
    // here returns from this helper and not from the calling test.
    static void SetClipboardText(const char16_t* text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // CF_UNICODETEXT is zero-terminated, so the terminator is counted and copied: "x9" takes 3
        // characters, 6 bytes.
        const size_t n = std::char_traits<char16_t>::length(text) + 1;
        // SetClipboardData wants a movable block, hence the lock to get a pointer for the copy and
        // the unlock before the handle is passed on.
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n * sizeof(WCHAR));
        std::memcpy(GlobalLock(mem), text, n * sizeof(WCHAR));
        GlobalUnlock(mem);
        // On success the system owns the block, so it is not freed here.
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
        CloseClipboard();
    }
    // Failures come back as marker strings, so that a comparison in a test prints which step went
    // wrong.
    static std::u16string ClipboardText() {
        if (!OpenClipboard(nullptr)) return u"<closed>";
        HANDLE mem = GetClipboardData(CF_UNICODETEXT);
        // The copy is made while the block is locked and the clipboard open; the handle stays the
        // clipboard's and must not be freed.
        std::u16string out = mem ? std::u16string(static_cast<const char16_t*>(GlobalLock(mem))) : u"<none>";
        if (mem) GlobalUnlock(mem);
        CloseClipboard();
        return out;
    }
};

TEST_F(EditTest, TypingReplacesTheSelectionAndNotifiesUpdateBeforeChange) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"hello world");
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 0, 5);
    // Setting the focus notifies too, so the log is emptied after it and before the typing.
    Log().clear();
    PlatTypeText(u"Bye");
    EXPECT_EQ(TextOf(e), u"Bye world");
    // "B" replaces the selected "hello", then "y" and "e" go in at the caret, which ends at 3 with
    // nothing selected.
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{3}, DWORD{3}));
    // Three characters typed give three pairs; the replaced selection adds no pair of its own.
    const std::vector<WORD> perChar{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(Codes(), perChar);
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));

    // Backspace removes the character before the caret; Delete the one after it.
    PlatPressKey(VK_BACK);
    // Backspace has made "By world" with the caret at 2, so Delete takes the space at index 2.
    PlatPressKey(VK_DELETE);
    EXPECT_EQ(TextOf(e), u"Byworld");
}

TEST_F(EditTest, ProgrammaticChangesNotifyAsDocumented) {
    HWND single = MakeEdit(ES_AUTOHSCROLL, u"abc");
    Log().clear();
    // An end of -1 stands for the end of the text, so this selects 0 to 3. The selection also
    // gives the later check something to lose: WM_SETTEXT has to bring it back to 0, 0.
    SendMessageW(single, EM_SETSEL, 0, -1);
    EXPECT_TRUE(Codes().empty()) << "EM_SETSEL notifies nothing";
    SetWindowTextW(single, u"xyz");
    EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0)) << "text set by a program is not a modification";
    EXPECT_EQ(Sel(single), std::make_pair(DWORD{0}, DWORD{0}));
    EXPECT_EQ(GetWindowTextLengthW(single), 3);
    // Both edits are made without an id of their own, so the first goes away before the second
    // starts to notify under the same one.
    DestroyWindow(single);

    HWND multi = MakeEdit(ES_MULTILINE, u"abc");
    Log().clear();
    SetWindowTextW(multi, u"one\r\ntwo");
    EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE})) << "a multiline edit sends no EN_CHANGE for WM_SETTEXT";
    Log().clear();
    // WM_SETTEXT left the caret at 0, so the "!" lands in front of the text. Unlike WM_SETTEXT,
    // this message sends EN_CHANGE from a multiline edit as well.
    SendMessageW(multi, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!"));
    EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(TextOf(multi), u"!one\r\ntwo");
}

TEST_F(EditTest, SetSelectionFormsAndClamping) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"abcdefgh");
    struct Case {
        // The types are those of the message parameters: start is unsigned, so the deselecting -1
        // needs a cast in the table, while end takes -1 as it is.
        WPARAM start;
        LPARAM end;
        DWORD a, b;
    };
    const Case cases[] = {
        {0, -1, 0, 8},                               // everything
        {2, 5, 2, 5},
        {5, 2, 2, 5},                                // reversed: the same range
        {3, 100, 3, 8},                              // clamped to the text
        {static_cast<WPARAM>(-1), 0, 5, 5},          // deselects; the caret stays where it was
    };
    for (const Case& c : cases) {
        // Starting each round from the same selection keeps the cases independent and gives the
        // deselecting case its answer: the caret is at 5, so 5, 5 is left.
        SendMessageW(e, EM_SETSEL, 2, 5);  // the caret at 5
        SendMessageW(e, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(Sel(e), std::make_pair(c.a, c.b)) << c.start << "," << c.end;
    }
    SendMessageW(e, EM_SETSEL, 1, 3);
    // Without pointers the positions come back packed, start in the low word and end in the high
    // one: 0x00030001 here.
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), MAKELONG(1, 3));
}

TEST_F(EditTest, KeysMoveTheCaretAndShiftSelects) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"abcdef");
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 3, 3);
    PlatPressKey(VK_HOME);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{0}));
    // Shift stays down until PlatKeyUp, so both Right presses extend from the anchor at 0. It is
    // released before typing and before the plain Left further on, which would otherwise extend
    // the selection instead of collapsing it.
    PlatKeyDown(VK_SHIFT);
    PlatPressKey(VK_RIGHT);
    PlatPressKey(VK_RIGHT);
    PlatKeyUp(VK_SHIFT);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{2}));
    // The "X" replaces the selected "ab" and leaves the caret at 1, the anchor from which
    // Shift+End then selects to the end of the five characters.
    PlatTypeText(u"X");
    EXPECT_EQ(TextOf(e), u"Xcdef");
    PlatKeyDown(VK_SHIFT);
    PlatPressKey(VK_END);
    PlatKeyUp(VK_SHIFT);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{1}, DWORD{5}));
    PlatPressKey(VK_LEFT);  // collapses to the selection's start
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{1}, DWORD{1}));
}

TEST_F(EditTest, TextLimitCutsWhatAPersonEntersButNotWhatAProgramSets) {
    HWND e = MakeEdit(ES_AUTOHSCROLL);
    // The limit of a new single-line edit before any EM_SETLIMITTEXT, 0x7FFF characters.
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessageW(e, EM_SETLIMITTEXT, 5, 0);
    SetFocus(e);
    Log().clear();
    PlatTypeText(u"abcdefg");
    EXPECT_EQ(TextOf(e), u"abcde");
    const auto codes = Codes();
    // Seven characters are typed against a limit of five: "f" and "g" are refused with one
    // EN_MAXTEXT apiece, and the five accepted ones send EN_CHANGE.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
    SendMessageW(e, EM_SETSEL, 0, -1);
    // EM_REPLACESEL counts as entered text although a program sends it. The selected five
    // characters make room first, then the first five of the seven fit.
    SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"1234567"));
    EXPECT_EQ(TextOf(e), u"12345");
    // WM_SETTEXT ignores the limit: 16 characters go in where 5 are allowed.
    SetWindowTextW(e, u"longer than five");
    EXPECT_EQ(TextOf(e), u"longer than five");

    // Zero asks for the largest limit, which differs by kind: 0x7FFFFFFE for a single line and
    // 0xFFFFFFFF for multiline.
    SendMessageW(e, EM_SETLIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    HWND m = MakeEdit(ES_MULTILINE);
    SendMessageW(m, EM_SETLIMITTEXT, 0, 0);
    // The cast keeps the low 32 bits, so the comparison does not depend on the width or sign of
    // LRESULT.
    EXPECT_EQ(static_cast<DWORD>(SendMessageW(m, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheWidth) {
    // The edit is 40 pixels wide and lacks ES_AUTOHSCROLL, so its text cannot scroll and has to
    // fit.
    HWND e = MakeEdit(0, u"", RECT{10, 10, 50, 34});
    SetFocus(e);
    Log().clear();
    PlatTypeText(u"mmmmmmmmmmmmmmmmmmmm");
    const int kept = GetWindowTextLengthW(e);
    // The exact count depends on the default font, so the test asks just that some of the 20
    // characters were kept and some refused.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20);
    const auto codes = Codes();
    // A refusal for lack of width is told with the same code as one by the text limit.
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    RECT fr{};
    SendMessageW(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    // EM_POSFROMCHAR packs x into the low word. The index is that of the last kept character,
    // since the position after it has no character to ask about.
    EXPECT_LE(LOWORD(SendMessageW(e, EM_POSFROMCHAR, static_cast<WPARAM>(kept - 1), 0)), fr.right);
}

TEST_F(EditTest, StylesThatRefuseOrChangeTypedCharacters) {
    HWND number = MakeEdit(ES_NUMBER | ES_AUTOHSCROLL, u"", RECT{10, 10, 160, 34});
    SetFocus(number);
    // "1" and "2" pass and "a" is refused, which accounts for the single beep.
    PlatTypeText(u"1a2");
    EXPECT_EQ(TextOf(number), u"12");
    EXPECT_EQ(PlatBeeps().size(), 1u) << "a refused character beeps";
    SetClipboardText(u"x9");
    // The caret stands after "12", so the pasted "x9" is appended; ES_NUMBER looks at typed
    // characters and lets the letter through here.
    SendMessageW(number, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(number), u"12x9") << "pasting is not filtered";

    HWND upper = Make(u"Edit", ES_UPPERCASE | ES_AUTOHSCROLL, u"", RECT{10, 40, 160, 64}, 101);
    SetFocus(upper);
    // Letters already in the wanted case stay as they are, so the mixed input shows both the
    // converted and the untouched kind.
    PlatTypeText(u"abC");
    EXPECT_EQ(TextOf(upper), u"ABC");
    HWND lower = Make(u"Edit", ES_LOWERCASE | ES_AUTOHSCROLL, u"", RECT{10, 70, 160, 94}, 102);
    SetFocus(lower);
    PlatTypeText(u"AbC");
    EXPECT_EQ(TextOf(lower), u"abc");

    HWND ro = Make(u"Edit", ES_READONLY | ES_AUTOHSCROLL, u"fixed", RECT{10, 100, 160, 124}, 103);
    SetFocus(ro);
    // Typing and Backspace are both tried, since a read-only edit has to refuse deletion as well
    // as insertion.
    PlatTypeText(u"z");
    PlatPressKey(VK_BACK);
    EXPECT_EQ(TextOf(ro), u"fixed");
    SendMessageW(ro, EM_SETSEL, 0, -1);
    SendMessageW(ro, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"program"));
    EXPECT_EQ(TextOf(ro), u"program") << "EM_REPLACESEL writes into a read-only edit";
    // The message also changes the window style, so ES_READONLY must be gone when the style is
    // read back.
    SendMessageW(ro, EM_SETREADONLY, FALSE, 0);
    EXPECT_FALSE(GetWindowLongPtrW(ro, GWL_STYLE) & ES_READONLY);
    // EM_REPLACESEL left the caret behind "program", so the "s" goes to the end.
    PlatTypeText(u"s");
    EXPECT_EQ(TextOf(ro), u"programs");
}

TEST_F(EditTest, PasswordHidesTextFromPaintAndClipboard) {
    HWND e = MakeEdit(ES_PASSWORD | ES_AUTOHSCROLL, u"secret");
    // ES_PASSWORD alone, with no character set by the program, shows an asterisk.
    EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
    // The mask covers what is painted and copied; a program still reads the real text.
    EXPECT_EQ(TextOf(e), u"secret");
    // A known text is put there first, so that a copy or cut that got through would show as a
    // change.
    SetClipboardText(u"before");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_COPY, 0, 0);
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardText(), u"before");
    EXPECT_EQ(TextOf(e), u"secret");
    // Caret positions follow the shown characters: all the same width.
    const int x1 = LOWORD(SendMessageW(e, EM_POSFROMCHAR, 1, 0)) - LOWORD(SendMessageW(e, EM_POSFROMCHAR, 0, 0));
    // The two distances are those of "s" and "r", which would be likely to differ in a
    // proportional font if the real letters were measured.
    const int x2 = LOWORD(SendMessageW(e, EM_POSFROMCHAR, 4, 0)) - LOWORD(SendMessageW(e, EM_POSFROMCHAR, 3, 0));
    EXPECT_EQ(x1, x2);
    // Character 0 takes the mask away and the style bit with it. The selection made earlier still
    // spans the text, so the copy that follows needs no new EM_SETSEL.
    SendMessageW(e, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongPtrW(e, GWL_STYLE) & ES_PASSWORD);
    SendMessageW(e, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), u"secret");
}

TEST_F(EditTest, UndoIsOneStepThatUndoesItself) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"base");
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
    SetFocus(e);
    // Puts the caret behind "base", so that the typed run is appended.
    SendMessageW(e, EM_SETSEL, 4, 4);
    PlatTypeText(u"abc");
    EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageW(e, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(e), u"base") << "a run of typing is one step";
    // An undo is itself the step that the next undo takes back, so a second one works as a redo.
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), u"baseabc");
    SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
    // Typing first gives the buffer something to lose; otherwise the check after WM_SETTEXT would
    // hold of an already empty one.
    PlatTypeText(u"d");
    SetWindowTextW(e, u"new");
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0)) << "WM_SETTEXT empties the undo buffer";
    SendMessageW(e, EM_SETSEL, 0, -1);
    // FALSE in wParam makes a replacement that cannot be undone, so "x" leaves nothing to undo.
    // With TRUE below, replacing "x" by "y" is recorded and the undo brings "x" back.
    SendMessageW(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"x"));
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"y"));
    SendMessageW(e, WM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), u"x");
}

TEST_F(EditTest, ClipboardCutCopyPasteClear) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"one two");
    // Positions 0 to 4 cover "one " with its space, which is why the pasted text ends in a blank.
    SendMessageW(e, EM_SETSEL, 0, 4);
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(e), u"two");
    EXPECT_EQ(ClipboardText(), u"one ");
    SendMessageW(e, EM_SETSEL, 3, 3);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"twoone ");
    SendMessageW(e, EM_SETSEL, 0, 3);
    SendMessageW(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(e), u"one ");
    EXPECT_EQ(ClipboardText(), u"one ") << "WM_CLEAR leaves the clipboard";
    // The same clipboard text is pasted twice: the single-line edit stops before the break and
    // keeps 5 characters, the multiline edit takes the lot.
    SetClipboardText(u"first\r\nsecond");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"first") << "a single-line edit pastes up to the line break";
    HWND m = Make(u"Edit", ES_MULTILINE | ES_AUTOHSCROLL, u"", RECT{10, 40, 160, 100}, 101);
    SendMessageW(m, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(m), u"first\r\nsecond");
    // The clipboard is the process's: one opener at a time, closed calls fail.
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    // The text is still on the clipboard, but without an open one there is no handle to it.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
}

TEST_F(EditTest, MultilineLines) {
    // The breaks count as two characters each, so "one" starts at 0, "two" at 5 and "three" at 10.
    HWND e = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, u"one\r\ntwo\r\nthree", RECT{10, 10, 200, 120});
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
    struct Case {
        int line, index;
    };
    for (const Case c : {Case{0, 0}, Case{1, 5}, Case{2, 10}, Case{3, -1}})
        EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, static_cast<WPARAM>(c.line), 0), c.index) << c.line;
    // EM_LINELENGTH takes a character index, not a line number: 6 lies in "two" and 10 in "three".
    // The break is not counted.
    EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 6, 0), 3);
    EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 10, 0), 5);
    EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 11, 0), 2);
    WCHAR buf[8] = {};
    // EM_GETLINE reads its capacity from the first character of the buffer and then writes over
    // it. It adds no terminator, so the result is taken by its length.
    buf[0] = 3;  // room for three characters
    EXPECT_EQ(SendMessageW(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::u16string(buf, 3), u"thr");
    SendMessageW(e, EM_SETSEL, 1, 7);  // "ne\r\ntw": unselected on those lines are "o" and "o"
    // With -1 the message counts the characters outside the selection on the lines it touches: the
    // "o" before it and the "o" after it make 2.
    EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2);
    // Enter types a line break; Down keeps the column.
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 3, 3);
    // The break goes in at 3 and leaves an empty second line: the lines now start at 0, 5, 7 and
    // 12.
    PlatPressKey(VK_RETURN);
    EXPECT_EQ(TextOf(e), u"one\r\n\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 4);
    SendMessageW(e, EM_SETSEL, 0, 0);
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{5}, DWORD{5})) << "onto the empty line";
    PlatPressKey(VK_DOWN);
    // Down went from 5 to 7, the start of "two"; End moves to 10, behind its last letter.
    PlatPressKey(VK_END);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{10}, DWORD{10}));
    PlatKeyDown(VK_SHIFT);
    // The caret is in column 3, but the line above is empty, so it lands on 5. The anchor stays at
    // 10.
    PlatPressKey(VK_UP);
    PlatKeyUp(VK_SHIFT);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{5}, DWORD{10}));
}

TEST_F(EditTest, MultilineLinesStopAtTheHeightUnlessAutoVScroll) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    // The line height is measured with the very font the edits get below. Deleting the DC frees
    // the font from it, so that DeleteObject can succeed at the end.
    GetTextMetricsW(dc, &tm);
    DeleteDC(dc);
    // Two and a half lines high: the half line is no room for a third one. A line height of 14
    // would give 28 + 7 = 35.
    const RECT twoLines{10, 10, 160, 10 + 2 * tm.tmHeight + tm.tmHeight / 2};
    HWND fixed = MakeEdit(ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL, u"", twoLines);
    SendMessageW(fixed, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetFocus(fixed);
    Log().clear();
    // Each \r is typed as Enter. The first opens line two; the other two are refused for lack of
    // height, but "c" and "d" still go in behind "b".
    PlatTypeText(u"a\rb\rc\rd");
    EXPECT_EQ(SendMessageW(fixed, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(TextOf(fixed), u"a\r\nbcd");
    const auto codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());

    // The same height with ES_AUTOVSCROLL added: all three breaks are taken and the text scrolls
    // instead.
    HWND grows = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL, u"",
                      RECT{10, 100, 160, 100 + twoLines.bottom - twoLines.top}, 101);
    SendMessageW(grows, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetFocus(grows);
    PlatTypeText(u"a\rb\rc\rd");
    EXPECT_EQ(SendMessageW(grows, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(grows, EM_GETFIRSTVISIBLELINE, 0, 0), 2) << "scrolled to keep the caret in view";
    EXPECT_EQ(HIWORD(SendMessageW(grows, EM_POSFROMCHAR, 9, 0)), tm.tmHeight) << "the last line is the second shown";
    // The edits were given the font by WM_SETFONT, which does not pass ownership, so they are
    // destroyed before it is deleted.
    DestroyWindow(fixed);
    DestroyWindow(grows);
    DeleteObject(font);
}

TEST_F(EditTest, MultilineWithoutAutoScrollWrapsWords) {
    HWND e = MakeEdit(ES_MULTILINE, u"alpha beta gamma delta epsilon zeta", RECT{10, 10, 90, 200});
    // Where the lines break depends on the default font, so the count is not fixed; the loop
    // checks what must hold at any break.
    const LRESULT lines = SendMessageW(e, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 1);
    // Every wrapped line starts a word and fits the formatting rectangle.
    RECT fr{};
    SendMessageW(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    std::u16string text = TextOf(e);
    for (LRESULT li = 1; li < lines; ++li) {
        const LRESULT start = SendMessageW(e, EM_LINEINDEX, static_cast<WPARAM>(li), 0);
        // An assertion, since a start of 0 or -1 would make the index below it fall outside the
        // text.
        ASSERT_GT(start, 0);
        EXPECT_EQ(text[static_cast<size_t>(start) - 1], u' ');
        const LRESULT len = SendMessageW(e, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
        // Compares the left edge of the line's last character; the one after it already belongs to
        // the next line or to none.
        if (len > 1) EXPECT_LE(LOWORD(SendMessageW(e, EM_POSFROMCHAR, static_cast<WPARAM>(start + len - 1), 0)), fr.right);
    }
}

TEST_F(EditTest, CaretPositionsFollowTheFontAndMargins) {
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"Wil", RECT{10, 10, 200, 40});
    SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE w{}, wi{};
    // The same font in a memory DC gives the expected widths. "Wi" is measured as one string, as
    // the control's position for index 2 should agree with the extent of the text before it.
    GetTextExtentPoint32W(dc, u"W", 1, &w);
    GetTextExtentPoint32W(dc, u"Wi", 2, &wi);
    DeleteDC(dc);
    EXPECT_EQ(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 0, 0)), 0);
    EXPECT_EQ(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 1, 0)), w.cx);
    EXPECT_EQ(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 2, 0)), wi.cx);
    EXPECT_EQ(SendMessageW(e, EM_POSFROMCHAR, 3, 0), -1) << "past the last character";
    // The left margin travels in the low word and the right one in the high word, both in pixels.
    SendMessageW(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 7));
    EXPECT_EQ(SendMessageW(e, EM_GETMARGINS, 0, 0), MAKELONG(5, 7));
    RECT fr{};
    SendMessageW(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    RECT client{};
    GetClientRect(e, &client);
    EXPECT_EQ(fr.left, 5);
    EXPECT_EQ(fr.right, client.right - 7);
    // The left margin shifts the characters: "i" was at the width of "W" and is now 5 further
    // right.
    EXPECT_EQ(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 1, 0)), 5 + w.cx);
    // A round trip: the position given for a character is handed back and has to name the same
    // index, which comes in the low word.
    for (WPARAM i = 0; i < 3; ++i) {
        const LRESULT pos = SendMessageW(e, EM_POSFROMCHAR, i, 0);
        EXPECT_EQ(LOWORD(SendMessageW(e, EM_CHARFROMPOS, 0, pos)), i);
    }
    // A click puts the caret at the nearest boundary.
    PlatClick(e, POINT{5 + w.cx + 1, 5});
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{1}, DWORD{1}));
    DestroyWindow(e);
    DeleteObject(font);
}

TEST_F(EditTest, FocusNotificationsAndDialogCodes) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"x");
    HWND other = Make(u"Edit", ES_AUTOHSCROLL, u"y", RECT{10, 40, 160, 64}, 101);
    // Creation is over by now, so what follows comes from the two focus changes alone.
    Log().clear();
    SetFocus(e);
    SetFocus(other);
    EXPECT_EQ(Codes(100), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
    EXPECT_EQ(Codes(101), (std::vector<WORD>{EN_SETFOCUS}));
    const LRESULT code = SendMessageW(e, WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS), DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS);
    // A single-line edit leaves Enter to the dialog, which uses it for the default button.
    EXPECT_FALSE(code & DLGC_WANTALLKEYS);
    MSG enter{other, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    HWND multi = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN, u"", RECT{10, 70, 160, 120}, 102);
    // For the dialog-code query wParam is the key and lParam the message being handled. With
    // ES_WANTRETURN the multiline edit claims Enter, so that it makes a line instead of closing
    // the dialog.
    EXPECT_TRUE(SendMessageW(multi, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
}

TEST_F(EditTest, DialogSelectsAllTextWhenTabbingIn) {
    TemplateBuilder t(DS_SETFONT | WS_POPUP | WS_VISIBLE, 200, 100, u"dlg");
    t.Control(TemplateBuilder::kEdit, 10, WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 100, 12, u"first");
    t.Control(TemplateBuilder::kEdit, 11, WS_TABSTOP | ES_AUTOHSCROLL, 5, 25, 100, 12, u"second");
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    HWND second = GetDlgItem(dlg, 11);
    // A caret in the middle beforehand shows that the full selection found later comes from the
    // dialog's move and was not there already.
    SendMessageW(second, EM_SETSEL, 2, 2);
    SetFocus(GetDlgItem(dlg, 10));
    // Zero in both parameters means the next control with WS_TABSTOP, as the Tab key would choose
    // it. The dialog then selects 0 to 6, the length of "second".
    SendMessageW(dlg, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(Sel(second), std::make_pair(DWORD{0}, DWORD{6}));
    DestroyWindow(dlg);
}

TEST_F(EditTest, PaintAsksTheParentForColoursAndShowsTheSelection) {
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"MMMM", RECT{10, 10, 160, 40});
    // The selection is highlighted just while the edit has the focus, so this has to come before
    // painting.
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 0, 2);
    Log().clear();
    InvalidateRect(e, nullptr, TRUE);
    // Paints at once instead of waiting for a message loop, so the log and the pixels are ready to
    // be read.
    UpdateWindow(e);
    EXPECT_EQ(MessagesOf(parent_, {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}), (std::vector<UINT>{WM_CTLCOLOREDIT}));
    // The left edge of the second "M", which lies inside the selection 0 to 2.
    const LRESULT mid = SendMessageW(e, EM_POSFROMCHAR, 1, 0);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Left of the selection's end the background is the highlight; past the text, the window.
    int highlighted = 0;
    for (int y = 0; y < 12; ++y)
        if (Pixel(e, LOWORD(mid), y) == highlight) ++highlighted;
    // Some rows of the column may be covered by the glyph, so the rows with the highlight colour
    // are counted and more than four are enough.
    EXPECT_GT(highlighted, 4);
    EXPECT_EQ(Pixel(e, 140, 5), window);
    // Focus gone: the selection is not shown.
    SetFocus(parent_);
    // No InvalidateRect here: the edit has to mark itself for repainting when it loses the focus,
    // or the old highlight would still be found.
    UpdateWindow(e);
    int still = 0;
    for (int y = 0; y < 12; ++y)
        if (Pixel(e, LOWORD(mid), y) == highlight) ++still;
    EXPECT_EQ(still, 0);

    SendMessageW(e, EM_SETREADONLY, TRUE, 0);
    Log().clear();
    InvalidateRect(e, nullptr, TRUE);
    UpdateWindow(e);
    // A read-only edit asks for its colours with the message for static controls, so a parent that
    // handles WM_CTLCOLOREDIT alone does not colour it.
    EXPECT_EQ(MessagesOf(parent_, {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}), (std::vector<UINT>{WM_CTLCOLORSTATIC}));
}

}  // namespace
