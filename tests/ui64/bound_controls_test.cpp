// The module controls that the reference models bind, and the chapter dialog a model offering
// chapters binds (the reference models with the chapter entries added): the cover dialogs'
// trays and media, the option dialog's tray list, the restriction dialog, the colour-profile
// choice and the preset deletion, each driven on the copier as a person would in the real
// sheets (typing, list choices, clicks, answers to the message boxes) and checked by what the
// person sees and by the settings that result.
#include <platform/commctrl.h>

#include <string>
#include <vector>

#include "chapter_rows.h"
#include "entry/ui_messages.h"
#include "module_fixture.h"
#include "modules/chapter_pages.h"
#include "modules/cover_module.h"
#include "root_files.h"
#include "setup/preset_lists.h"
#include "store/chapters.h"
#include "store/module_data.h"
#include "test_printers.h"

namespace {

using Row = ChapterRow;

// The copier installed as `qsvl printer add` installs it: the product's driver name and the
// model INIs beside the model file in the driver directory.
class BoundControlsTest : public ModuleTest {
protected:
    // A compiled model is kept beside its file: both installations use the same text.
    std::string ModelText() const override { return ReferenceModelWithChapters(Model()); }
    // ModuleTest::SetUp leaves a printer handle and a context behind. This set-up discards both
    // and builds a second installation under the product's driver name, so its steps have to run
    // after the base call.
    void SetUp() override {
        ModuleTest::SetUp();
        // Both INIs must be in the driver directory before the chapter sizes are read further
        // down. QXDRV2.ini is written in the version with the chapter entries added, QXINST.INI
        // with its reference text.
        for (const char* ini : {"QXDRV2.ini", "QXINST.INI"})
            ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + U16(ini),
                                      std::string(ini) == "QXDRV2.ini" ? ReferenceModelIniWithChapters()
                                                                       : ReferenceModelText(ini)));
        // The context was made on the printer handle, so it is released first and the handle
        // closed after it.
        UiReleaseContextMode(ctx_, 0);
        ClosePrinter(printer_);
        // A failing ASSERT below returns from SetUp at once, and ctx_ must not still point to the
        // released context then.
        ctx_ = nullptr;
        TestPrinter printer;
        printer.name = kProductPrinter;
        printer.driverName = ProductDriver();
        printer.dataFile = u"C:\\Models\\" + U16(Model());
        // The handle from the installation is closed straight away. The tests work on printer_,
        // which is opened by name the way a program opens an installed printer.
        HANDLE h = InstallPrinterWithModel(printer, ModelText());
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
        printer_ = Open(kProductPrinter);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        // The installation writes the chapter list's sizes that the model data INI declares for
        // the driver into the printer's section, where the drivers read them.
        const std::u16string driverIni = std::u16string(kDriverDirectory) + u"QXDRV2.ini";
        // The section read is the one named after ProductDriver(), the section written is the one
        // named after the printer. A missing key reads as the empty default and stops the set-up
        // here, instead of showing up later as a list of the wrong size.
        for (const char16_t* key : {u"wdmChapterMax", u"wdmChapterTrayMax"}) {
            WCHAR value[32] = {};
            GetPrivateProfileStringW(ProductDriver().c_str(), key, u"", value, 32, driverIni.c_str());
            ASSERT_NE(value[0], 0) << U8(key);
            ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), key, value, CfgGetIniPath(ctx_)));
        }
        // The context is older than the two keys just written, so the counts are loaded after the
        // writes and the tables set up after that. Moving this above the loop would load the
        // counts without the model's sizes.
        StoLoadListCounts(ctx_);
        UiInitTables(ctx_);
    }

    // The driver name the model data INI gives the model.
    virtual std::u16string ProductDriver() const { return u"QSVL C4525"; }

    // The raw code held for a setting, where the fixture's Value compares with resource ids. With
    // tray 1 chosen, Stored gives 1 and Value gives IDS_SOURCE_TRAY1, so the two are not
    // interchangeable in an expectation.
    LONG Stored(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    // Walks the list from index 0 until StoGetChapterEntry returns null, so the size of the result
    // is the number of filled entries, not the list's capacity. The order is the stored order,
    // which the tests compare too.
    std::vector<Row> Entries() {
        std::vector<Row> out;
        for (LONG i = 0; const ChapterEntry* e = StoGetChapterEntry(ctx_, i); ++i)
            out.push_back({e->page, e->tray, e->kind, e->print, RangeText(*e)});
        return out;
    }
    // The expected text of a message box. It is loaded with the context through
    // UiLoadDecoratedString, not through String, and is compared whole with what ShownTexts
    // recorded.
    std::u16string Message(UINT id) {
        WCHAR text[kMessageTextChars] = {};
        UiLoadDecoratedString(ctx_, id, text, kMessageTextChars);
        return text;
    }
    // The row of a list or combo whose text a person reads.
    static int RowOf(HWND listOrCombo, const std::u16string& text) {
        // With two rows of the same text the first one is returned; -1 means that no row has it.
        const std::vector<std::u16string> items = Items(listOrCombo);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) return static_cast<int>(i);
        return -1;
    }
    // A failing ASSERT in here leaves this helper but not the test that called it. The test runs
    // on with the choice not made, so the first failure reported is the one to read.
    static void Choose(HWND dialog, WORD control, const std::u16string& text) {
        HWND window = GetDlgItem(dialog, control);
        const int row = RowOf(window, text);
        ASSERT_GE(row, 0) << U8(text);
        ASSERT_TRUE(PlatChooseListItem(window, row)) << U8(text);
    }
    // A person clicks into the field, empties it and types.
    static void Type(HWND dialog, WORD control, std::u16string_view text) {
        // The click gives the field the focus, which the key and text calls need because they name
        // no window. EM_SETSEL from 0 to -1 selects the whole text and Delete removes it, so text
        // left from an earlier step does not become the start of the new one.
        HWND edit = GetDlgItem(dialog, control);
        PlatClickWindow(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        PlatPressKey(VK_DELETE);
        PlatTypeText(text);
    }
    static void Click(HWND dialog, WORD control) { PlatClickWindow(GetDlgItem(dialog, control)); }

    static constexpr const char16_t* kProductPrinter = u"Bound Copier";
};

// ---- The chapter dialog ---------------------------------------------------------------------

class BoundChapterTest : public BoundControlsTest {
protected:
    // Google Test's ASSERT macros cannot be used in a function that returns a value. A failed
    // opening is therefore recorded here, and the tests check the returned handle again before
    // they use it.
    HWND OpenChapter() {
        HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_CHAPTER);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static HWND List(HWND dialog) { return GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER); }
    // The stored tray value of a tray the combo names.
    LONG TrayValue(DWORD valueId) {
        // Turns a resource id into the code that the wdmChapterTray setting stores for it, since
        // the entries and the used-tray settings hold codes and not resource ids.
        return static_cast<LONG>(CfgEncodeItemValue(ctx_, CfgFindItem(ctx_, Item::wdmChapterTray), valueId));
    }
};

// The order of the choices matters as well as their texts, because an entry stores a choice by
// number. The next test picks 906, the first kind, and finds kind 0; it picks 13535, the fourth,
// and finds 3; print side 909, the second, is stored as 1.
TEST_F(BoundChapterTest, TheDialogOffersTheModelsKindsTraysAndPrintSides) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Items(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_KIND)),
              (std::vector<std::u16string>{String(906), String(907), String(908), String(13535)}));
    EXPECT_EQ(Items(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_PRINT)),
              (std::vector<std::u16string>{String(915), String(909), String(910)}));
    // Tray 3 is the paper bank's, which is not installed.
    EXPECT_EQ(Items(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_TRAY)),
              (std::vector<std::u16string>{String(Resource::IDS_SOURCE_TRAY1), String(Resource::IDS_SOURCE_TRAY2),
                                           String(Resource::IDS_SOURCE_MULTI)}));
    EXPECT_FALSE(Items(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_MEDIATYPE)).empty());
    // One row for each entry the copier's list holds; nothing to delete yet.
    EXPECT_EQ(Items(List(dialog)).size(), 50u);
    // This is the size that the set-up copied from the model data INI into the printer's section,
    // so it also shows that the copied value reached the context.
    EXPECT_EQ(Stored(Item::wdmChapterTrayMax), 3);
    EXPECT_FALSE(Enabled(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL)));
}

// The kind decides how a range is stored. With 906, "5-3" becomes one entry per page in rising
// order, 3, 4 and 5, although it was typed backwards. With 13535, "8-12" stays one entry that has
// page 8 and carries the range as text.
TEST_F(BoundChapterTest, TypedPagesAreAddedWithTheChosenKindTrayAndPrintSide) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, Control::QXD_IDC_CHAPTER_CHOICE_KIND, String(906));
    Choose(dialog, Control::QXD_IDC_CHAPTER_CHOICE_TRAY, String(Resource::IDS_SOURCE_TRAY2));
    Choose(dialog, Control::QXD_IDC_CHAPTER_CHOICE_PRINT, String(909));
    Type(dialog, Control::QXD_IDC_CHAPTER_PAGE, u"5-3");
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
    EXPECT_TRUE(ShownTexts().empty());
    const LONG tray2 = TrayValue(Resource::IDS_SOURCE_TRAY2);
    EXPECT_EQ(Entries(), (std::vector<Row>{{3, SHORT(tray2), 0, 1, u""}, {4, SHORT(tray2), 0, 1, u""},
                                           {5, SHORT(tray2), 0, 1, u""}}));
    // Rows count from 0, so row 2 is page 5, the third of the entries 3, 4 and 5.
    EXPECT_EQ(SendMessageW(List(dialog), LB_GETCURSEL, 0, 0), 2) << "the last entry added is selected";
    EXPECT_TRUE(Enabled(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL)));

    // A range of pages as one entry, beside the others in page order.
    Choose(dialog, Control::QXD_IDC_CHAPTER_CHOICE_KIND, String(13535));
    Type(dialog, Control::QXD_IDC_CHAPTER_PAGE, u"8-12");
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
    EXPECT_TRUE(ShownTexts().empty());
    ASSERT_EQ(Entries().size(), 4u);
    // The tray and the print side were not chosen again for this entry. It has tray 2 and print
    // side 1 because the dialog keeps those choices after an addition.
    EXPECT_EQ(Entries()[3], (Row{8, SHORT(tray2), 3, 1, u"8-12"}));
    // The setting counts entries, not pages: three single pages and one range make 4, although
    // they cover eight pages.
    EXPECT_EQ(Stored(Item::wdmChapterNum), 4);
}

TEST_F(BoundChapterTest, RefusedTextsSayWhyAndLeaveTheListAsItWas) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    // Two accepted pages come first, so that "the list as it was" is a list with something in it
    // that a refused text could damage.
    Type(dialog, Control::QXD_IDC_CHAPTER_PAGE, u"2,6");
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
    const std::vector<Row> before = Entries();
    ASSERT_EQ(before.size(), 2u);
    struct Case {
        std::u16string text;
        UINT message;
    };
    // The texts fail in different ways: a letter among the digits, nothing between two commas, a
    // page number that is too high, and sixty pages for a list of 50 rows. The second and third
    // share one message.
    const std::vector<Case> cases = {
        {u"1a", kUiMsgBadPageChar}, {u"1,,2", kUiMsgBadPageText}, {u"30001", kUiMsgBadPageText},
        {u"1-60", kUiMsgTooManyPages}};
    for (const Case& c : cases) {
        // The record of shown boxes keeps growing, so it is emptied for each case; the comparison
        // below then expects exactly one message.
        PlatClearShownMessageBoxes();
        Type(dialog, Control::QXD_IDC_CHAPTER_PAGE, c.text);
        Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
        EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Message(c.message)}) << U8(c.text);
        EXPECT_EQ(Entries(), before) << U8(c.text);
        // The click on the Add button moved the focus away from the field. After the refusal it
        // has to be back there, so that the person can correct the text.
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_PAGE)) << U8(c.text);
    }
}

TEST_F(BoundChapterTest, DeleteButtonsAskFirstAndRemoveTheSelectedOrAllEntries) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, Control::QXD_IDC_CHAPTER_PAGE, u"2,4,6");
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
    ASSERT_EQ(Entries().size(), 3u);

    // The middle row chosen; Cancel keeps it, OK deletes it.
    ASSERT_TRUE(PlatChooseListItem(List(dialog), 1));
    // The answer is scripted before the click because the box opens and is answered while the
    // click is being handled.
    PlatScriptMessageBoxAnswers({IDCANCEL});
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL);
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Message(kUiMsgConfirmDelete)});
    EXPECT_EQ(Entries().size(), 3u);
    PlatScriptMessageBoxAnswers({IDOK});
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL);
    std::vector<SHORT> pages;
    // Pages 2 and 6 remain, which shows that row 1, page 4, was removed and not the first or the
    // last entry.
    for (const Row& r : Entries()) pages.push_back(r.page);
    EXPECT_EQ(pages, (std::vector<SHORT>{2, 6}));

    // An empty row chosen: nothing to delete, the button is greyed.
    ASSERT_TRUE(PlatChooseListItem(List(dialog), 5));
    EXPECT_FALSE(Enabled(GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL)));

    // The two single deletions have left their boxes in the record, so it is cleared before the
    // text of the delete-all question is checked.
    PlatClearShownMessageBoxes();
    PlatScriptMessageBoxAnswers({IDOK});
    Click(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELLALL);
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Message(kUiMsgConfirmDeleteAll)});
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Stored(Item::wdmChapterNum), 0);
}

// Each step is a function that gets the dialog's window, and the last one clicks OK to end the
// dialog. The used-tray settings are read only after that, since this test is about what OK
// stores.
TEST_F(BoundChapterTest, OkOfTheDialogListsTheTraysTheChaptersUse) {
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_CHAPTER, {
        [&](HWND d) { Choose(d, Control::QXD_IDC_CHAPTER_CHOICE_TRAY, String(Resource::IDS_SOURCE_MULTI)); },
        [&](HWND d) { Type(d, Control::QXD_IDC_CHAPTER_PAGE, u"3"); },
        [&](HWND d) { Click(d, Control::QXD_IDC_CHAPTER_BUTTON_ADD); },
        [&](HWND d) { Choose(d, Control::QXD_IDC_CHAPTER_CHOICE_TRAY, String(Resource::IDS_SOURCE_TRAY1)); },
        [&](HWND d) { Type(d, Control::QXD_IDC_CHAPTER_PAGE, u"9"); },
        [&](HWND d) { Click(d, Control::QXD_IDC_CHAPTER_BUTTON_ADD); },
        [&](HWND d) { Click(d, IDOK); },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Entries().size(), 2u);
    // Two chapters on two different trays give a count of 2. The slots follow the chapters and not
    // the order of the combo: page 3 feeds from the multi tray, so that tray comes first, although
    // the combo lists tray 1 above it.
    EXPECT_EQ(Stored(Item::wdmChapterTrayNum), 2);
    EXPECT_EQ(Stored(Item::wdmChapterUseTray1), TrayValue(Resource::IDS_SOURCE_MULTI));
    EXPECT_EQ(Stored(Item::wdmChapterUseTray2), TrayValue(Resource::IDS_SOURCE_TRAY1));
}

}  // namespace

namespace {

// ---- The cover dialogs and the chapter switch --------------------------------------------------

using BoundCoverTest = BoundControlsTest;

// The cover and sheet dialogs, each with its tray and paper-type boxes and their settings. The
// chapter dialog's tray is a chapter's, chosen per chapter: a fresh printer shows none there.
struct SheetDialog {
    // The page and the two controls are dialog resource ids, while the two settings are item ids
    // for Value and Stored. A row that pairs a control with another dialog's setting makes the
    // tests check the wrong value.
    WORD page;
    WORD trayControl;
    WORD traySetting;
    WORD mediaControl;
    WORD mediaSetting;
};
// The cover test and the fresh-printer tests both loop over this table, so a row added here is
// checked by each of them. The fresh-printer check leaves out the tray of the chapter row.
const SheetDialog kSheetDialogs[] = {
    {Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_CHOICE_TRAY, Item::zdmCoverInputTray,
     Control::QXD_IDC_COVER_CHOICE_MEDIATYPE, Item::zdmCoverMediaType},
    {Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_CHOICE_TRAY, Item::zdmMPInputTray,
     Control::QXD_IDC_MARK_CHOICE_MEDIATYPE, Item::zdmMPInputMediaType},
    {Page::QXD_IDD_DIALOG_BACKCOVER, Control::QXD_IDC_BACKCOVER_CHOICE_TRAY, Item::zdmBackCoverInputTray,
     Control::QXD_IDC_BACKCOVER_CHOICE_MEDIATYPE, Item::zdmBackCoverMediaType},
    {Page::QXD_IDD_DIALOG_REVERSECOVER, Control::QXD_IDC_REVERSECOVER_CHOICE_TRAY, Item::zdmReverseCoverInputTray,
     Control::QXD_IDC_REVERSECOVER_CHOICE_MEDIATYPE, Item::zdmReverseCoverMediaType},
    {Page::QXD_IDD_DIALOG_CHAPTER, Control::QXD_IDC_CHAPTER_CHOICE_TRAY, Item::wdmChapterTray,
     Control::QXD_IDC_CHAPTER_CHOICE_MEDIATYPE, Item::zdmChapterMediaType},
};

// The multi tray is the last of the three and so differs from the tray a fresh cover dialog shows.
// A choice that was not stored would therefore be noticed both in the setting and when the dialog
// opens again.
TEST_F(BoundCoverTest, EachSheetsTrayAndMediaChoicesAreTheModelsAndSetTheirSettings) {
    const std::vector<std::u16string> trays = {String(Resource::IDS_SOURCE_TRAY1), String(Resource::IDS_SOURCE_TRAY2),
                                               String(Resource::IDS_SOURCE_MULTI)};
    for (const SheetDialog& c : kSheetDialogs) {
        HWND dialog = OpenPage(c.page);
        ASSERT_NE(dialog, nullptr) << c.page;
        EXPECT_EQ(Items(GetDlgItem(dialog, c.trayControl)), trays) << c.page;
        Choose(dialog, c.trayControl, String(Resource::IDS_SOURCE_MULTI));
        EXPECT_EQ(Value(c.traySetting), Resource::IDS_SOURCE_MULTI) << c.page;
        Choose(dialog, c.mediaControl, String(Resource::IDS_MEDIATYPE_THICK));
        EXPECT_EQ(Value(c.mediaSetting), Resource::IDS_MEDIATYPE_THICK) << c.page;
        // The first window is destroyed before the second opens, so the selection found there can
        // come only from the stored setting and not from the old combo.
        DestroyWindow(dialog);
        // Opened again, the sheet shows what was chosen.
        dialog = OpenPage(c.page);
        ASSERT_NE(dialog, nullptr) << c.page;
        HWND tray = GetDlgItem(dialog, c.trayControl);
        EXPECT_EQ(SendMessageW(tray, CB_GETCURSEL, 0, 0), RowOf(tray, String(Resource::IDS_SOURCE_MULTI))) << c.page;
        DestroyWindow(dialog);
    }
}

// On a fresh printer every cover and slip-sheet dialog shows a tray and a paper type, the
// first tray and plain paper, which a job names TRAY1 and PLAIN; no box starts empty.
class FreshSheetDialogsTest : public BoundControlsTest {
protected:
    // The check is kept apart from the tests so that the same expectations run on two models: the
    // derived fixture changes the model and its own test calls this method again.
    void ExpectTrayOneAndPlainPaper();
};

void FreshSheetDialogsTest::ExpectTrayOneAndPlainPaper() {
    // CB_GETCURSEL returns -1 when nothing is selected. The lambda then gives an empty text, so an
    // empty box fails the comparison with the expected name instead of indexing outside the list.
    auto shown = [](HWND combo) {
        const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const std::vector<std::u16string> items = Items(combo);
        return row >= 0 && static_cast<size_t>(row) < items.size() ? items[static_cast<size_t>(row)] : u"";
    };
    for (const SheetDialog& c : kSheetDialogs) {
        SCOPED_TRACE(c.page);
        const bool ownTray = c.page != Page::QXD_IDD_DIALOG_CHAPTER;
        // The stored codes a job names: tray 1 and plain paper.
        if (ownTray) EXPECT_EQ(Stored(c.traySetting), 1);
        // The stored codes are read before the dialog opens, so the values are those of the fresh
        // printer and not something that opening the dialog wrote.
        EXPECT_EQ(Stored(c.mediaSetting), 1);
        HWND dialog = OpenPage(c.page);
        ASSERT_NE(dialog, nullptr);
        if (ownTray) EXPECT_EQ(shown(GetDlgItem(dialog, c.trayControl)), String(Resource::IDS_SOURCE_TRAY1));
        EXPECT_EQ(shown(GetDlgItem(dialog, c.mediaControl)), String(Resource::IDS_MEDIATYPE_NORMAL));
        DestroyWindow(dialog);
    }
}

TEST_F(FreshSheetDialogsTest, OnTheCopierEachShowsTrayOneAndPlainPaper) { ExpectTrayOneAndPlainPaper(); }

class FreshMonochromeSheetDialogsTest : public FreshSheetDialogsTest {
protected:
    // The two overrides belong together. Model() picks the model text that is installed, and
    // ProductDriver() names the section of QXDRV2.ini from which the set-up reads the chapter
    // sizes; if that section lacks them, the set-up fails.
    const char* Model() const override { return "QSVLM4020.PPD"; }
    std::u16string ProductDriver() const override { return u"QSVL M4020"; }
};

TEST_F(FreshMonochromeSheetDialogsTest, OnTheMonochromePrinterEachShowsTrayOneAndPlainPaper) {
    ExpectTrayOneAndPlainPaper();
}

// The warning depends on the main tray and the chapter's tray together. The one chapter feeds from
// tray 1, so a main tray of tray 1 warns, while tray 3 and automatic selection do not.
TEST_F(BoundCoverTest, TheChapterSwitchIsStoredAndWarnsWhenAChapterFeedsFromTheMainTray) {
    // A chapter on tray 1.
    HWND chapters = OpenPage(Page::QXD_IDD_DIALOG_CHAPTER);
    ASSERT_NE(chapters, nullptr);
    Choose(chapters, Control::QXD_IDC_CHAPTER_CHOICE_TRAY, String(Resource::IDS_SOURCE_TRAY1));
    Type(chapters, Control::QXD_IDC_CHAPTER_PAGE, u"4");
    Click(chapters, Control::QXD_IDC_CHAPTER_BUTTON_ADD);
    ASSERT_EQ(Stored(Item::wdmChapterNum), 1);
    DestroyWindow(chapters);

    struct Case {
        DWORD source;
        bool warned;
    };
    const Case cases[] = {{Resource::IDS_SOURCE_TRAY1, true}, {Resource::IDS_SOURCE_TRAY3, false},
                          {Resource::IDS_SOURCE_AUTO, false}};
    for (const Case& c : cases) {
        SetValue(Item::dmDefaultSource, static_cast<LONG>(c.source));
        // The click of the previous case left the switch at 1. It is put back to 0 so that the box
        // opens unticked and the next click turns it on again.
        SetValue(Item::zdmFuncSelectChapter, 0);
        HWND host = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                    nullptr, nullptr);
        HWND page = OpenPage(Page::QXD_IDD_CVRMARK, host);
        ASSERT_NE(page, nullptr);
        HWND box = GetDlgItem(page, Control::QXD_IDC_CVRMARK_CHOICE_CHAPTER);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        // Cleared after the page is open, so that only boxes raised by the click itself are
        // counted.
        PlatClearShownMessageBoxes();
        PlatClickWindow(box);
        PlatPumpMessages();
        // The value is 1 in the warned case too: the warning informs the person and does not take
        // the choice back.
        EXPECT_EQ(Value(Item::zdmFuncSelectChapter), 1) << c.source;
        EXPECT_EQ(ShownTexts(), c.warned ? std::vector<std::u16string>{Message(kUiMsgChapterOnMainTray)}
                                         : std::vector<std::u16string>{})
            << "main tray " << c.source;
        // DestroyWindow also destroys a window's children, so the page opened inside the host
        // needs no call of its own.
        DestroyWindow(host);
    }
}

}  // namespace

namespace {

// ---- The restriction dialog -----------------------------------------------------------------

using BoundRestrictionTest = BoundControlsTest;

// Each box is clicked twice, from ticked to unticked and back, and the setting and the tick are
// compared after each click. A box that changes its picture but not its setting, or the reverse,
// fails on the first click.
TEST_F(BoundRestrictionTest, EveryLockBoxShowsAndSwitchesItsLock) {
    struct Case {
        WORD control;
        WORD setting;
    };
    const Case cases[] = {
        {Control::QXD_IDC_LIMITATION_CHOICE_SOURCETRAY, Item::zdmLock000InfoBitTray},
        {Control::QXD_IDC_LIMITATION_CHOICE_PRINT_TYPE, Item::zdmLock000InfoBitPrintType},
        {Control::QXD_IDC_LIMITATION_CHOICE_MEDIATYPE, Item::zdmLock000InfoBitMedia},
        {Control::QXD_IDC_LIMITATION_CHOICE_RESOLUTION, Item::zdmLock000InfoBitResolution},
        {Control::QXD_IDC_LIMITATION_CHOICE_NUP, Item::zdmLock000InfoBitNupKind},
        {Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY, Item::zdmLock000InfoBitNupKindAll},
        {Control::QXD_IDC_LIMITATION_CHOICE_DUPLEX, Item::zdmLock000InfoBitDuplex},
        {Control::QXD_IDC_LIMITATION_CHOICE_COLOR, Item::zdmLock001InfoBitColor},
        {Control::QXD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT, Item::zdmLock000InfoBitDefault},
    };
    for (const Case& c : cases) {
        // A lock already on is shown ticked when the dialog opens.
        SetValue(c.setting, 1);
        HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
        ASSERT_NE(dialog, nullptr);
        HWND box = GetDlgItem(dialog, c.control);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << c.control;
        PlatClickWindow(box);
        PlatPumpMessages();
        EXPECT_EQ(Value(c.setting), 0) << c.control;
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED) << c.control;
        PlatClickWindow(box);
        PlatPumpMessages();
        EXPECT_EQ(Value(c.setting), 1) << c.control;
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << c.control;
        DestroyWindow(dialog);
        // The second click left the lock on, so it is switched off by hand and the next case does
        // not start with this lock still set.
        SetValue(c.setting, 0);
    }
}

TEST_F(BoundRestrictionTest, TheAllKindsBoxNamesEveryKindTheModelOffers) {
    // The current kind is copied as a raw code, without decoding, into the setting for the locked
    // kind. The field should then name exactly this kind as long as the all-kinds lock is off.
    CfgSetItemValue(ctx_, Item::wdmLock003Info, CfgGetItemValue(ctx_, Item::zdmNUPPOSTKind));
    SetValue(Item::zdmLock000InfoBitNupKindAll, 0);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(dialog, nullptr);
    HWND nup = GetDlgItem(dialog, Control::QXD_IDC_LIMITATION_EDIT_NUP);
    const std::u16string single = Text(nup);
    // The decoded value of the setting is itself a string id, so the expected name is looked up
    // from it directly.
    EXPECT_EQ(single, String(static_cast<UINT>(CfgGetItemDecoded(ctx_, Item::zdmNUPPOSTKind))));
    PlatClickWindow(GetDlgItem(dialog, Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY));
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::zdmLock000InfoBitNupKindAll), 1);
    // A line break in the field means at least two kinds are listed. The check after it makes sure
    // that the kind shown alone before is still among them.
    EXPECT_NE(Text(nup).find(u"\r\n"), std::u16string::npos) << "one line per kind: " << U8(Text(nup));
    EXPECT_NE(Text(nup).find(single), std::u16string::npos);
}

}  // namespace

namespace {

// ---- The preset maintenance dialog ----------------------------------------------------------

class BoundPresetTest : public BoundControlsTest {
protected:
    // A list of presets with these names, each with a settings file of the current settings.
    void MakeList(const std::vector<std::u16string>& names) {
        // For the first name, the section gets PresetList0 with the path of p0.vst and
        // PresetList0Name with the name. The numbers start at 0 and have no gaps, which Names
        // relies on.
        const std::u16string ini = CfgGetIniPath(ctx_);
        const std::u16string section = CfgGetPrinterName(ctx_);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::u16string key = u"PresetList" + U16(std::to_string(i));
            const std::u16string file = u"C:\\_qsvl\\p" + U16(std::to_string(i)) + u".vst";
            ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), file.c_str(), ini.c_str()));
            ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), (key + u"Name").c_str(), names[i].c_str(), ini.c_str()));
            // The call gets the key and not the path, so the path has to be in the section before
            // the file is saved.
            ASSERT_TRUE(UiSavePresetFileByKey(ctx_, key.c_str()));
        }
        const std::u16string count = U16(std::to_string(names.size()));
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"Count", count.c_str(), ini.c_str()));
    }
    // Reads the INI and not the dialog, so it shows what was really stored. It asks for the
    // numbers from 0 up to Count - 1; a number without an entry would appear as an empty name, and
    // a missing Count gives an empty list.
    std::vector<std::u16string> Names() {
        const std::u16string ini = CfgGetIniPath(ctx_);
        const std::u16string section = CfgGetPrinterName(ctx_);
        std::vector<std::u16string> out;
        const UINT count = GetPrivateProfileIntW(section.c_str(), u"Count", 0, ini.c_str());
        for (UINT i = 0; i < count; ++i) {
            WCHAR text[100] = {};
            const std::u16string key = u"PresetList" + U16(std::to_string(i)) + u"Name";
            GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", text, 100, ini.c_str());
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(BoundPresetTest, DeletingAPresetAsksFirstAndRemovesOnlyAnAcceptedOne) {
    MakeList({u"Standard", u"Draft", u"Booklet"});
    HWND dialog = OpenPage(Page::QXD_IDD_MAINTENANCE);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    EXPECT_EQ(Items(list).size(), 3u) << "one row per preset";
    // Row 1 is "Draft", the middle one of three, so removing the wrong neighbour would be visible
    // in the names that remain.
    ASSERT_TRUE(PlatChooseListItem(list, 1));
    PlatPumpMessages();
    HWND remove = GetDlgItem(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE);
    ASSERT_TRUE(Enabled(remove));

    PlatScriptMessageBoxAnswers({IDCANCEL});
    PlatClickWindow(remove);
    PlatPumpMessages();
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{String(10016)});
    // After Cancel the names and their order are unchanged.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Draft", u"Booklet"}));

    PlatScriptMessageBoxAnswers({IDOK});
    PlatClickWindow(remove);
    PlatPumpMessages();
    // Names reads numbers 0 and 1 here. "Booklet" was stored under number 2, so finding it as the
    // second name shows that the deletion moved it down and lowered Count, and did not just blank
    // the entry of "Draft".
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Booklet"}));
    EXPECT_EQ(Items(list).size(), 2u);
}

}  // namespace

namespace {

// ---- The monochrome printer ---------------------------------------------------------------------

class BoundPrinterTest : public BoundControlsTest {
protected:
    // Selects the monochrome model for the whole set-up, again together with the driver name whose
    // section holds its chapter sizes.
    const char* Model() const override { return "QSVLM4020.PPD"; }
    std::u16string ProductDriver() const override { return u"QSVL M4020"; }
};

// Its option dialog lists its trays, tray 2 once its feed unit is installed; its chapter dialog
// offers the same trays and holds the list size its model data gives.
TEST_F(BoundPrinterTest, TrayChoicesFollowTheSecondTraysUnit) {
    for (const bool unit : {false, true}) {
        SetValue(Item::zdmSourceOptionTypeBank, unit ? 1 : 0);
        std::vector<std::u16string> trays = {String(Resource::IDS_SOURCE_TRAY1), String(Resource::IDS_SOURCE_MULTI)};
        // Tray 2 belongs between tray 1 and the multi tray. It is inserted at position 1 because
        // the comparisons below check the order too.
        if (unit) trays.insert(trays.begin() + 1, String(Resource::IDS_SOURCE_TRAY2));

        HWND options = OpenPage(Page::QXD_IDD_DIALOG_OPTION);
        ASSERT_NE(options, nullptr);
        HWND list = GetDlgItem(options, Control::QXD_IDC_OPTION_CHOICE_SOURCE);
        std::vector<std::u16string> rows;
        // The option dialog's list is a list view, so its rows are read with list-view messages.
        // LVM_GETITEMW copies the text into the buffer given in pszText, which is why each row
        // gets a fresh, zeroed one.
        for (LRESULT i = 0, n = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); i < n; ++i) {
            WCHAR text[64] = {};
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            rows.push_back(text);
        }
        EXPECT_EQ(rows, trays) << "unit " << unit;
        // The dialog is closed before the unit is switched on, so each round builds its lists from
        // the setting of that round.
        DestroyWindow(options);

        HWND chapters = OpenPage(Page::QXD_IDD_DIALOG_CHAPTER);
        ASSERT_NE(chapters, nullptr);
        EXPECT_EQ(Items(GetDlgItem(chapters, Control::QXD_IDC_CHAPTER_CHOICE_TRAY)), trays) << "unit " << unit;
        DestroyWindow(chapters);
    }
    // The sizes come from this model's own section: 50 entries as on the copier, but 2 for the
    // trays where the copier has 3. They stay the same whether the second tray's unit is installed
    // or not.
    EXPECT_EQ(Stored(Item::wdmChapterMax), 50);
    EXPECT_EQ(Stored(Item::wdmChapterTrayMax), 2);
}

}  // namespace
