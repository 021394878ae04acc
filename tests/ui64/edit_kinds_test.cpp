// Text, password and numeric edits: the decimal parser, limits, typing, trimming, multi-line
// texts, numbers with decimals and units, lengths in display units and the custom-size pull
// back, driven through the edits' windows as a person types.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "custom_fixture.h"
#include "settings/language.h"
#include "settings/units.h"

namespace {

class EditKindsTest : public CustomPageTest {
protected:
    void ClearMark(WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        ASSERT_NE(d, nullptr);
        d->stateWord &= ~3u;
    }
    std::u16string Stored(WORD id) {
        WCHAR buffer[1100] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), buffer);
        return buffer;
    }
    static LRESULT Limit(HWND edit) { return SendMessageW(edit, EM_GETLIMITTEXT, 0, 0); }
    // The page's text edit of the document name (17 bytes, a node of 31 characters).
    ControlEntry* DocumentEdit(DWORD style = 0) {
        OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
        ControlEntry* e = Bind(Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, u"EDIT", ES_AUTOHSCROLL | style, RECT{10, 10, 200, 60}, Item::zdmDocumentName);
        UiInitEdit(ctx, page, e);
        return e;
    }
};

TEST_F(EditKindsTest, ParseDecimalReadsSignDecimalsAndRefusesOverflow) {
    struct Case {
        LONG scale;
        bool european;
        const char16_t* text;
        LONG value;
    };
    const Case cases[] = {
        {100, false, u"12.345", 1234},       {100, false, u"-1.5", -150},
        {100, false, u"letters only", 0},    {100, false, u"7", 700},
        {10, false, u"12.55", 125},          {0, false, u"12.9", 12},
        {1, false, u"  x-42", -42},          {100, false, u"1-2", 100},
        {1000, false, u"1.2", 1200},         {10, false, u"", 0},
        {10, false, u"-", 0},                {100, false, u"3,5", 300},
        {100, true, u"3,5", 350},            {100, true, u"3.5", 300},
        {15, false, u"2.75", 27},            {0, false, u"2147483647", 2147483647},
        {0, false, u"-2147483647", -2147483647},
        {0, false, u"2147483648", 0},        {100, false, u"21474837", 0},
        {100, false, u"21474836.47", 2147483647},
        {0, false, u"99999999999999999999999", 0},
        {10, false, u"12.5 mm", 125},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmLanguageID, c.european ? 4 : 1);
        ASSERT_EQ(CfgIsEuropeanLanguage(ctx), c.european ? TRUE : FALSE);
        EXPECT_EQ(UiParseDecimal(c.text, c.scale, ctx), c.value)
            << "scale " << c.scale << (c.european ? " comma " : " point ") << U8(c.text);
    }
    EXPECT_EQ(UiParseDecimal(nullptr, 10, ctx), 0);
}

TEST_F(EditKindsTest, TextLimitsFollowTheFieldAndTheModel) {
    OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    struct Case {
        WORD controlId;
        WORD item;
        bool keepNode;
        LRESULT limit;
    };
    const Case cases[] = {
        {Control::QXD_IDC_PRINTTYPE_EDIT_USERID, Item::zdmUserID, false, 8},          // 9 bytes of 8-bit text: 8 characters
        {Control::QXD_IDC_PRINTTYPE_EDIT_USERID, Item::zdmUserID, true, 8},           // the node's 8 characters
        {Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, Item::dmDeviceName, false, 31},      // 64 bytes of wide text: 31 characters
        {Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, Item::zdmDocumentName, true, 31},    // the node's 31, whatever the field
    };
    for (const Case& c : cases) {
        ControlEntry* e = Bind(c.controlId, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30}, c.item);
        ASSERT_NE(e, nullptr);
        if (!c.keepNode) e->node = nullptr;
        UiInitEdit(ctx, page, e);
        EXPECT_EQ(Limit(e->window), c.limit) << c.controlId << " item " << c.item;
        DestroyWindow(e->window);
        e->window = nullptr;
    }
}

TEST_F(EditKindsTest, TypingIntoANineByteItemKeepsEightLettersOrDigits) {
    OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ControlEntry* e = Bind(Control::QXD_IDC_PRINTTYPE_EDIT_USERID, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    ASSERT_NE(e->node, nullptr);
    UiInitEdit(ctx, page, e);
    SetFocus(e->window);
    PlatTypeText(u"ab-c!d efghijk");
    EXPECT_EQ(Text(e->window), u"abcdefgh") << "only letters and digits, at most 8";
    EXPECT_EQ(Stored(Item::zdmUserID), u"abcdefgh");
    // With a selection the typed character replaces it; the limit counts the rest.
    SendMessageW(e->window, EM_SETSEL, 2, 4);
    PlatTypeText(u"X");
    EXPECT_EQ(Text(e->window), u"abXefgh");
    PlatTypeText(u"YZ");
    EXPECT_EQ(Text(e->window), u"abXYefgh");
    EXPECT_EQ(Stored(Item::zdmUserID), u"abXYefgh");
}

// The edit's own procedure, counting the characters and pastes the filter lets through.
int g_charsPassed = 0;
int g_pastesPassed = 0;
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK CountingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) return ++g_charsPassed, 0;
    if (message == WM_PASTE) return ++g_pastesPassed, 0;
    return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

// A wide-text field is measured as the 8-bit text it becomes, against its size less one byte.
TEST_F(EditKindsTest, AWideTextFieldCountsTheBytesOfItsText) {
    OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ControlEntry* e = Bind(Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 60},
                           Item::zdmDocumentName);
    ASSERT_NE(e->node, nullptr);
    e->item = CfgFindItem(ctx, Item::dmDeviceName);   // 64 bytes of wide text
    ASSERT_NE(e->item, nullptr);
    g_editProc = e->savedWndProc;
    e->savedWndProc = &CountingEditProc;
    struct Case {
        size_t length;
        bool passes;
    };
    const Case cases[] = {{31, true}, {40, true}, {62, true}, {63, false}};
    for (const Case& c : cases) {
        SetWindowTextW(e->window, std::u16string(c.length, u'a').c_str());
        SendMessageW(e->window, EM_SETSEL, c.length, c.length);
        g_charsPassed = 0;
        g_pastesPassed = 0;
        SendMessageW(e->window, WM_CHAR, u'b', 0);
        SendMessageW(e->window, WM_PASTE, 0, 0);
        EXPECT_EQ(g_charsPassed, c.passes ? 1 : 0) << c.length;
        EXPECT_EQ(g_pastesPassed, c.passes ? 1 : 0) << c.length;
    }
}

TEST_F(EditKindsTest, ADoubleByteCharacterCountsTwoBytesOfTheField) {
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    ControlEntry* e = DocumentEdit();
    SetFocus(e->window);
    PlatTypeText(u"abcdefghijklmno");          // 15 bytes of 16
    PlatTypeText(u"\u3042");                   // two more do not fit
    EXPECT_EQ(Text(e->window), u"abcdefghijklmno");
    PlatPressKey(VK_BACK);
    PlatTypeText(u"\u3042");                   // 14 + 2
    EXPECT_EQ(Text(e->window), u"abcdefghijklmn\u3042");
    PlatTypeText(u"x");
    EXPECT_EQ(Text(e->window), u"abcdefghijklmn\u3042");
    EXPECT_EQ(Stored(Item::zdmDocumentName), u"abcdefghijklmn\u3042");
    // A paste into a full field is refused.
    SendMessageW(e->window, EM_SETSEL, 16, 16);
    EXPECT_EQ(SendMessageW(e->window, WM_PASTE, 0, 0), 0);
    EXPECT_EQ(Text(e->window), u"abcdefghijklmn\u3042");
    PlatSetAnsiCodePage(1252);
}

TEST_F(EditKindsTest, BlanksAroundTheTextGoWhenTheFocusLeavesUnlessKept) {
    for (bool keep : {false, true}) {
        ControlEntry* e = DocumentEdit();
        if (keep) e->optionFlags |= kCtrlFlagKeepBlanks;
        SetFocus(e->window);
        Replace(e->window, u"  word  ");
        EXPECT_EQ(Stored(Item::zdmDocumentName), u"  word  ");
        LeaveFocus();
        EXPECT_EQ(Stored(Item::zdmDocumentName), keep ? u"  word  " : u"word") << keep;
        EXPECT_EQ(Text(e->window), keep ? u"  word  " : u"word") << keep;
        DestroyWindow(dialog);
        dialog = nullptr;
        other = nullptr;
        e->window = nullptr;
        e->optionFlags &= ~kCtrlFlagKeepBlanks;
    }
}

TEST_F(EditKindsTest, MultiLineEditsShowAndStoreLineBreaksAsBackslashN) {
    ControlEntry* e = DocumentEdit(ES_MULTILINE);
    CfgSetItemString(ctx, e->item, u"first\\nsecond");
    UiShowEditText(ctx, page, e);
    EXPECT_EQ(Text(e->window), u"first\r\nsecond");
    Replace(e->window, u"one\r\ntwo");
    EXPECT_EQ(Stored(Item::zdmDocumentName), u"one\\ntwo");
    // A single-line edit shows the text as it is stored.
    ControlEntry* single = Bind(Control::QXD_IDC_PRINTTYPE_EDIT_USERID, u"EDIT", ES_AUTOHSCROLL, RECT{10, 80, 200, 100}, Item::zdmDocumentName);
    UiShowEditText(ctx, page, single);
    EXPECT_EQ(Text(single->window), u"one\\ntwo");
}

// The model's password mark hides an edit's text; neither the setting nor the control kind does.
TEST_F(EditKindsTest, ThePasswordMarkHidesTheText) {
    OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    struct Case {
        WORD controlId;
        WORD item;
        DWORD kind;
        bool hidden;
    };
    const Case cases[] = {
        {Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD, Item::zdmJOBPassword, 61, false},     // a password setting whose model omits the mark
        {Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, Item::zdmDocumentName, 62, false},    // the password kind without the mark
        {Control::QXD_IDC_PRINTTYPE_EDIT_USERID, Item::zdmUserID, 61, false},          // a plain text
        {Control::QXD_IDC_PRINTTYPE_EDIT_NAME, Item::zdmMergeFileName, 61, true},        // the mark
    };
    for (const Case& c : cases) {
        ControlEntry* e = Bind(c.controlId, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30}, c.item);
        e->controlKind = c.kind;
        CfgSetItemString(ctx, e->item, u"1234");
        UiInitEdit(ctx, page, e);
        UiShowEditText(ctx, page, e);
        EXPECT_EQ(SendMessageW(e->window, EM_GETPASSWORDCHAR, 0, 0), c.hidden ? u'*' : 0) << c.controlId;
        DestroyWindow(e->window);
        e->window = nullptr;
    }
}

TEST_F(EditKindsTest, NumbersShowTheirDecimalsAndUnitAndStoreTheScaledValue) {
    OpenPage(Page::QXD_IDD_EDIT);
    ControlEntry* e = Bind(Control::QXD_IDC_EDIT_EDIT_MARGIN, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    ASSERT_EQ(e->item->id, Item::zdmShiftMarginX);
    e->optionFlags = 0;
    UiInitNumericEdit(ctx, page, e);
    EXPECT_EQ(SendMessageW(e->window, EM_GETLIMITTEXT, 0, 0), 5 + 3) << "characters and the unit text";
    const ModelNode* node = e->node;
    e->node = nullptr;
    UiInitNumericEdit(ctx, page, e);
    EXPECT_EQ(SendMessageW(e->window, EM_GETLIMITTEXT, 0, 0), 6) << "without a range";
    e->node = node;
    SetValue(Item::zdmShiftMarginX, 125);
    UiShowNumericEdit(ctx, page, e);
    EXPECT_EQ(Text(e->window), u"12.5 mm");

    SetFocus(e->window);
    Replace(e->window, u"3");
    EXPECT_EQ(Value(Item::zdmShiftMarginX), 30);
    Replace(e->window, u"12.55");
    EXPECT_EQ(Value(Item::zdmShiftMarginX), 125) << "decimals beyond the scale are ignored";
    // A number beyond the model's range is stored as typed; the focus loss holds it at the
    // range's end and the box shows the number kept.
    Replace(e->window, u"45");
    EXPECT_EQ(Value(Item::zdmShiftMarginX), 450);
    LeaveFocus();
    EXPECT_EQ(Value(Item::zdmShiftMarginX), 300);
    EXPECT_EQ(Text(e->window), u"30.0 mm");
}

TEST_F(EditKindsTest, ANumberTypedBeyondAnEightBitFieldIsHeldNotWrapped) {
    OpenPage(Page::QXD_IDD_EDIT);
    ControlEntry* e = Bind(Control::QXD_IDC_EDIT_EDIT_MARGIN, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30}, Item::zdmNUPLine);
    e->node = MdlGetItemNode(Item::zdmScaleH, ctx);  // range 25 to 400
    ASSERT_NE(e->node, nullptr);
    e->optionFlags = 0;
    UiInitNumericEdit(ctx, page, e);
    SetValue(Item::zdmNUPLine, 100);
    SetFocus(e->window);
    Replace(e->window, u"");
    PlatTypeText(u"300");
    EXPECT_EQ(Value(Item::zdmNUPLine), 30);
    LeaveFocus();
    EXPECT_EQ(Value(Item::zdmNUPLine), 255);
    // Letters never reach a numeric edit.
    SetFocus(e->window);
    Replace(e->window, u"");
    PlatTypeText(u"4x-");
    EXPECT_EQ(Text(e->window), u"4");
}

TEST_F(EditKindsTest, InchLengthsShowHundredthsAndAnEqualTextStoresNothing) {
    SetValue(Item::zdmDspUnit, 1);
    ClearMark(Item::zdmDspUnit);
    ASSERT_FALSE(CfgIsMetricUnit(ctx));
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* e = Bind(Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    ASSERT_EQ(e->item->id, Item::wdmFreeSizeWidth);
    ASSERT_TRUE(e->optionFlags & kCtrlFlagLength);
    UiInitNumericEdit(ctx, page, e);
    SetValue(Item::wdmFreeSizeWidth, 10200);
    UiShowNumericEdit(ctx, page, e);
    EXPECT_EQ(Text(e->window), u"8.50");

    ClearMark(Item::wdmFreeSizeWidth);
    ctx->work->dirty = 0;
    SetFocus(e->window);
    Replace(e->window, u"8.5");
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 10200);
    EXPECT_EQ(ctx->work->dirty, 0u) << "nothing was written";
    Replace(e->window, u"8.6");
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 10320);
}

// A typed length is kept on the even 1/1200 in step at or below it, whether typed with a decimal
// point or, in a language that writes one, a decimal comma; digits past the unit's decimals are
// not read. The box shows the kept length as typed, and the job's tenths of a millimetre (the
// kept length times 254 / 1200) are cut down: 148,5 mm is kept as 7014 and printed as 1484.
TEST_F(EditKindsTest, TypedLengthsAreKeptOnTheStepBelowWithPointOrComma) {
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* e = Bind(Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    UiInitNumericEdit(ctx, page, e);
    struct Case {
        bool inch, european;
        const char16_t* typed;
        LONG master;
        const char16_t* shown;
    };
    const Case cases[] = {
        {false, false, u"148.5", 7014, u"148.5"}, {false, true, u"148,5", 7014, u"148,5"},
        {false, true, u"148,59", 7014, u"148,5"}, {false, false, u"210", 9920, u"210"},
        {false, true, u"210", 9920, u"210"},      {false, true, u"200,0", 9448, u"200,0"},
        {true, false, u"5.85", 7020, u"5.85"},    {true, true, u"5,85", 7020, u"5,85"},
        {true, true, u"8,505", 10200, u"8,50"},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmLanguageID, c.european ? 4 : 1);
        SetValue(Item::zdmDspUnit, c.inch ? 1 : 0);
        ClearMark(Item::zdmDspUnit);
        ASSERT_EQ(CfgIsMetricUnit(ctx), c.inch ? FALSE : TRUE);
        SetValue(Item::wdmFreeSizeWidth, 9000);
        UiShowNumericEdit(ctx, page, e);
        SetFocus(e->window);
        Replace(e->window, c.typed);
        EXPECT_EQ(Value(Item::wdmFreeSizeWidth), c.master) << U8(c.typed);
        UiShowNumericEdit(ctx, page, e);
        EXPECT_EQ(U8(Text(e->window)).rfind(U8(c.shown), 0), 0u) << U8(c.typed) << " shows " << U8(Text(e->window));
    }
}

TEST_F(EditKindsTest, CustomSizeWidthsArePulledBackIntoRangeWhenTheFocusLeaves) {
    ASSERT_TRUE(CfgIsMetricUnit(ctx));
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* e = Bind(Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    UiInitNumericEdit(ctx, page, e);
    LONG low = INT_MIN, high = INT_MAX;
    CfgGetControlRange(ctx, e, &low, &high);
    ASSERT_GT(low, 10);
    ASSERT_LT(high, 99990);
    struct Case {
        const char16_t* typed;
        LONG display;
    };
    const Case cases[] = {{u"9999", high}, {u"1", low}};
    for (const Case& c : cases) {
        SetValue(Item::wdmFreeSizeWidth, 9921);
        PlatClearShownMessageBoxes();
        SetFocus(e->window);
        Replace(e->window, c.typed);
        LeaveFocus();
        EXPECT_EQ(Value(Item::wdmFreeSizeWidth), CfgDisplayToMasterUnits(ctx, 0, c.display)) << U8(c.typed);
        EXPECT_EQ(CfgFindItem(ctx, Item::wdmFreeSizeWidth)->stateWord & 3u, 1u);
        // Pulled back without a word, and the box shows the width kept, not the one typed.
        EXPECT_TRUE(PlatShownMessageBoxes().empty()) << U8(c.typed);
        const std::string number = std::to_string(c.display / 10) + "." + std::to_string(c.display % 10);
        EXPECT_EQ(U8(Text(e->window)).rfind(number, 0), 0u) << U8(c.typed) << " shows " << U8(Text(e->window));
    }
}

}  // namespace
