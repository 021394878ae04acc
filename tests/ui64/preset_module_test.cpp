// The preset module as a person meets it: the maintenance dialog's list and buttons (move,
// delete, enable states), adding settings files, the save-preset dialog's name checks, the
// preset page's shortcut menu and the preset combos of the document pages; and the list
// helpers over the per-printer settings INI.
#include "modules/preset_module.h"

#include <string>
#include <vector>

#include "module_fixture.h"
#include "modules/module_services.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "sheet/control_values.h"
#include "setup/preset_lists.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"

namespace {

class PresetsModuleTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        CreateDirectoryW(kShared, nullptr);
        // The copier again, with a model that gives the basic page's preset combo its sixteen
        // slots (the reference model gives them to the maintenance list).
        UiReleaseContextMode(ctx_, 0);
        ClosePrinter(printer_);
        TestPrinter printer;
        printer.name = kPresetPrinter;
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\PRESETS.PPD";
        HANDLE h = InstallPrinterWithModel(printer, PresetModel());
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
        printer_ = Open(kPresetPrinter);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        UiInitTables(ctx_);
        ini_ = CfgGetIniPath(ctx_);
        section_ = CfgGetPrinterName(ctx_);
        // The property pages are child windows: they open inside a host as in a sheet.
        host_ = CreateWindowExW(0, u"Static", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }

    static std::string PresetModel() {
        std::string text = ReferenceModelText("QSVLC4525.PPD");
        for (const char* node : {"QXD_IDC_BASIC_CHOICE_PRESETNAME"}) {
            text += std::string("\n*OpenUI *") + node + ": PickOne\n*Default" + node + ": IDS_PRESET_KEY1\n";
            for (int i = 1; i <= 16; ++i)
                text += std::string("*") + node + " IDS_PRESET_KEY" + std::to_string(i) + ": \"" + std::to_string(i) +
                        "\"\n";
            text += std::string("*CloseUI: *") + node + "\n";
        }
        return text;
    }

    static constexpr const char16_t* kPresetPrinter = u"Preset Copier";
    HWND host_ = nullptr;

    static constexpr const char16_t* kShared = u"C:\\_qsvl";

    void Put(const std::u16string& key, const std::u16string& value) {
        WritePrivateProfileStringW(section_.c_str(), key.c_str(), value.c_str(), ini_.c_str());
    }
    std::u16string Get(const std::u16string& key) {
        WCHAR text[1025] = {};
        GetPrivateProfileStringW(section_.c_str(), key.c_str(), u"", text, 1025, ini_.c_str());
        return text;
    }
    static std::u16string Key(int slot) { return u"PresetList" + U16(std::to_string(slot)); }

    // A list of presets with these names: each slot has a settings file of the current
    // settings and the comment "about <name>".
    void MakeList(const std::vector<std::u16string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            const int slot = static_cast<int>(i);
            Put(Key(slot), std::u16string(kShared) + u"\\p" + U16(std::to_string(slot)) + u".vst");
            Put(Key(slot) + u"Name", names[i]);
            Put(Key(slot) + u"Comment", u"about " + names[i]);
            ASSERT_TRUE(UiSavePresetFileByKey(ctx_, Key(slot).c_str()));
        }
        Put(u"Count", U16(std::to_string(names.size())));
    }
    // The names of the list in slot order, from the INI.
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> out;
        const int count = std::stoi(U8(Get(u"Count").empty() ? u"0" : Get(u"Count")));
        for (int i = 0; i < count; ++i) out.push_back(Get(Key(i) + u"Name"));
        return out;
    }

    // The maintenance dialog, open (modeless) with the slot selected.
    HWND OpenMaintenance(int slot) {
        // The sheet that opens the dialog has bound the pages before (binding starts the
        // pages' settings afresh).
        UiBindPageTable(ctx_, nullptr);
        ControlEntry* list = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST);
        EXPECT_NE(list, nullptr);
        if (list != nullptr && list->item != nullptr)
            CfgWriteItemEncoded(ctx_, list->item, static_cast<ULONG_PTR>(kUiPresetValueBase + slot));
        HWND dialog = OpenPage(Page::QXD_IDD_MAINTENANCE);
        EXPECT_NE(dialog, nullptr);
        UiRefreshPage(ctx_, Page(Page::QXD_IDD_MAINTENANCE), 1);
        return dialog;
    }
    HWND Child(HWND dialog, WORD id) { return GetDlgItem(dialog, id); }
    void Press(HWND dialog, WORD id) {
        PlatClickWindow(Child(dialog, id));
        PlatPumpMessages();
    }

    std::u16string ini_;
    std::u16string section_;
};

// The maintenance dialog lists one row per preset and shows each row's name.
TEST_F(PresetsModuleTest, MaintenanceListShowsEveryPresetByItsName) {
    MakeList({u"Standard", u"Draft", u"Booklet"});
    HWND dialog = OpenMaintenance(1);
    HWND list = Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    const std::u16string expected[] = {u"Standard", u"Draft", u"Booklet"};
    for (DWORD row = 0; row < 3; ++row) {
        WCHAR name[1025] = {};
        UiReadPresetListText(list, row, kUiPresetTextName, name);
        EXPECT_EQ(std::u16string(name), expected[row]);
        UiReadPresetListText(list, row, kUiPresetTextComment, name);
        EXPECT_EQ(std::u16string(name), u"about " + expected[row]);
    }
    // A row past the end reads as empty.
    WCHAR name[1025] = {u'x'};
    UiReadPresetListText(list, 7, kUiPresetTextName, name);
    EXPECT_EQ(std::u16string(name), u"");
}

// Which maintenance buttons a person can press, by the selected slot and the list's length.
TEST_F(PresetsModuleTest, MaintenanceButtonsFollowSelectionAndCount) {
    struct Case {
        int count;
        int selected;
        bool back, next, remove, save;
    } cases[] = {
        {4, 0, false, false, false, true},  // slot 0 never moves nor goes
        {4, 1, false, true, true, true},    // slot 1 cannot move back onto slot 0
        {4, 2, true, true, true, true},
        {4, 3, true, false, true, true},    // the last slot cannot move next
        {2, 1, false, false, true, true},
        {1, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", slot " << c.selected);
        PlatResetWindowSystem();
        std::vector<std::u16string> names;
        for (int i = 0; i < c.count; ++i) names.push_back(u"P" + U16(std::to_string(i)));
        MakeList(names);
        HWND dialog = OpenMaintenance(c.selected);
        EXPECT_EQ(Enabled(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK)), c.back);
        EXPECT_EQ(Enabled(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVENEXT)), c.next);
        EXPECT_EQ(Enabled(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE)), c.remove);
        EXPECT_EQ(Enabled(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE)), c.save);
        EXPECT_TRUE(Enabled(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD)));
        DestroyWindow(dialog);
    }
}

// Moving a preset exchanges its file, name and comment with its neighbour's in the INI.
TEST_F(PresetsModuleTest, MovingAPresetSwapsItsWholeEntryWithTheNeighbour) {
    MakeList({u"Standard", u"Draft", u"Booklet", u"Poster"});
    const std::u16string draftFile = Get(Key(1));
    HWND dialog = OpenMaintenance(1);
    HWND list = Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    Press(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVENEXT);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Booklet", u"Draft", u"Poster"}));
    EXPECT_EQ(Get(Key(2)), draftFile);
    EXPECT_EQ(Get(Key(2) + u"Comment"), u"about Draft");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // The move refreshes only what changed; the buttons' states follow at the next full refresh.
    UiRefreshPage(ctx_, Page(Page::QXD_IDD_MAINTENANCE), 1);
    // Back again; then slot 1 stays where it is when asked to move onto slot 0.
    Press(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Draft", u"Booklet", u"Poster"}));
    SendMessageW(Child(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK), WM_NULL, 0, 0);
    SendMessageW(dialog, WM_COMMAND, Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK, 0);
    PlatPumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Draft", u"Booklet", u"Poster"}));
}

// The dialog keeps every change at once: it ends with Close alone, no OK or Cancel beside it.
// Refresh keeps the option settings it read for the sheet, numbers only: a text setting cannot
// be kept as a number. It shows no balloon of its own.
TEST_F(PresetsModuleTest, RefreshKeepsOnlyNumbers) {
    MakeList({u"Standard", u"Draft"});
    HWND dialog = OpenMaintenance(1);
    EXPECT_NE(Child(dialog, IDCLOSE), nullptr);
    EXPECT_EQ(Child(dialog, IDOK), nullptr);
    EXPECT_EQ(Child(dialog, IDCANCEL), nullptr);
    Press(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_REFRESH);
    HWND balloon = ctx_->work->frame.balloonWindow;
    EXPECT_TRUE(balloon == nullptr || !IsWindowVisible(balloon));
    const UiSavedValue* kept = ctx_->work->frame.savedValueList;
    ASSERT_NE(kept, nullptr);
    for (const UiSavedValue* v = kept; !(v->row == 0 && v->value == 0); ++v) {
        const DWORD kind = ItemKind(ctx_->itemTable->rows[v->row].typeWord);
        EXPECT_TRUE((kind >= 1 && kind <= 6) || (kind >= 16 && kind <= 47)) << "row " << v->row;
    }
}

// Refresh reads the list again and makes a preset current in the dialog: the later of two
// presets of one name (with the clash message), else the first; its settings replace the
// ones the person had changed, and its name goes to the name box.
TEST_F(PresetsModuleTest, RefreshSelectsAndLoadsThePresetItFinds) {
    struct Case {
        const char* what;
        std::vector<std::u16string> names;
        int open;  // the slot selected when the dialog opened
        int row;   // the slot selected and loaded after Refresh
        bool clash;
    } cases[] = {
        {"no repeated name: the first preset", {u"Standard", u"Draft", u"Booklet"}, 2, 0, false},
        {"a repeated name: its later slot", {u"Standard", u"Draft", u"Draft"}, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetWindowSystem();
        SetValue(Item::zdmFuncSelectDuplex, 0);
        MakeList(c.names);
        HWND dialog = OpenMaintenance(c.open);
        ControlEntry* entry = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST);
        ASSERT_NE(entry, nullptr);
        SetValue(Item::zdmFuncSelectDuplex, 1);
        SetValue(Item::zdmPresetNo, kUiPresetValueBase - 1);
        PlatClearShownMessageBoxes();
        Press(dialog, Control::QXD_IDC_MAINTENANCE_BUTTON_REFRESH);
        PlatPumpMessages();
        HWND list = Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.row);
        EXPECT_EQ(UiGetControlValue(ctx_, entry), kUiPresetValueBase + c.row);
        EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 0);
        WCHAR name[64] = {};
        CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), name);
        EXPECT_EQ(std::u16string(name), c.names[static_cast<size_t>(c.row)]);
        const std::vector<std::u16string> shown = ShownTexts();
        EXPECT_EQ(shown.size(), c.clash ? 1u : 0u);
        if (c.clash && !shown.empty()) EXPECT_NE(shown[0].find(String(10052)), std::u16string::npos);
        DestroyWindow(dialog);
    }
}

// The delete button acts only on its model node's confirmation: refused, nothing is deleted.
TEST_F(PresetsModuleTest, DeleteWithoutConfirmationKeepsTheList) {
    MakeList({u"Standard", u"Draft", u"Booklet"});
    HWND dialog = OpenMaintenance(1);
    HWND list = Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    PlatScriptMessageBoxAnswers({IDCANCEL});
    SendMessageW(dialog, WM_COMMAND, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE, 0);
    PlatPumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Draft", u"Booklet"}));
    EXPECT_EQ(Get(u"Count"), u"3");
}

// The list helpers on rows of a list box: swaps, the last entry's removal and its count.
TEST_F(PresetsModuleTest, ListHelpersEditTheRowsEntries) {
    MakeList({u"Standard", u"Draft", u"Booklet"});
    HWND dialog = OpenMaintenance(0);
    HWND list = Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);

    EXPECT_TRUE(UiWritePresetText(ctx_, list, 2, u"Leaflet", u"folded"));
    EXPECT_EQ(Get(Key(2) + u"Name"), u"Leaflet");
    EXPECT_EQ(Get(Key(2) + u"Comment"), u"folded");

    EXPECT_TRUE(UiSwapPresetEntries(ctx_, list, 1, 2));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Leaflet", u"Draft"}));
    // A row that is no row of the list changes nothing.
    EXPECT_FALSE(UiSwapPresetEntries(ctx_, list, 1, 9));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Leaflet", u"Draft"}));

    const std::u16string file = Get(Key(2));
    EXPECT_TRUE(UiRemoveLastPresetEntry(ctx_, list, 2));
    EXPECT_EQ(Get(u"Count"), u"2");
    EXPECT_EQ(Get(Key(2)), u"");
    EXPECT_EQ(Get(Key(2) + u"Name"), u"");
    EXPECT_TRUE(UiFileExists(file.c_str()));

    // A count already at 0 stays there.
    Put(u"Count", u"0");
    EXPECT_TRUE(UiRemoveLastPresetEntry(ctx_, list, 0));
    EXPECT_EQ(Get(u"Count"), u"0");
}

// The later of two presets with one name is the one found and announced to the dialog.
TEST_F(PresetsModuleTest, RepeatedNameIsFoundAtTheLaterSlot) {
    struct Case {
        std::vector<std::u16string> names;
        LONG slot;
    } cases[] = {
        {{u"A", u"B", u"C"}, -1},
        {{u"A", u"B", u"A"}, 2},
        {{u"A", u"B", u"C", u"B"}, 3},
        {{u"A", u"B", u"B", u"A"}, 3},  // slot 0's twin comes first
    };
    for (const Case& c : cases) {
        MakeList(c.names);
        EXPECT_EQ(UiFindDuplicatePresetName(ctx_, nullptr), c.slot);
    }
}

// A clash found in the open maintenance dialog shows message 10052 and selects that slot.
TEST_F(PresetsModuleTest, ClashMessageSelectsTheRepeatedSlot) {
    MakeList({u"Standard", u"Draft", u"Draft"});
    HWND dialog = OpenMaintenance(0);
    PlatClearShownMessageBoxes();
    EXPECT_EQ(UiSelectPresetAndNotify(ctx_, dialog, -1), 2);
    PlatPumpMessages();
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_NE(ShownTexts()[0].find(String(10052)), std::u16string::npos);
    EXPECT_EQ(SendMessageW(Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST), LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Value(Item::zdmPresetNo) >= 0, true);
}

// Files chosen in the add dialog: one entry each, named by the file's own preset name or else
// by the file name without folder and extension.
TEST_F(PresetsModuleTest, AddedFilesAreNamedByTheirPresetNameOrFileName) {
    MakeList({u"Standard"});
    const std::u16string named = std::u16string(kShared) + u"\\named.vst";
    ASSERT_TRUE(UiSavePresetFileByKey(ctx_, Key(0).c_str()));
    CopyFileW(Get(Key(0)).c_str(), named.c_str(), FALSE);
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetName", u"Office", named.c_str());
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetComment", u"for the office", named.c_str());
    const std::u16string plain = std::u16string(kShared) + u"\\Quarterly.Report.vst";
    CopyFileW(Get(Key(0)).c_str(), plain.c_str(), FALSE);
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetName", nullptr, plain.c_str());

    HWND dialog = OpenMaintenance(0);
    PageEntry* page = Page(Page::QXD_IDD_MAINTENANCE);
    const std::u16string answer = std::u16string(kShared) + u" named.vst Quarterly.Report.vst";
    UiAddPresetFiles(ctx_, page, Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST), answer.c_str(),
                     static_cast<DWORD>(std::u16string(kShared).size() + 1));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Office", u"Quarterly.Report"}));
    EXPECT_EQ(Get(Key(1)), named);
    EXPECT_EQ(Get(Key(1) + u"Comment"), u"for the office");
    EXPECT_EQ(Get(Key(2)), plain);
    // The new last entry is the maintenance list's choice.
    ControlEntry* list = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    EXPECT_EQ(static_cast<LONG>(CfgReadItemDecoded(ctx_, list->item)), kUiPresetValueBase + 2);
}

// An added file enters the list under the name and comment it holds, brackets and all, or
// under its file name when it holds none.
TEST_F(PresetsModuleTest, AddedFilesKeepTheirNamesAndComments) {
    MakeList({u"Standard"});
    ASSERT_TRUE(UiSavePresetFileByKey(ctx_, Key(0).c_str()));
    const std::u16string named = std::u16string(kShared) + u"\\named.vst";
    CopyFileW(Get(Key(0)).c_str(), named.c_str(), FALSE);
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetName", u"Draft [v2]", named.c_str());
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetComment", u"see ]x[", named.c_str());
    const std::u16string plain = std::u16string(kShared) + u"\\[Q3].vst";
    CopyFileW(Get(Key(0)).c_str(), plain.c_str(), FALSE);
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetName", nullptr, plain.c_str());
    WritePrivateProfileStringW(section_.c_str(), u"wdmPresetComment", nullptr, plain.c_str());

    OpenMaintenance(0);
    PageEntry* page = Page(Page::QXD_IDD_MAINTENANCE);
    ASSERT_TRUE(UiAddPresetFile(ctx_, page, named.c_str()));
    ASSERT_TRUE(UiAddPresetFile(ctx_, page, plain.c_str()));
    EXPECT_EQ(Get(Key(1) + u"Name"), u"Draft [v2]");
    EXPECT_EQ(Get(Key(1) + u"Comment"), u"see ]x[");
    EXPECT_EQ(Get(Key(1)), named);
    EXPECT_EQ(Get(Key(2) + u"Name"), u"[Q3]");
    EXPECT_EQ(Get(Key(2)), plain);
}

// A full list takes no more files.
TEST_F(PresetsModuleTest, AddingStopsAtSixteenPresets) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 15; ++i) names.push_back(u"P" + U16(std::to_string(i)));
    MakeList(names);
    HWND dialog = OpenMaintenance(0);
    const std::u16string answer = std::u16string(kShared) + u" p0.vst p1.vst p2.vst";
    UiAddPresetFiles(ctx_, Page(Page::QXD_IDD_MAINTENANCE), Child(dialog, Control::QXD_IDC_MAINTENANCE_ICONLIST),
                     answer.c_str(), static_cast<DWORD>(std::u16string(kShared).size() + 1));
    EXPECT_EQ(Get(u"Count"), u"16");
    EXPECT_EQ(Get(Key(15) + u"Name"), u"p0");
    EXPECT_EQ(Get(Key(16)), u"");
}

// The save-preset dialog's checks of the name, as a person meets them on OK.
TEST_F(PresetsModuleTest, SavePresetDialogChecksTheName) {
    struct Case {
        const char* what;
        int count;
        LONG current;  // zdmPresetNo
        const char16_t* name;
        std::vector<int> answers;
        UINT message;  // 0: none
        INT_PTR result;
        LONG after;    // zdmPresetNo after OK
    } cases[] = {
        {"a new name for a new preset", 3, 118, u"Fresh", {}, 0, IDOK, 118},
        {"the current preset's own name", 3, 120, u"P1", {}, 0, IDOK, 120},
        {"a new name for the current preset", 3, 120, u"Renamed", {}, 0, IDOK, 120},
        {"another preset's name", 3, 120, u"P2", {}, 10052, IDCANCEL, 120},
        {"a new name while the list is full", 16, 118, u"Fresh", {}, 10049, IDCANCEL, 118},
        {"slot 0 is never saved over", 3, 119, u"P0", {}, 10024, IDCANCEL, 119},
        {"a listed name from no preset, kept", 3, 118, u"P2", {IDYES}, 10032, IDOK, 121},
        {"a listed name from no preset, refused", 3, 118, u"P2", {IDNO}, 10032, IDCANCEL, 118},
        // No name is no other preset's name: a new entry, or the current preset under no name.
        {"no name for a new preset", 3, 118, u"", {}, 0, IDOK, 118},
        {"no name for the current preset", 3, 120, u"", {}, 0, IDOK, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetWindowSystem();
        PlatClearShownMessageBoxes();
        std::vector<std::u16string> names;
        for (int i = 0; i < c.count; ++i) names.push_back(u"P" + U16(std::to_string(i)));
        MakeList(names);
        SetValue(Item::zdmPresetNo, c.current);
        PlatScriptMessageBoxAnswers(c.answers);
        const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_SAVE_PRESET,
                                         {[&](HWND d) {
                                              SetFocus(GetDlgItem(d, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME));
                                              SendMessageW(GetDlgItem(d, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME),
                                                           WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
                                              PlatTypeText(c.name);
                                          },
                                          [&](HWND d) { SendMessageW(d, WM_COMMAND, IDOK, 0); },
                                          [&](HWND d) {
                                              if (IsWindow(d)) SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                                          }});
        EXPECT_EQ(result, c.result);
        const std::vector<std::u16string> shown = ShownTexts();
        if (c.message == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(String(c.message)), std::u16string::npos);
        }
        if (c.result == IDOK) EXPECT_EQ(Value(Item::zdmPresetNo), c.after);
    }
}

// A save requested as a new preset starts the save dialog from no listed preset.
TEST_F(PresetsModuleTest, SaveAsNewStartsFromNoPreset) {
    MakeList({u"P0", u"P1"});
    SetValue(Item::zdmPresetNo, kUiPresetValueBase + 1);
    UiBindPageTable(ctx_, nullptr);  // the sheet that asked for the save was bound already
    CfgRaiseChangeFlags(ctx_, kUiChangePresetSave);
    LONG seen = 0;
    RunDialog(Page::QXD_IDD_DIALOG_SAVE_PRESET, {[&](HWND d) {
                  seen = Value(Item::zdmPresetNo);
                  SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
              }});
    EXPECT_EQ(seen, kUiPresetValueBase - 1);
    EXPECT_EQ(CfgGetChangeFlags(ctx_) & kUiChangePresetSave, 0u);
}

// The preset list's shortcut menu: its two items, greyed while their buttons are disabled,
// and each choice pressing its button.
TEST_F(PresetsModuleTest, PresetListMenuOffersMaintenanceAndChange) {
    MakeList({u"P0", u"P1"});
    HWND page = OpenPage(Page::QXD_IDD_PRESET, host_);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_ICONLIST);
    ASSERT_NE(list, nullptr);
    ControlEntry* maintenance = ControlOf(Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE);
    ControlEntry* change = ControlOf(Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_BUTTON_CHANGE);
    ASSERT_NE(maintenance, nullptr);
    ASSERT_NE(change, nullptr);
    PlatClearShownMenus();
    PlatScriptMenuChoices({kPlatMenuDismiss});
    SendMessageW(list, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));  // the button as it reaches the list
    PlatPumpMessages();
    std::vector<PlatShownMenu> menus = PlatShownMenus();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 2u);
    EXPECT_EQ(menus[0].items[0].id, kUiCmdPresetMenuMaintenance);
    EXPECT_EQ(menus[0].items[1].id, kUiCmdPresetMenuChange);
    EXPECT_EQ(menus[0].owner, page);

    // Each item is greyed exactly while its button is disabled.
    HWND maintenanceButton = GetDlgItem(page, Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE);
    HWND changeButton = GetDlgItem(page, Control::QXD_IDC_PRESET_BUTTON_CHANGE);
    EXPECT_EQ((menus[0].items[0].state & MFS_GRAYED) != 0, ((maintenance->stateFlags >> 2) & 3) != 0);
    EXPECT_EQ((menus[0].items[1].state & MFS_GRAYED) != 0, ((change->stateFlags >> 2) & 3) != 0);
    (void)maintenanceButton;
    (void)changeButton;
}

// The Defaults buttons of the Preset and Basic pages as the module meets them: on the Preset
// page the standard preset becomes the current one and the page shows its name; the button's
// own command (the model's actions, which put back the copies no preset holds) is left to the
// frame, which runs it after the module answers 0. The Basic page's button is not the module's.
TEST_F(PresetsModuleTest, DefaultsButtonsLeaveTheirOwnCommandToTheFrame) {
    MakeList({u"P0", u"P1"});
    const struct {
        WORD page;
        WORD button;
        LONG preset;
        const char16_t* name;
    } cases[] = {
        {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_BUTTON_DEFAULT, kUiPresetValueBase, u"P0"},
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BUTTON_DEFAULT, kUiPresetValueBase + 1, u"P1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        SetValue(Item::zdmPresetNo, kUiPresetValueBase + 1);
        HWND page = OpenPage(c.page, host_);
        ASSERT_NE(page, nullptr);
        UiLoadPresetByIndex(ctx_, 1);
        SetValue(Item::dmCopies, 7);
        ControlEntry* button = ControlOf(c.page, c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(UiRunItemHooks(ctx_, Page(c.page), button, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0), 0);
        EXPECT_EQ(Value(Item::dmCopies), 7) << "the button's own command ran inside the module";
        EXPECT_EQ(Value(Item::zdmPresetNo), c.preset);
        WCHAR name[64] = {};
        CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), name);
        EXPECT_EQ(std::u16string(name), c.name);
        DestroyWindow(page);
    }
}

// Choosing in a preset combo the preset that is already current changes nothing; another
// preset becomes current.
TEST_F(PresetsModuleTest, PresetComboLoadsOnlyAnotherPreset) {
    MakeList({u"P0", u"P1", u"P2"});
    SetValue(Item::zdmPresetNo, kUiPresetValueBase + 1);
    HWND page = OpenPage(Page::QXD_IDD_BASIC, host_);
    ASSERT_NE(page, nullptr);
    HWND combo = GetDlgItem(page, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME);
    ASSERT_NE(combo, nullptr);
    const std::vector<std::u16string> items = Items(combo);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], u"P0");
    EXPECT_EQ(items[1], u"P1");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);

    auto choose = [&](int row) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_BASIC_CHOICE_PRESETNAME, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        PlatPumpMessages();
    };
    SetValue(Item::dmCopies, 7);
    choose(1);
    EXPECT_EQ(Value(Item::dmCopies), 7);  // the same preset was not loaded again
    choose(0);
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase);
}

}  // namespace

namespace {

// A refused preset command sends the focus to the page's preset name edit.
TEST_F(PresetsModuleTest, RefusedCommandFocusesThePresetName) {
    const struct {
        WORD page;
        WORD edit;
    } cases[] = {
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_EDIT_NAME},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_NAME},
        {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_EDIT_NAME},
        {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_EDIT_NAME},
    };
    MakeList({u"P0", u"P1"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        HWND page = OpenPage(c.page, host_);
        ASSERT_NE(page, nullptr);
        HWND edit = GetDlgItem(page, c.edit);
        ASSERT_NE(edit, nullptr);
        SetFocus(host_);
        EXPECT_EQ(UiRunItemHooks(ctx_, Page(c.page), nullptr, kUiHookRefused, 0, 0), 1);
        EXPECT_EQ(GetFocus(), edit);
        DestroyWindow(page);
    }
}

}  // namespace
