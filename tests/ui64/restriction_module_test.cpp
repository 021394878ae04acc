// Restrictions: the restriction dialog driven as an administrator would, the action codes the
// model sends, the locked stamp copies and the lock keys taken out of exported scenario files.
#include <cstring>
#include <string>
#include <vector>

#include "module_fixture.h"
#include "modules/module_hooks.h"
#include "modules/restriction_module.h"
#include "sheet/page_refresh.h"
#include "qsvl/presets.h"
#include "settings/compiled_tables.h"
#include "settings/language.h"
#include "setup/scenario_files.h"
#include "store/ini_access.h"
#include "store/stamps.h"

namespace {

// Sends action codes and events straight to the module's two hooks with the fixture's ctx_, and
// reads results back either from the settings or from the ini files. The two views are kept apart
// on purpose: a lock copy must reach the file without disturbing the settings in memory, and
// several tests check both sides.
class LimitsRestrictionTest : public ModuleTest {
protected:
    LONG Action(WORD code) { return UiLimitationActionHook(ctx_, code, nullptr); }
    // The param carries the event's record. The scenario events need one that names the main file;
    // the stamp copy events 61 and 62 are sent with null.
    LONG Event(LONG event, void* param = nullptr) { return UiLimitationEventHook(ctx_, event, param, nullptr); }

    std::u16string Language() { return CfgGetLanguageCode(ctx_); }
    std::u16string Ini() { return CfgGetIniPath(ctx_); }
    static std::u16string Read(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
        WCHAR text[261] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", text, 261, file.c_str());
        return text;
    }
    // An ASSERT inside a helper leaves only the helper: a failed write is recorded as a failure,
    // but the calling test runs on.
    static void Write(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                      const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
    }
    // Builds the name of the section that holds the locked copy of stamp n: the stamp's own
    // section name with "Lock" appended. The copy and the stamp are thus separate sections of the
    // same ini file, and one can change or go while the other stays.
    std::u16string StampLockSection(LONG n) {
        WCHAR section[64] = {};
        StoFormatStampSection(section, n, ctx_);
        return std::u16string(section) + u"Lock";
    }
    // The key of a locked setting in an exported file is the setting's field name with "Lock"
    // appended, kept under the language section.
    std::u16string LockKey(WORD id) { return std::u16string(CfgGetItemFieldName(ctx_, id)) + u"Lock"; }
    // Returns a copy of the bytes, not a pointer into the live settings, so a snapshot taken
    // before an event can be compared byte for byte afterwards.
    std::vector<BYTE> Devmode() {
        const BYTE* dm = ctx_->devmode;
        return std::vector<BYTE>(dm, dm + CfgGetDevmodeSize());
    }
    // This method shares its name with the scope of the setting ids. Both work side by side
    // because a name followed by :: is looked up among types and namespaces only, so
    // Item::zdmWmKind is still a setting id while Item(dialog, id) finds a control.
    HWND Item(HWND dialog, WORD id) { return GetDlgItem(dialog, id); }
    // A property page is a child window: it opens inside a host window.
    HWND OpenChildPage(WORD pageId) {
        HWND host = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                    nullptr, nullptr);
        // The host's handle is not handed out. A caller that is finished destroys GetParent(page),
        // which takes the child page down with the host.
        return host != nullptr ? OpenPage(pageId, host) : nullptr;
    }
};

// --- File names of an exported scenario ---

TEST(LimitsScenarioNames, EntryNamesFollowTheExportsNaming) {
    struct Case {
        const char16_t* main;
        LONG index;
        BOOL quality;
        const char16_t* expected;  // nullptr: refused
    };
    // The digits run from 0 to 9 and then A to Z. A preset entry replaces the digit before the
    // extension with its index, so 10 gives A and 35 gives Z. A quality entry first adds one to
    // the digits before that: for Q00A00Z1 and index 2, 00A00Z becomes 00A010, and the index makes
    // it Q00A0102.
    const Case cases[] = {
        {u"C:\\s\\Q00A0011.vsb", 0, FALSE, u"C:\\s\\Q00A0010.vsd"},
        {u"C:\\s\\Q00A0011.vsb", 9, FALSE, u"C:\\s\\Q00A0019.vsd"},
        {u"C:\\s\\Q00A0011.vsb", 10, FALSE, u"C:\\s\\Q00A001A.vsd"},
        {u"C:\\s\\Q00A0011.vsb", 11, FALSE, u"C:\\s\\Q00A001B.vsd"},
        {u"C:\\s\\Q00A0011.vsb", 35, FALSE, u"C:\\s\\Q00A001Z.vsd"},
        {u"C:\\s\\Q00A0011.vsb", 0, TRUE, u"C:\\s\\Q00A0020.vsq"},
        {u"C:\\s\\Q00A00Z1.vsb", 2, TRUE, u"C:\\s\\Q00A0102.vsq"},   // carry into the next digit
        {u"C:\\s\\Q0ZZZZZ1.vsb", 0, TRUE, u"C:\\s\\Q1000000.vsq"},   // carry over every digit
        {u"C:\\s\\Q00A0011.vsb", 36, FALSE, nullptr},                // no single digit
        {u"C:\\s\\Q00A0011.vsb", -1, FALSE, nullptr},
        {u"Q1.vsb", 0, FALSE, nullptr},                              // too short for the form
        {u"C:\\s\\Q00A0011vsbx", 0, FALSE, nullptr},                  // no extension
    };
    for (const Case& c : cases) {
        // The buffer starts with an x so that a refusal can be seen to empty it; a buffer that
        // began as zeros would pass the check for an empty name even if nothing had been written.
        WCHAR out[MAX_PATH] = {u'x'};
        const BOOL made = UiFormatScenarioEntryName(c.main, c.index, c.quality, out, MAX_PATH);
        if (c.expected == nullptr) {
            EXPECT_FALSE(made) << c.index;
            EXPECT_EQ(out[0], 0);
        } else {
            ASSERT_TRUE(made) << c.index;
            EXPECT_EQ(std::u16string(out), c.expected);
        }
    }
    // The full result, C:\s\Q00A0010.vsd, takes 17 characters and a terminator, so 8 cannot hold
    // it. The call must refuse, not return a shortened path that names another file.
    WCHAR small[8] = {};
    EXPECT_FALSE(UiFormatScenarioEntryName(u"C:\\s\\Q00A0011.vsb", 0, FALSE, small, 8)) << "out too small";
}

// --- Action codes ---

TEST_F(LimitsRestrictionTest, StampAndLockCodesPassOnWhileTheDefaultsAreNotLocked) {
    // This bit decides whether code 318 is handled: with it at 0 the hook answers 0, while the
    // stamp copy test sets it to 1 and gets 1 for the same code.
    SetValue(Item::zdmLock000InfoBitDefault, 0);
    for (WORD code : {318, 320, 322, 10000, 11976}) EXPECT_EQ(Action(code), 0) << code;
    EXPECT_EQ(Action(317), 0);
    EXPECT_EQ(Action(327), 0) << "not this module's code";
}

TEST_F(LimitsRestrictionTest, PrintMethodIsRememberedUnlessItIsOneThatIsNeverLocked) {
    struct Case {
        LONG method;
        bool remembered;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{2, false}, Case{5, false}, Case{7, false}}) {
        // 9 is none of the methods tried, so it shows whether the action wrote at all. Methods 1
        // and 3 replace it; 2, 5 and 7 leave it standing, although the action answers 1 in either
        // case.
        CfgSetItemValue(ctx_, Item::zdmLockPrnMethod, 9);
        CfgSetItemValue(ctx_, Item::zdmPrnMethod, static_cast<ULONG_PTR>(c.method));
        EXPECT_EQ(Action(kUiActionRememberPrintMethod), 1);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLockPrnMethod), static_cast<ULONG_PTR>(c.remembered ? c.method : 9))
            << c.method;
    }
}

TEST_F(LimitsRestrictionTest, MirrorCodeIsAnsweredThroughTheLibrary) {
    SetValue(Item::dmDefaultSource, static_cast<LONG>(CfgGetItemDecoded(ctx_, Item::dmDefaultSource)));
    // The mirror is cleared first, so a nonzero tray value found in it afterwards has been put
    // there by code 312.
    SetValue(Item::wdmLock001Info, 0);
    EXPECT_EQ(Action(312), 1);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmLock001Info), CfgGetItemValue(ctx_, Item::dmDefaultSource));
}

// --- Locked stamp copies ---

TEST_F(LimitsRestrictionTest, LockedStampCopiesAreSavedRestoredAndRemoved) {
    SetValue(Item::zdmWmKind, 2);
    ASSERT_TRUE(StoSaveStamp(ctx_, 0));
    SetValue(Item::zdmWmKind, 1);
    ASSERT_TRUE(StoSaveStamp(ctx_, 1));
    ASSERT_TRUE(StoWriteStampCount(ctx_, 3));  // stamp 2 has no section
    // The working kind 0 differs from the saved kinds 2 and 1. If making the copies left a stamp's
    // values behind in the settings, the comparison with the snapshot would show it.
    SetValue(Item::zdmWmKind, 0);
    SetValue(Item::zdmWmID, 1);
    const std::vector<BYTE> before = Devmode();

    EXPECT_EQ(Event(61), 1);
    EXPECT_EQ(Devmode(), before) << "saving the copies leaves the settings as they were";
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx_)), kModulePrinter) << "the printer's name is back";
    const std::u16string kind = CfgGetItemFieldName(ctx_, Item::zdmWmKind);
    EXPECT_EQ(Read(Ini(), StampLockSection(0), kind), u"2");
    EXPECT_EQ(Read(Ini(), StampLockSection(1), kind), u"1");
    EXPECT_EQ(Read(Ini(), StampLockSection(2), u"VstVersion"), u"<none>")
        << "a stamp that does not load gets no copy of another stamp's settings";
    EXPECT_EQ(Read(Ini(), std::u16string(kModulePrinter), kind), u"<none>") << "nothing went to the printer's section";

    // The stamp is changed afterwards; with the defaults locked the model restores the copy.
    SetValue(Item::zdmWmKind, 1);
    // Stamp 0 now holds kind 1 while its locked copy still holds 2, so the kind read after code
    // 318 tells which of the two was loaded.
    ASSERT_TRUE(StoSaveStamp(ctx_, 0));
    SetValue(Item::zdmLock000InfoBitDefault, 1);
    SetValue(Item::zdmWmID, 1);
    // Stamp 1 is selected, yet the result is kind 2 with id 0: code 318 brings in the locked copy
    // of stamp 0 whatever stamp was chosen.
    EXPECT_EQ(Action(318), 1);
    EXPECT_EQ(Value(Item::zdmWmKind), 2);
    EXPECT_EQ(Value(Item::zdmWmID), 0);
    // Code 319 follows 318 and puts back what stood before it, here kind 1 and stamp id 1. The
    // printer's name must also be the real one again after the pair.
    EXPECT_EQ(Action(319), 1);
    EXPECT_EQ(Value(Item::zdmWmKind), 1);
    EXPECT_EQ(Value(Item::zdmWmID), 1);
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx_)), kModulePrinter);

    EXPECT_EQ(Event(62), 1);
    for (LONG n : {0, 1}) EXPECT_EQ(Read(Ini(), StampLockSection(n), kind), u"<none>") << n;
    WCHAR stampKind[16] = {};
    WCHAR section[64] = {};
    // The section name is used here without the "Lock" suffix, to show that event 62 removes the
    // copies but not the stamps. The expected kind 1 is the value saved after the copy was made.
    StoFormatStampSection(section, 0, ctx_);
    GetPrivateProfileStringW(section, kind.c_str(), u"", stampKind, 16, Ini().c_str());
    EXPECT_EQ(std::u16string(stampKind), u"1") << "the stamp itself stays";
}

// --- Lock keys of exported files ---

TEST_F(LimitsRestrictionTest, ExportedPresetFilesLoseTheKeysOfLockedSettingsOnly) {
    // CreateDirectoryW fails when the folder exists or its parent does not. Both export tests make
    // this same folder, so each relies on starting without it and with its parent in place.
    const std::u16string folder = u"C:\\_qsvl\\scenario";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::u16string main = folder + u"\\Q00A0011.vsb";
    // Thirteen files are written but only twelve are counted. The last one, index 12, must keep
    // its keys, which shows that the clean-up goes by "Count" and not by the files it finds in the
    // folder.
    Write(Ini(), std::u16string(CfgGetPrinterName(ctx_)), u"Count", u"12");
    const WORD keys[] = {Item::dmDefaultSource, Item::zdmMediaType, Item::zdmNUPType, Item::dmColor};
    std::vector<std::u16string> files;
    for (LONG i = 0; i < 13; ++i) {
        WCHAR name[MAX_PATH] = {};
        ASSERT_TRUE(UiFormatScenarioEntryName(main.c_str(), i, FALSE, name, MAX_PATH));
        files.push_back(name);
        for (WORD id : keys) Write(name, Language(), LockKey(id), u"7");
    }
    // Two of the four settings are locked, the tray and the N-up kind. Their keys must go from the
    // counted files, while the media and colour keys stay in every file.
    SetValue(Item::zdmLock000InfoBitTray, 1);
    SetValue(Item::zdmLock000InfoBitNupKind, 1);
    SetValue(Item::zdmLock000InfoBitMedia, 0);
    SetValue(Item::zdmLock001InfoBitColor, 0);
    ScenarioEvent record{main.c_str()};
    EXPECT_EQ(Event(kEventScenarioPresetsWritten, &record), 1);
    // Index 10 falls past the decimal digits, so its file is Q00A001A.vsd. Checking the name here
    // makes sure that the loop below covers a file with a letter digit.
    EXPECT_EQ(files[10].substr(files[10].size() - 6), u"1A.vsd");
    for (size_t i = 0; i < files.size(); ++i) {
        const bool visited = i < 12;
        EXPECT_EQ(Read(files[i], Language(), LockKey(Item::dmDefaultSource)), visited ? u"<none>" : u"7") << i;
        EXPECT_EQ(Read(files[i], Language(), LockKey(Item::zdmNUPType)), visited ? u"<none>" : u"7") << i;
        EXPECT_EQ(Read(files[i], Language(), LockKey(Item::zdmMediaType)), u"7") << i;
        EXPECT_EQ(Read(files[i], Language(), LockKey(Item::dmColor)), u"7") << i;
    }
}

TEST_F(LimitsRestrictionTest, ExportedQualityFilesAreNamedWithTheNextBaseDigits) {
    const std::u16string folder = u"C:\\_qsvl\\scenario";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::u16string main = folder + u"\\Q00A0ZZ1.vsb";
    Write(Ini(), std::u16string(CfgGetPrinterName(ctx_)), u"QualityCount", u"2");
    // The expected names are spelled out, not built with the naming function, so the event's own
    // naming is tested. From Q00A0ZZ1 the digits 00A0ZZ plus one carry to 00A100, and the entries
    // 0 and 1 complete them to Q00A1000 and Q00A1001.
    const std::u16string first = folder + u"\\Q00A1000.vsq";
    const std::u16string second = folder + u"\\Q00A1001.vsq";
    for (const auto& file : {first, second}) {
        Write(file, Language(), LockKey(Item::zdmDstResolutionBoth), u"3");
        Write(file, Language(), LockKey(Item::zdmDstResolutionW), u"3");
        Write(file, Language(), u"qualityname", u"Fine");
    }
    // The unlocked run has to come first: it must leave the keys alone, and the locked run on the
    // same files then removes them. "qualityname" is no lock key and survives both.
    SetValue(Item::zdmLock000InfoBitResolution, 0);
    ScenarioEvent record{main.c_str()};
    EXPECT_EQ(Event(kEventScenarioQualityWritten, &record), 1);
    EXPECT_EQ(Read(first, Language(), LockKey(Item::zdmDstResolutionBoth)), u"3") << "resolution not locked";

    SetValue(Item::zdmLock000InfoBitResolution, 1);
    EXPECT_EQ(Event(kEventScenarioQualityWritten, &record), 1);
    for (const auto& file : {first, second}) {
        EXPECT_EQ(Read(file, Language(), LockKey(Item::zdmDstResolutionBoth)), u"<none>");
        EXPECT_EQ(Read(file, Language(), LockKey(Item::zdmDstResolutionW)), u"<none>");
        EXPECT_EQ(Read(file, Language(), u"qualityname"), u"Fine");
    }
}

// --- The restriction dialog ---

TEST_F(LimitsRestrictionTest, DialogShowsTheValuesToBeLockedAndTheUserPresetsTexts) {
    CfgSetItemValue(ctx_, Item::wdmLock001Info, CfgGetItemValue(ctx_, Item::dmDefaultSource));
    CfgSetItemValue(ctx_, Item::wdmLock008Info, CfgGetItemValue(ctx_, Item::dmColor));
    const std::u16string section = CfgGetPrinterName(ctx_);
    Write(Ini(), section, u"PresetList2Name", u"Office A4");
    Write(Ini(), section, u"PresetList2Comment", u"Two-sided by default");
    // With preset number 121 the dialog takes its texts from list entry 2, whose name and comment
    // were written above. Opening the dialog fills the two text items, so they are read only after
    // that.
    SetValue(Item::zdmPresetNo, 121);
    ASSERT_EQ(Value(Item::zdmPresetNo), 121);

    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(dialog, nullptr);
    const std::u16string source = String(static_cast<UINT>(CfgGetItemDecoded(ctx_, Item::dmDefaultSource)));
    // The decoded value serves as the id of a string. Were that string empty, an edit control left
    // blank would match it and the comparison would prove nothing.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(Text(Item(dialog, Control::QXD_IDC_LIMITATION_EDIT_SOURCETRAY)), source);
    EXPECT_EQ(Text(Item(dialog, Control::QXD_IDC_LIMITATION_EDIT_COLOR)),
              String(static_cast<UINT>(CfgGetItemDecoded(ctx_, Item::dmColor))));
    WCHAR text[600] = {};
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), text);
    EXPECT_EQ(std::u16string(text), u"Office A4");
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetComment), text);
    EXPECT_EQ(std::u16string(text), u"Two-sided by default");
    DestroyWindow(dialog);

    SetValue(Item::zdmPresetNo, 0);
    dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), text);
    EXPECT_EQ(std::u16string(text), u"") << "a driver preset clears the texts";
    DestroyWindow(dialog);
}

TEST_F(LimitsRestrictionTest, AllKindsBoxSwitchesTheNupTextOnlyOnARealChange) {
    // What the edit page's N-up-kind control offers is what an all-kinds lock names.
    HWND edit = OpenChildPage(Page::QXD_IDD_EDIT);
    ASSERT_NE(edit, nullptr);
    std::u16string allowed;
    // Joins the choices in the order the control lists them, with a line break between them and
    // none at the end. This is the exact text expected for an all-kinds lock.
    for (const std::u16string& item : Items(GetDlgItem(edit, Control::QXD_IDC_EDIT_CHOICE_NUP_KIND)))
        allowed += (allowed.empty() ? u"" : u"\r\n") + item;
    ASSERT_NE(allowed.find(u"\r\n"), std::u16string::npos) << "the model allows several kinds";
    DestroyWindow(GetParent(edit));

    CfgSetItemValue(ctx_, Item::wdmLock003Info, CfgGetItemValue(ctx_, Item::zdmNUPPOSTKind));
    const std::u16string single = String(static_cast<UINT>(CfgGetItemDecoded(ctx_, Item::zdmNUPPOSTKind)));
    SetValue(Item::zdmLock000InfoBitNupKindAll, 0);
    // The model binds the box to the all-kinds lock bit.
    UiBindPageTable(ctx_, nullptr);
    // The order matters for what the box shows: the page table is bound, the entry is pointed at
    // the lock bit, and only then is the dialog opened, so that it starts from the 0 set above.
    ControlEntry* entry = ControlOf(Page::QXD_IDD_DIALOG_LIMITATION, Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY);
    ASSERT_NE(entry, nullptr);
    entry->item = CfgFindItem(ctx_, Item::zdmLock000InfoBitNupKindAll);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(dialog, nullptr);
    HWND box = Item(dialog, Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY);
    HWND nup = Item(dialog, Control::QXD_IDC_LIMITATION_EDIT_NUP);
    EXPECT_EQ(Text(nup), single);

    PlatClickWindow(box);
    PlatPumpMessages();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Value(Item::zdmLock000InfoBitNupKindAll), 1);
    EXPECT_EQ(Text(nup), allowed);
    PlatClickWindow(box);
    PlatPumpMessages();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Value(Item::zdmLock000InfoBitNupKindAll), 0);
    EXPECT_EQ(Text(nup), single);

    // A repeated notification finds the box and its setting in agreement: nothing changes.
    SetWindowTextW(nup, u"untouched");
    // A sent BN_CLICKED only notifies the dialog; unlike a real click it does not toggle the box.
    // The box stays unchecked while the setting is 0, and the marker text would be overwritten if
    // the N-up text were rebuilt.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY, BN_CLICKED),
                 reinterpret_cast<LPARAM>(box));
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::zdmLock000InfoBitNupKindAll), 0);
    EXPECT_EQ(Text(nup), u"untouched") << "the text is not rebuilt";
    DestroyWindow(dialog);
}

// With the administrator's locks every control of the restriction dialog that has a lock
// message carries the lock mark: while such a control is disabled a lock picture stands beside
// it, and a click on the picture explains that the administrator set the restriction. Controls
// without a lock message carry no mark and get no picture when disabled.
class LockMarkedLimits : public LimitsRestrictionTest, public testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }
};

TEST_P(LockMarkedLimits, ControlsWithALockMessageShowTheLockPictureWhileDisabled) {
    ASSERT_TRUE(CfgIsFeatureEnabled(ctx_, kFeatureSettingLock));
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(dialog, nullptr);
    PageEntry* page = Page(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(page, nullptr);
    int marked = 0;
    for (SHORT i = 0; i < page->controlCount; ++i) {
        const ControlEntry& c = page->controls[i];
        // The comparison works both ways: a mark without a lock message fails just as a lock
        // message without a mark does. The total checked after the loop keeps the test from
        // passing on a table where no control has either.
        EXPECT_EQ((c.auxFlags & kUiAuxLocked) != 0, c.lockMessageId != 0) << c.controlId;
        if (c.lockMessageId != 0) ++marked;
    }
    EXPECT_EQ(marked, 15);

    ControlEntry* source = ControlOf(Page::QXD_IDD_DIALOG_LIMITATION, Control::QXD_IDC_LIMITATION_CHOICE_SOURCETRAY);
    ControlEntry* sourceText = ControlOf(Page::QXD_IDD_DIALOG_LIMITATION, Control::QXD_IDC_LIMITATION_EDIT_SOURCETRAY);
    ControlEntry* status = ControlOf(Page::QXD_IDD_DIALOG_LIMITATION, Control::QXD_IDC_LIMITATION_BUTTON_STATUS);
    ASSERT_TRUE(source != nullptr && sourceText != nullptr && status != nullptr);
    for (ControlEntry* c : {source, sourceText, status}) {
        // The mask clears bits 0x4 and 0x8 and then sets 0x4, leaving the other flags alone: a
        // state of 0x9 would become 0x5. The windows follow only when the page is refreshed below.
        EXPECT_EQ(UiFindLockPicture(page, c), nullptr) << "an enabled control shows no lock picture";
        // These controls have no model node: their state word says they are disabled.
        c->stateFlags = (c->stateFlags & ~DWORD{0xC}) | 0x4;
    }
    UiRefreshPage(ctx_, page, 0);
    PlatPumpMessages();
    for (ControlEntry* c : {source, sourceText, status}) EXPECT_FALSE(IsWindowEnabled(c->window)) << c->controlId;
    EXPECT_NE(UiFindLockPicture(page, source), nullptr);
    EXPECT_NE(UiFindLockPicture(page, sourceText), nullptr);
    EXPECT_EQ(UiFindLockPicture(page, status), nullptr) << "no lock message, no lock picture";

    // The picture explains the administrator's restriction.
    HWND picture = UiFindLockPicture(page, source);
    ASSERT_NE(picture, nullptr);
    // The answer is queued before the click, because the click raises a message box that has to
    // find its answer waiting.
    PlatScriptMessageBoxAnswers({IDOK});
    PlatClickWindow(picture);
    PlatPumpMessages();
    const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, String(source->lockMessageId));
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, LockMarkedLimits, testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot has to go: the first nine characters of QSVLC4525.PPD give
                             // QSVLC4525. A model name of another length would need a different
                             // cut.
                             return std::string(info.param).substr(0, 9);
                         });

TEST_F(LimitsRestrictionTest, ResolutionBoxSetsTheResolutionLock) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_LIMITATION);
    ASSERT_NE(dialog, nullptr);
    HWND box = Item(dialog, Control::QXD_IDC_LIMITATION_CHOICE_RESOLUTION);
    SetValue(Item::zdmLock000InfoBitResolution, 0);
    PlatClickWindow(box);
    PlatPumpMessages();
    // This is asserted because the later steps depend on the starting state: had the box been
    // checked when the dialog opened, the first click would clear it and the two lock values would
    // be expected the wrong way round.
    ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Value(Item::zdmLock000InfoBitResolution), 1);
    PlatClickWindow(box);
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::zdmLock000InfoBitResolution), 0);
    DestroyWindow(dialog);
}

TEST_F(LimitsRestrictionTest, OkAsksFirstAndOnlyAnAcceptedAnswerMarksTheRestrictionsChanged) {
    ctx_->work->frame.lockDataChanged = 0;
    CfgSetItemValue(ctx_, Item::zdmLockDstResolutionBoth, CfgGetItemValue(ctx_, Item::zdmDstResolutionBoth));
    SetValue(Item::wdmLock007Info, 0);
    bool stayedOpen = false;
    // Neither the flag's cleared value nor its set value is -1, so a second step that never ran
    // cannot pass for a flag left at 0.
    LONG flagAfterCancel = -1;
    // The steps run in order while the dialog is open. The first presses OK and cancels the
    // question; the second records that the dialog is still there and the flag still 0, then
    // presses OK and accepts. These states must be caught inside the step, since the dialog is
    // gone once RunDialog returns.
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_LIMITATION,
                                     {[&](HWND dialog) {
                                          PlatScriptMessageBoxAnswers({IDCANCEL});
                                          PlatClickWindow(GetDlgItem(dialog, IDOK));
                                      },
                                      [&](HWND dialog) {
                                          stayedOpen = IsWindow(dialog) != FALSE;
                                          flagAfterCancel = ctx_->work->frame.lockDataChanged;
                                          PlatScriptMessageBoxAnswers({IDOK});
                                          PlatClickWindow(GetDlgItem(dialog, IDOK));
                                      }});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(flagAfterCancel, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ctx_->work->frame.lockDataChanged, 1);
    // The value was set to 0 before the dialog opened; after the accepted OK it must equal the
    // locked resolution.
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmLock007Info), CfgGetItemValue(ctx_, Item::zdmLockDstResolutionBoth));
    const std::vector<std::u16string> shown = ShownTexts();
    // Each press of OK asks once, so the cancelled and the accepted attempt make two messages.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], String(kUiMsgConfirmRestrictions));
    EXPECT_FALSE(shown[0].empty());
    EXPECT_EQ(PlatShownMessageBoxes()[0].caption, std::u16string(CfgGetPrinterName(ctx_)));
}

}  // namespace
