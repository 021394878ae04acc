// The lists and value texts of the sheets as a person meets them on the reference printers:
// the preset lists of a new printer and after a preset is saved, the paper and output sizes the
// Edit page names, the mailbox bins the Tray names page offers, the paper type of each tray on
// the Options page and the toner-save level of the Print quality page. The sheets are opened
// through the common property-sheet entry as the print subsystem opens them; the steps a person
// takes run through the scripts of `qsvl ui --script`.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "setup/preset_lists.h"
#include "table_ids.h"
#include "sheet_fixture.h"
#include "sheet_show.h"

namespace {

constexpr char kCopier[] = "QSVLC4525.PPD";
constexpr char kMono[] = "QSVLM4020.PPD";


std::u16string TextOf(HWND w) {
    WCHAR text[1025] = {};
    GetWindowTextW(w, text, 1025);
    return text;
}

class SheetListsTest : public SheetTest {
protected:
    // What the preset lists of the document pages hold: for each list, its row texts (the
    // Preset page's icon list keeps each preset's list key, the combos its name).
    std::map<WORD, std::vector<std::u16string>> PresetLists(const char* model) {
        struct Where {
            int page;
            WORD control;
            bool list;
        };
        const Where lists[] = {
            {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST, true},
            {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME, false},
            {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_PRESETNAME, false},
            {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PRESETNAME, false},
            {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME, false},
        };
        std::map<WORD, std::vector<std::u16string>> held;
        for (const Where& w : lists)
            EXPECT_TRUE(CheckPage(model, true, w.page, [&](HWND page) {
                HWND control = GetDlgItem(page, w.control);
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(IsWindowVisible(control));
                held[w.control] = sheet_show::ItemTexts(control, w.list);
            }));
        return held;
    }

    // A context of the installed printer, released with the test's scope.
    struct Context {
        explicit Context(const std::u16string& name) : printer(Open(name)) {
            ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
        }
        ~Context() {
            if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
            ClosePrinter(printer);
        }
        HANDLE printer;
        SettingsContext* ctx = nullptr;
    };
};

// A new printer's preset lists hold the standard entry the driver's default settings file
// lists, on every page that shows one; a preset saved from a page joins every list after it;
// the standard entry is read-only and applying it brings back the settings as set up.
TEST_F(SheetListsTest, PresetListsHoldTheStandardEntryAndEverySavedPreset) {
    ASSERT_TRUE(InstallDriverFiles());
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        const std::u16string standard = u"Standard settings";
        std::map<WORD, std::vector<std::u16string>> lists = PresetLists(model);
        ASSERT_EQ(lists.size(), 5u);
        for (const auto& [control, rows] : lists) {
            if (control == Control::QXD_IDC_PRESET_ICONLIST)
                EXPECT_EQ(rows, std::vector<std::u16string>{u"PresetList0"}) << control;
            else
                EXPECT_EQ(rows, std::vector<std::u16string>{standard}) << control;
        }

        // Saved from the Basic page under a new name: the save dialog takes the name.
        RunSteps(model, true,
                 "page QXD_IDD_BASIC\n"
                 "click QXD_IDC_BASIC_BUTTON_PRESETSAVE\n"
                 "type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Two-sided\"\n"
                 "press OK\n");
        lists = PresetLists(model);
        for (const auto& [control, rows] : lists) {
            if (control == Control::QXD_IDC_PRESET_ICONLIST)
                EXPECT_EQ(rows, (std::vector<std::u16string>{u"PresetList0", u"PresetList1"})) << control;
            else
                EXPECT_EQ(rows, (std::vector<std::u16string>{standard, u"Two-sided"})) << control;
        }

        Context c(NameOf(model));
        ASSERT_NE(c.ctx, nullptr);
        // The entry is the read-only copy of the driver's preset file in the settings folder.
        WCHAR path[MAX_PATH] = {};
        GetPrivateProfileStringW(UiGetIniSectionName(c.ctx), u"PresetList0", u"", path, MAX_PATH, CfgGetIniPath(c.ctx));
        EXPECT_EQ(std::u16string(path), u"C:\\_qsvl\\QXSTD.vsr");
        EXPECT_FALSE(UiIsPresetSlotWritable(c.ctx, 0)) << "the standard entry is never saved over";
        EXPECT_TRUE(UiIsPresetSlotWritable(c.ctx, 1));
        // Pages per sheet are off by default; the standard entry turns them off again.
        ASSERT_EQ(CfgGetItemValue(c.ctx, Item::zdmFuncSelectNup), 0u);
        CfgSetItemValue(c.ctx, Item::zdmFuncSelectNup, 1);
        EXPECT_TRUE(UiLoadPresetByIndex(c.ctx, 0));
        EXPECT_EQ(CfgGetItemValue(c.ctx, Item::zdmFuncSelectNup), 0u);
    }
}

// A printer whose driver brings no default settings file starts with the list its set-up
// leaves: empty. Every page that shows a preset list shows it empty. A preset the person saves
// would become the list's first entry, the standard settings that the sheets never write (its
// settings would be lost): the save is refused with a message, and the lists stay empty.
TEST_F(SheetListsTest, WithoutTheDriversDefaultFileTheListStartsEmpty) {
    InstallModel(kCopier);
    std::map<WORD, std::vector<std::u16string>> lists = PresetLists(kCopier);
    ASSERT_EQ(lists.size(), 5u);
    for (const auto& [control, rows] : lists) EXPECT_TRUE(rows.empty()) << control;
    {
        Context c(NameOf(kCopier));
        ASSERT_NE(c.ctx, nullptr);
        EXPECT_EQ(StoReadPresetCount(c.ctx), 0);
    }
    const std::string shown = RunSteps(kCopier, true,
                                       "page QXD_IDD_BASIC\n"
                                       "click QXD_IDC_BASIC_BUTTON_PRESETSAVE\n"
                                       "press Cancel\n");
    EXPECT_NE(shown.find("message: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Presets cannot be saved for this printer"), std::string::npos) << shown;
    lists = PresetLists(kCopier);
    for (const auto& [control, rows] : lists) EXPECT_TRUE(rows.empty()) << control;
}

// The Edit page names the document's paper size and the size it is printed on, and both
// follow the paper and the output size chosen on the Preset page; while the output size
// follows the paper, the printed size is the paper's.
TEST_F(SheetListsTest, TheEditPageNamesThePaperAndTheOutputSize) {
    struct Case {
        const char* model;
        const char* paper;
        const char* output;
        const char* shownPaper;
        const char* shownOutput;
    };
    const Case cases[] = {
        {kCopier, "A5 (148 x 210 mm)", "Same as paper size", "A5 (148 x 210 mm)", "A5 (148 x 210 mm)"},
        {kCopier, "A3 (297 x 420 mm)", "A4 (210 x 297 mm)", "A3 (297 x 420 mm)", "A4 (210 x 297 mm)"},
        {kCopier, "B5 (JIS) (182 x 257 mm)", "Letter (8.5 x 11 in)", "B5 (JIS) (182 x 257 mm)", "Letter (8.5 x 11 in)"},
        {kMono, "A4 (210 x 297 mm)", "Same as paper size", "A4 (210 x 297 mm)", "A4 (210 x 297 mm)"},
        {kMono, "Legal (8.5 x 14 in)", "A5 (148 x 210 mm)", "Legal (8.5 x 14 in)", "A5 (148 x 210 mm)"},
    };
    std::map<std::string, bool> installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.paper + " / " + c.output);
        if (!installed[c.model]) InstallModel(c.model);
        installed[c.model] = true;
        const std::string printed =
            RunSteps(c.model, true,
                     std::string("page QXD_IDD_PRESET\n") + "choose QXD_IDC_PRESET_CHOICE_PAPERSIZE \"" + c.paper +
                         "\"\nchoose QXD_IDC_PRESET_CHOICE_PRINTSIZE \"" + c.output +
                         "\"\npage QXD_IDD_EDIT\nshow QXD_IDC_EDIT_STATUS_PAPERSIZE\nshow QXD_IDC_EDIT_STATUS_PRINTSIZE\n"
                         "press Cancel\n");
        const std::string paper = "QXD_IDC_EDIT_STATUS_PAPERSIZE (" +
                                  std::to_string(Control::QXD_IDC_EDIT_STATUS_PAPERSIZE) + "): Static \"";
        EXPECT_NE(printed.find(paper + c.shownPaper + "\", visible"), std::string::npos) << printed;
        const std::string shown = "QXD_IDC_EDIT_STATUS_PRINTSIZE (" +
                                  std::to_string(Control::QXD_IDC_EDIT_STATUS_PRINTSIZE) + "): Static \"";
        EXPECT_NE(printed.find(shown + c.shownOutput + "\", visible"), std::string::npos) << printed;
    }
}

// The Tray names page names the mailbox's bins: it is part of the device sheet only on the
// copier with its mailbox installed, and then offers the mailbox's two bins and no others.
// The Options page shows each tray's paper type.
TEST_F(SheetListsTest, TheTrayNamesPageOffersOnlyTheInstalledBins) {
    struct Case {
        const char* model;
        bool mailbox;
        int bins;  // -1: no such page
    };
    const Case cases[] = {{kCopier, false, -1}, {kCopier, true, 2}, {kMono, false, -1}};
    std::map<std::string, bool> installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.mailbox ? " with mailbox" : ""));
        if (!installed[c.model]) InstallModel(c.model);
        installed[c.model] = true;
        SetPrinterDword(NameOf(c.model), u"MailBox2", c.mailbox ? 1 : 0);
        const bool shown = CheckPage(c.model, false, Page::QXD_IDD_DIALOG_PRINTPOST, [&](HWND page) {
            for (int bin = 0; bin < 9; ++bin) {
                const WORD label = static_cast<WORD>(Control::QXD_IDC_PRINTPOST_STATIC_TRAY1 + 2 * bin);
                const WORD edit = static_cast<WORD>(Control::QXD_IDC_PRINTPOST_EDIT_TRAYNAME1 + 2 * bin);
                EXPECT_EQ(IsWindowVisible(GetDlgItem(page, edit)) != FALSE, bin < c.bins) << "bin " << bin + 1;
                EXPECT_EQ(IsWindowVisible(GetDlgItem(page, label)) != FALSE, bin < c.bins) << "bin " << bin + 1;
            }
        });
        EXPECT_EQ(shown, c.bins >= 0);

        EXPECT_TRUE(CheckPage(c.model, false, Page::QXD_IDD_DIALOG_OPTION, [&](HWND page) {
            HWND media = GetDlgItem(page, Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA);
            ASSERT_NE(media, nullptr);
            EXPECT_GE(SendMessageW(media, CB_GETCURSEL, 0, 0), 0) << "the tray's paper type matches no choice";
            EXPECT_EQ(TextOf(media), u"Plain paper");
        }));
    }
}

// The toner-save density has no choices a model can name: the Print quality page hides its
// list on both printers. Its label heads the toner-save level list; both are greyed while toner
// saving is off.
TEST_F(SheetListsTest, ThePrintQualityPageShowsTheTonerSaveLevelUnderItsLabel) {
    struct Case {
        const char* model;
        bool tonerSave;
    };
    const Case cases[] = {{kCopier, false}, {kCopier, true}, {kMono, false}, {kMono, true}};
    std::map<std::string, bool> installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.tonerSave ? " toner save on" : " toner save off"));
        if (!installed[c.model]) InstallModel(c.model);
        installed[c.model] = true;
        const std::string printed =
            RunSteps(c.model, true,
                     std::string("page QXD_IDD_PRINTQUALITY\n") +
                         (c.tonerSave ? "check QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE on\n" : "") +
                         "show QXD_IDC_PRINTQUALITY_CHOICE_DENSITY\nshow QXD_IDC_PRINTQUALITY_STATIC_DENSITY\n"
                         "show QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE\npress Cancel\n");
        auto state = [&](const char* name) {
            const size_t at = printed.find(std::string(name) + " (");
            if (at == std::string::npos) return std::string("missing");
            const std::string line = printed.substr(at, printed.find('\n', at) - at);
            if (line.find(", visible") == std::string::npos) return std::string("hidden");
            return std::string(line.find(", enabled") != std::string::npos ? "enabled" : "greyed");
        };
        const std::string shown = c.tonerSave ? "enabled" : "greyed";
        EXPECT_EQ(state("QXD_IDC_PRINTQUALITY_CHOICE_DENSITY"), "hidden") << printed;
        EXPECT_EQ(state("QXD_IDC_PRINTQUALITY_STATIC_DENSITY"), shown) << printed;
        EXPECT_EQ(state("QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE"), shown) << printed;
    }
}

}  // namespace
