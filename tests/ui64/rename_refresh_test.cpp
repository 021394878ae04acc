// The rename follow-up (detection by the name marker, skipped for connections and client
// copies, the state section carried over) and the one-time preset refresh with its modes.
#include "setup/rename_refresh.h"

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "store/store_model.h"
#include "table_ids.h"
#include "module_fixture.h"
#include "ui_fixture.h"

namespace {

class RenameTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\_qsvl", nullptr));
        PlatClearShownMessageBoxes();
    }
    SettingsContext* ContextOf(HANDLE printer) {
        SettingsContext* ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
    static std::u16string Get(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
        WCHAR value[512] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", value, 512, file.c_str());
        return value;
    }
    static void Put(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                    const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
    }
    static DWORD RefreshData(HANDLE printer) {
        DWORD value = 0, type = 0, needed = 0;
        if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"PresetRefresh"), &type, reinterpret_cast<BYTE*>(&value),
                            sizeof value, &needed) != ERROR_SUCCESS)
            return 0xFFFFFFFF;
        return value;
    }
    static void WriteModel(const std::string& text) {
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini", text));
    }
};

TEST_F(RenameTest, AClientCopyIsOneWithANonEmptyClientName) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = ContextOf(printer);
    EXPECT_FALSE(UiIsClientCopy(ctx));
    SetText(printer, u"ClientName", u"");
    EXPECT_FALSE(UiIsClientCopy(ctx));
    SetText(printer, u"ClientName", u"WORKSTATION-7");
    EXPECT_TRUE(UiIsClientCopy(ctx));
    // A value longer than its 520-byte read counts as missing.
    SetText(printer, u"ClientName", std::u16string(300, u'x'));
    EXPECT_FALSE(UiIsClientCopy(ctx));
}

// The follow-up runs only when the stored name differs (letter case aside) or is missing,
// and never for a connection or a client copy: the printer keys then come from the model.
TEST_F(RenameTest, OnlyAPrinterWhoseMarkerNamesAnotherPrinterIsFollowed) {
    WriteModel("[us]\r\nMergeKey=model-key\r\n");
    HANDLE local = NewPrinter();
    HANDLE connection = NewPrinter(u"\\\\server");
    HANDLE client = NewPrinter();
    SetText(client, u"ClientName", u"PC");
    struct Case {
        const char* what;
        HANDLE printer;
        std::u16string marker;  // empty: none
        BOOL followed;
    } cases[] = {
        {"same name in other letters", local, u"ui printer 0", FALSE},
        {"connection", connection, u"Old", FALSE},
        {"client copy", client, u"Old", FALSE},
        {"other name", local, u"Old Name", TRUE},
    };
    for (const Case& c : cases) {
        SettingsContext* ctx = ContextOf(c.printer);
        const std::u16string ini = CfgGetIniPath(ctx);
        const std::u16string name = CfgGetPrinterName(ctx);
        DeleteFileW(ini.c_str());
        if (!c.marker.empty()) SetText(c.printer, u"QSVLPrinterName", c.marker);
        const LONG kind = ctx->work->kind;
        EXPECT_EQ(UiFollowPrinterRename(ctx), c.followed) << c.what;
        EXPECT_EQ(ctx->work->kind, kind) << c.what;
        EXPECT_EQ(Get(ini, name, u"MergeKey"), c.followed ? u"model-key" : u"<none>") << c.what;
    }
}

TEST_F(RenameTest, TheStateSectionOfTheOldNameReplacesTheNewNamesSection) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = ContextOf(printer);
    const std::u16string state = u"C:\\_qsvl\\QXSTATE.ini";
    const std::u16string name = CfgGetPrinterName(ctx);
    ASSERT_TRUE(WriteRootFile(state, "[Old Name]\r\nBidiFlag=1\r\nBidiFunc=12\r\n[" + U8(name) +
                                         "]\r\nStale=1\r\n[Other]\r\nKeep=1\r\n"));
    SetText(printer, u"QSVLPrinterName", u"Old Name");
    ASSERT_TRUE(UiFollowPrinterRename(ctx));
    EXPECT_EQ(Get(state, name, u"BidiFlag"), u"1");
    EXPECT_EQ(Get(state, name, u"BidiFunc"), u"12");
    EXPECT_EQ(Get(state, name, u"Stale"), u"<none>");
    EXPECT_EQ(Get(state, u"Old Name", u"BidiFlag"), u"1");
    EXPECT_EQ(Get(state, u"Other", u"Keep"), u"1");

    // Without a marker there is no old section to carry; the rest of the follow-up runs.
    HANDLE fresh = NewPrinter();
    SettingsContext* freshCtx = ContextOf(fresh);
    const std::u16string freshName = CfgGetPrinterName(freshCtx);
    EXPECT_TRUE(UiFollowPrinterRename(freshCtx));
    EXPECT_EQ(Get(state, freshName, u"BidiFlag"), u"<none>");
}

// "PresetRefresh" done: every mode answers at once; "PackInstallDone" silences the first-use
// questions (mode 0 becomes the silent mode 1) and turns the device entry's mode 2 off.
TEST_F(RenameTest, TheRefreshModesFollowTheirMarks) {
    struct Case {
        const char* what;
        DWORD mode;
        const char16_t* presetRefresh;    // printer section key, or null
        const char16_t* packInstallDone;  // printer section key, or null
        std::vector<int> answers;
        size_t boxes;
        bool marked;
    } cases[] = {
        {"done, document", kPresetRefreshDocument, u"1", nullptr, {}, 0, false},
        {"done, silent", kPresetRefreshSilent, u"1", nullptr, {}, 0, false},
        {"done, device", kPresetRefreshDevice, u"1", nullptr, {}, 0, false},
        {"pack-installed device entry", kPresetRefreshDevice, nullptr, u"1", {}, 0, false},
        {"pack-installed document entry", kPresetRefreshDocument, nullptr, u"1", {}, 0, true},
        {"silent", kPresetRefreshSilent, nullptr, nullptr, {}, 0, true},
        {"device entry", kPresetRefreshDevice, nullptr, nullptr, {IDOK}, 1, true},
        // The document entry's device options dialog, not answered here, ends without OK.
        {"document entry, options not kept", kPresetRefreshDocument, nullptr, nullptr, {IDOK}, 1, false},
        {"refresh flag 256 has a zero low byte", kPresetRefreshSilent, u"256", nullptr, {}, 0, true},
    };
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter();
        SettingsContext* ctx = ContextOf(printer);
        const std::u16string ini = CfgGetIniPath(ctx);
        const std::u16string name = CfgGetPrinterName(ctx);
        if (c.presetRefresh != nullptr) Put(ini, name, u"PresetRefresh", c.presetRefresh);
        if (c.packInstallDone != nullptr) Put(ini, name, u"PackInstallDone", c.packInstallDone);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers(c.answers);
        EXPECT_TRUE(UiRunPresetRefresh(ctx, c.mode)) << c.what;
        const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
        ASSERT_EQ(shown.size(), c.boxes) << c.what;
        for (const PlatShownMessageBox& box : shown) {
            EXPECT_EQ(box.caption, name) << c.what;
            EXPECT_EQ(box.style & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION)) << c.what;
        }
        if (!shown.empty()) EXPECT_NE(shown[0].text.find(u"first use"), std::u16string::npos) << c.what;
        if (c.marked) {
            EXPECT_EQ(Get(ini, name, u"PresetRefresh"), u"1") << c.what;
            EXPECT_EQ(RefreshData(printer), 1u) << c.what;
        } else {
            EXPECT_EQ(RefreshData(printer), 0xFFFFFFFFu) << c.what;
            EXPECT_EQ(Get(ini, name, u"PresetRefresh"), c.presetRefresh ? c.presetRefresh : u"<none>") << c.what;
        }
    }
}

// Without the printer's default settings file the refresh leaves the preset list as it was.
TEST_F(RenameTest, WithoutADefaultFileThePresetListStaysAsItWas) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = ContextOf(printer);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string name = CfgGetPrinterName(ctx);
    Put(ini, name, u"Count", u"2");
    Put(ini, name, u"PresetList0", u"C:\\_qsvl\\a.vsr");
    Put(ini, name, u"PresetList1", u"C:\\_qsvl\\b.vst");
    PlatScriptMessageBoxAnswers({IDOK});
    EXPECT_FALSE(UiRefreshDefaultPresets(ctx, 1));
    EXPECT_EQ(Get(ini, name, u"Count"), u"2");
    EXPECT_EQ(Get(ini, name, u"PresetList1"), u"C:\\_qsvl\\b.vst");
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

}  // namespace

namespace {

// A read-only copy of a default preset whose file now has the watermark on (which the
// printer's tint-block function forbids) is dropped after the user confirms; Cancel keeps
// the list; presets of other kinds stay in their order.
TEST_F(RenameTest, ADefaultPresetCopyThatNoLongerFitsIsDroppedAfterConfirmation) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = ContextOf(printer);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string name = CfgGetPrinterName(ctx);
    const std::u16string lang = StoGetLangSection(ctx);
    const std::u16string driver = kDriverDirectory;
    ASSERT_TRUE(WriteRootFile(driver + u"defaults.vsb", "[" + U8(lang) + "]\r\nNumDeficonfiles=1\r\nDeficonfiles1=a.vsd\r\n"));
    ASSERT_TRUE(WriteRootFile(driver + u"a.vsd", "[" + U8(lang) + "]\r\nzdmFuncSelectWaterMark=0\r\n"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\a.vsd", "[" + U8(lang) + "]\r\nzdmFuncSelectWaterMark=1\r\n"));
    CfgSetItemValue(ctx, Item::zdmFunc2SelectTintBlockUI, 1);
    auto list = [&] {
        Put(ini, name, u"DefaultVst", driver + u"defaults.vsb");
        Put(ini, name, u"Count", u"2");
        Put(ini, name, u"PresetList0", u"C:\\_qsvl\\a.vsr");
        Put(ini, name, u"PresetList0Name", u"Copy of a");
        Put(ini, name, u"PresetList1", u"C:\\_qsvl\\mine");
        Put(ini, name, u"PresetList1Name", u"Mine");
    };
    list();
    PlatScriptMessageBoxAnswers({IDCANCEL});
    EXPECT_FALSE(UiRefreshDefaultPresets(ctx, 1));
    EXPECT_EQ(PlatShownMessageBoxes().size(), 1u);
    EXPECT_EQ(Get(ini, name, u"Count"), u"2");
    EXPECT_EQ(Get(ini, name, u"PresetList0"), u"C:\\_qsvl\\a.vsr");

    PlatClearShownMessageBoxes();
    PlatScriptMessageBoxAnswers({IDOK});
    UiRefreshDefaultPresets(ctx, 1);
    EXPECT_EQ(PlatShownMessageBoxes().size(), 1u);
    EXPECT_EQ(Get(ini, name, u"PresetList0"), u"C:\\_qsvl\\mine");
    EXPECT_EQ(Get(ini, name, u"PresetList0Name"), u"Mine");
}

// A list longer than the sheet's slots (written by an older set-up or by hand) is rebuilt
// whole: every entry up to "Count" keeps its place; an absurd count leaves the list alone.
TEST_F(RenameTest, TheRebuildKeepsEveryCountedPreset) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = ContextOf(printer);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string name = CfgGetPrinterName(ctx);
    const std::u16string lang = StoGetLangSection(ctx);
    const std::u16string driver = kDriverDirectory;
    ASSERT_TRUE(WriteRootFile(driver + u"defaults.vsb", "[" + U8(lang) + "]\r\nNumDeficonfiles=1\r\nDeficonfiles1=a.vsd\r\n"));
    ASSERT_TRUE(WriteRootFile(driver + u"a.vsd", "[" + U8(lang) + "]\r\nzdmFuncSelectWaterMark=0\r\n"));
    Put(ini, name, u"DefaultVst", driver + u"defaults.vsb");
    constexpr int kEntries = 20;
    Put(ini, name, u"Count", std::u16string(u"20"));
    for (int i = 0; i < kEntries; ++i) {
        const std::u16string n = U16(std::to_string(i));
        Put(ini, name, u"PresetList" + n, u"C:\\_qsvl\\mine" + n);
        Put(ini, name, u"PresetList" + n + u"Name", u"Mine " + n);
    }
    EXPECT_TRUE(UiRefreshDefaultPresets(ctx, 0));
    EXPECT_EQ(Get(ini, name, u"Count"), u"20");
    EXPECT_EQ(Get(ini, name, u"PresetList16"), u"C:\\_qsvl\\mine16");
    EXPECT_EQ(Get(ini, name, u"PresetList19Name"), u"Mine 19");

    Put(ini, name, u"Count", u"2000000000");
    EXPECT_FALSE(UiRefreshDefaultPresets(ctx, 0));
    EXPECT_EQ(Get(ini, name, u"Count"), u"2000000000");
    EXPECT_EQ(Get(ini, name, u"PresetList19Name"), u"Mine 19");
}

}  // namespace

namespace {

// The device options dialog of the first use, on a printer whose resource modules hold the
// real dialogs.
class FirstUseOptionsTest : public ModuleTest {
protected:
    DWORD RefreshData() {
        DWORD value = 0, type = 0, needed = 0;
        if (GetPrinterDataW(printer_, const_cast<LPWSTR>(u"PresetRefresh"), &type, reinterpret_cast<BYTE*>(&value),
                            sizeof value, &needed) != ERROR_SUCCESS)
            return 0xFFFFFFFF;
        return value;
    }
    static std::u16string Ini(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
        WCHAR value[512] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", value, 512, file.c_str());
        return value;
    }
};

// The first use of the document sheet: message 7004, then the device options dialog with
// its Cancel button hidden. Its OK saves the device options to printer data and marks the
// refresh done; closing it otherwise saves and marks nothing, and the next use asks again.
TEST_F(FirstUseOptionsTest, FirstUseShowsTheDeviceOptionsWithoutCancelAndOnlyItsOkCounts) {
    HANDLE printer = printer_;
    SettingsContext* ctx = ctx_;
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string name = CfgGetPrinterName(ctx);
    auto duplexData = [printer] {
        DWORD value = 0xFFFFFFFF, type = 0, needed = 0;
        GetPrinterDataW(printer, const_cast<LPWSTR>(u"Duplex"), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                        &needed);
        return value;
    };
    CfgSetItemValue(ctx, Item::zdmSourceOptionTypeDuplex, 0);
    const DWORD duplexBefore = duplexData();
    ASSERT_EQ(duplexBefore == 0 || duplexBefore == 0xFFFFFFFF, true);

    struct Seen {
        bool shown = false;
        bool cancelExists = false;
        bool cancelShown = true;
        bool firstUseMark = false;
        size_t boxesBefore = 0;
    };
    struct Case {
        const char* what;
        WORD command;  // how the person leaves the dialog
        bool accepted;
    };
    const Case cases[] = {
        {"Esc", IDCANCEL, false},
        {"closed", IDNO, false},
        {"OK", IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static Seen seen;
        static const Case* current;
        static SettingsContext* context;
        seen = Seen{};
        current = &c;
        context = ctx;
        PlatClearShownMessageBoxes();
        PlatSetModalIdleHook(
            [](HWND dialog, void*) {
                if (seen.shown) return;
                seen.shown = true;
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                seen.cancelExists = cancel != nullptr;
                seen.cancelShown = cancel != nullptr && (GetWindowLongPtrW(cancel, GWL_STYLE) & WS_VISIBLE) != 0;
                seen.firstUseMark = context->work->frame.setupOptionDialogActive != 0;
                seen.boxesBefore = PlatShownMessageBoxes().size();
                // The person ticks the duplex unit among the options, then leaves.
                CfgSetItemValue(context, Item::zdmSourceOptionTypeDuplex, 1);
                SendMessageW(dialog, WM_COMMAND, current->command, 0);
            },
            nullptr);
        EXPECT_TRUE(UiRunPresetRefresh(ctx, kPresetRefreshDocument));
        PlatSetModalIdleHook(nullptr, nullptr);
        ASSERT_TRUE(seen.shown) << "the device options dialog was shown";
        EXPECT_TRUE(seen.cancelExists);
        EXPECT_FALSE(seen.cancelShown);
        EXPECT_TRUE(seen.firstUseMark);
        EXPECT_EQ(ctx->work->frame.setupOptionDialogActive, 0) << "the mark lasts while the dialog is shown";
        const std::vector<PlatShownMessageBox> boxes = PlatShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(seen.boxesBefore, 1u) << "message 7004 comes before the dialog";
        EXPECT_NE(boxes[0].text.find(u"first use"), std::u16string::npos);
        EXPECT_EQ(boxes[0].style & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
        if (c.accepted) {
            EXPECT_EQ(Ini(ini, name, u"PresetRefresh"), u"1");
            EXPECT_EQ(RefreshData(), 1u);
            EXPECT_NE(duplexData(), 0u) << "the device options were saved";
            EXPECT_NE(duplexData(), 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(Ini(ini, name, u"PresetRefresh"), u"<none>");
            EXPECT_EQ(RefreshData(), 0xFFFFFFFFu);
            EXPECT_EQ(duplexData(), duplexBefore) << "nothing was saved";
            EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmSourceOptionTypeDuplex), 0u) << "the options went back";
        }
    }
    // Done once: the next use asks nothing.
    PlatClearShownMessageBoxes();
    EXPECT_TRUE(UiRunPresetRefresh(ctx, kPresetRefreshDocument));
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

}  // namespace
