// The document and device sheets driven through the exports as the print subsystem's sheet
// library drives them (INIT, GET_INFO_HEADER, SET_RESULT, GET_ICON, DESTROY), with a library
// callback of the test's own; the document calls without a sheet; the printer properties and
// the document properties through the common property-sheet entry.
#include <gtest/gtest.h>

#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <map>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "entry/ui_entries.h"
#include "qsvl/le_bytes.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "setup/printer_data.h"
#include "setup/setup.h"
#include "modules/module_services.h"
#include "modules/sheet_extension.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "sheet/property_sheets.h"
#include "stand_in_script.h"
#include "store/module_data.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

constexpr char16_t kSheetsCopier[] = u"Sheets Copier";
const HANDLE kSheetsLibraryHandle = reinterpret_cast<HANDLE>(0x7A11);

struct SheetsCall {
    HANDLE handle;
    UINT function;
    LPARAM lParam1;
    LPARAM lParam2;
};
std::vector<SheetsCall> g_sheetsCalls;
LONG_PTR g_sheetsAnswer = 1;

// The sheet library's callback: records each call; pages it takes are released by the test.
LONG_PTR SheetsLibraryCallback(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    g_sheetsCalls.push_back({handle, function, lParam1, lParam2});
    return g_sheetsAnswer;
}

// What a printer keeps of its settings: every printer-data value (but the take-over mark of
// the device's trays), the printer's device mode and its settings INI file.
struct SheetsStoredState {
    std::map<std::u16string, std::vector<BYTE>> data;
    std::vector<BYTE> devmode;
    std::string ini;
    bool operator==(const SheetsStoredState&) const = default;
};

class SheetsTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        g_sheetsCalls.clear();
        g_sheetsAnswer = 1;
        Install(kSheetsCopier);
        printer_ = Open(kSheetsCopier);
        ASSERT_NE(printer_, nullptr);
        input_ = ContextDevmode(kSheetsCopier);
        ASSERT_EQ(input_.size(), kDevmodeSize);
        output_.assign(kDevmodeSize, 0);
        name_ = kSheetsCopier;
    }
    void TearDown() override {
        ReleasePages();
        if (printer_ != nullptr) ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }

    DOCUMENTPROPERTYHEADER DocumentHeader(DWORD mode) {
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = printer_;
        h.pszPrinterName = name_.data();
        h.pdmIn = reinterpret_cast<DEVMODEW*>(input_.data());
        h.pdmOut = reinterpret_cast<DEVMODEW*>(output_.data());
        h.cbOut = kDevmodeSize;
        h.fMode = mode;
        return h;
    }
    // A prompted document sheet of another printer of the test, without an input device mode.
    DOCUMENTPROPERTYHEADER PromptHeaderFor(HANDLE printer, std::u16string& name) {
        DOCUMENTPROPERTYHEADER h = DocumentHeader(kUiDmPrompt | kUiDmCopy);
        h.hPrinter = printer;
        h.pszPrinterName = name.data();
        h.pdmIn = nullptr;
        return h;
    }
    DEVICEPROPERTYHEADER DeviceHeader(WORD flags) {
        DEVICEPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.Flags = flags;
        h.hPrinter = printer_;
        h.pszPrinterName = name_.data();
        return h;
    }
    static PROPSHEETUI_INFO Info(const void* header) {
        PROPSHEETUI_INFO info{};
        info.cbSize = sizeof info;
        info.Version = PROPSHEETUI_INFO_VERSION;
        info.Flags = PSUIINFO_UNICODE;
        info.hComPropSheet = kSheetsLibraryHandle;
        info.pfnComPropSheet = SheetsLibraryCallback;
        info.lParamInit = reinterpret_cast<LPARAM>(header);
        return info;
    }
    static LONG_PTR Call(LONG_PTR (*sheet)(void*, LPARAM), PROPSHEETUI_INFO& info, WORD reason, LPARAM param = 0) {
        info.Reason = reason;
        return sheet(&info, param);
    }
    static SettingsContext* Context(const PROPSHEETUI_INFO& info) {
        return reinterpret_cast<SettingsContext*>(info.UserData);
    }

    // The page records the sheet handed to the library, in order.
    static std::vector<PROPSHEETPAGEW> AddedPages() {
        std::vector<PROPSHEETPAGEW> pages;
        for (const SheetsCall& c : g_sheetsCalls) {
            if (c.function != CPSFUNC_ADD_HPROPSHEETPAGE) continue;
            PROPSHEETPAGEW record{};
            EXPECT_TRUE(PlatGetPropertySheetPageRecord(reinterpret_cast<HPROPSHEETPAGE>(c.lParam1), &record));
            EXPECT_EQ(c.handle, kSheetsLibraryHandle);
            EXPECT_EQ(c.lParam2, 0);
            pages.push_back(record);
        }
        return pages;
    }
    static std::vector<SheetsCall> Results() {
        std::vector<SheetsCall> results;
        for (const SheetsCall& c : g_sheetsCalls)
            if (c.function == CPSFUNC_SET_RESULT) results.push_back(c);
        return results;
    }
    static void ReleasePages() {
        for (const SheetsCall& c : g_sheetsCalls)
            if (c.function == CPSFUNC_ADD_HPROPSHEETPAGE && g_sheetsAnswer != 0)
                DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(c.lParam1));
        g_sheetsCalls.clear();
    }

    // The page ids of the context's PageTable with the flag and an enabled node.
    static std::vector<WORD> ExpectedPages(SettingsContext* ctx, DWORD flag) {
        std::vector<WORD> ids;
        for (SHORT i = 0; i < ctx->pageTable->count; ++i) {
            const PageEntry& p = ctx->pageTable->pages[i];
            if ((p.flags & flag) != 0 && CfgIsKeyNodeDisabled(ctx, p.nameKey) == 0)
                ids.push_back(static_cast<WORD>(p.pageId));
        }
        return ids;
    }
    static std::vector<WORD> Templates(const std::vector<PROPSHEETPAGEW>& pages) {
        std::vector<WORD> ids;
        for (const PROPSHEETPAGEW& p : pages) ids.push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p.pszTemplate)));
        return ids;
    }

    SheetsStoredState Stored() {
        SheetsStoredState s;
        for (DWORD i = 0;; ++i) {
            WCHAR value[256] = {};
            BYTE data[12000] = {};
            DWORD valueChars = 0, type = 0, size = 0;
            if (EnumPrinterDataW(printer_, i, value, 256, &valueChars, &type, data, sizeof data, &size) != ERROR_SUCCESS)
                break;
            // The take-over mark is checked on its own.
            if (std::u16string(value) != u"BidiExFlag") s.data[value].assign(data, data + size);
        }
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        if (needed != 0 && GetPrinterW(printer_, 2, info.data(), needed, &needed)) {
            const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
            if (p2->pDevMode != nullptr) {
                const auto* dm = reinterpret_cast<const BYTE*>(p2->pDevMode);
                s.devmode.assign(dm, dm + p2->pDevMode->dmSize + p2->pDevMode->dmDriverExtra);
            }
        }
        s.ini = ReadRootFile(SettingsIniPath(kSheetsCopier)).value_or("");
        return s;
    }

    HANDLE printer_ = nullptr;
    std::u16string name_;
    std::vector<BYTE> input_;
    std::vector<BYTE> output_;
};

TEST_F(SheetsTest, SizeOnlyCallsAnswerTheDevmodeSizeWithoutTouchingThePrinter) {
    // No printer at all: the answer needs no set-up check and no context.
    EXPECT_EQ(DrvDocumentProperties(nullptr, nullptr, name_.data(), nullptr, nullptr, 0), 1236);
    EXPECT_EQ(DrvDocumentProperties(nullptr, nullptr, name_.data(), nullptr, nullptr, kUiDmCopy | kUiDmPrompt), 1236);
    EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, nullptr, name_.data(), nullptr, nullptr), 1236);

    struct Row {
        const char* what;
        DWORD mode;
        bool output;
    };
    for (const Row& row : {Row{"mode 0", 0, true}, Row{"no output", kUiDmCopy, false}}) {
        SCOPED_TRACE(row.what);
        DOCUMENTPROPERTYHEADER h = DocumentHeader(row.mode);
        h.hPrinter = nullptr;
        h.cbOut = 0;
        if (!row.output) h.pdmOut = nullptr;
        EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1236);
        EXPECT_EQ(h.cbOut, 1236u);
    }
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1) << "no header";
    EXPECT_EQ(output_, std::vector<BYTE>(kDevmodeSize, 0));
}

TEST_F(SheetsTest, DocumentSheetRunsItsReasonsAndAddsItsPagesInTableOrder) {
    DOCUMENTPROPERTYHEADER header = DocumentHeader(kUiDmPrompt | kUiDmCopy);
    PROPSHEETUI_INFO info = Info(&header);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    SettingsContext* ctx = Context(info);
    ASSERT_NE(ctx, nullptr);

    const UiSheetState& sheet = ctx->work->sheet;
    EXPECT_EQ(sheet.kind, kUiSheetDocument);
    EXPECT_EQ(sheet.mode, kUiDmPrompt | kUiDmCopy);
    EXPECT_EQ(sheet.inputDevmode, input_.data());
    EXPECT_EQ(sheet.outputDevmode, output_.data());
    EXPECT_EQ(sheet.handle, kSheetsLibraryHandle);
    EXPECT_EQ(sheet.applied, 0);
    EXPECT_EQ(sheet.savedDevmode, nullptr) << "no device query pending";
    EXPECT_EQ(ctx->work->frame.commitFlag, 0);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPropertyType), 0u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNoPermission), 0u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmOSKind), 2u);

    const std::vector<PROPSHEETPAGEW> pages = AddedPages();
    const std::vector<WORD> expected = ExpectedPages(ctx, kUiDocumentPages);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Templates(pages), expected);
    for (const PROPSHEETPAGEW& p : pages) {
        EXPECT_EQ(p.dwSize, 96u);
        EXPECT_EQ(p.dwFlags, static_cast<DWORD>(PSP_HASHELP));
        EXPECT_EQ(p.pfnDlgProc, &UiPageProc);
        EXPECT_EQ(p.lParam, reinterpret_cast<LPARAM>(ctx));
        EXPECT_EQ(p.hInstance, ctx->stringModule);
        EXPECT_EQ(p.pszTitle, nullptr);
    }

    PROPSHEETUI_INFO_HEADER infoHeader{};
    infoHeader.cbSize = sizeof infoHeader;
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_GET_INFO_HEADER,
                   reinterpret_cast<LPARAM>(&infoHeader)),
              1);
    EXPECT_EQ(infoHeader.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(infoHeader.pTitle, name_.data());
    EXPECT_EQ(infoHeader.hInst, UiGetModuleHandle());
    EXPECT_EQ(infoHeader.IconID, 64082u);

    SETRESULT_INFO set{};
    set.cbSize = sizeof set;
    set.Result = 7;
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&set)), 1);
    EXPECT_EQ(info.Result, 7u);
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_GET_ICON), -1);
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_BEFORE_INIT), 1);

    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(info.UserData, 0u) << "the context is gone";
    EXPECT_EQ(info.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
    EXPECT_TRUE(Results().empty());

    // Without a context the later reasons refuse.
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_GET_INFO_HEADER,
                   reinterpret_cast<LPARAM>(&infoHeader)),
              -1);
}

TEST_F(SheetsTest, ModeFlagsSetTheSheetsEnvironmentBytes) {
    struct Row {
        DWORD mode;
        ULONG_PTR callSource;
        ULONG_PTR noPermission;
    };
    for (const Row& row : {Row{kUiDmPrompt, 0, 0}, Row{kUiDmPrompt | kUiDmUserDefault, 1, 0},
                           Row{kUiDmPrompt | kUiDmNoPermission, 0, 1},
                           Row{kUiDmPrompt | kUiDmUserDefault | kUiDmNoPermission, 1, 1}}) {
        SCOPED_TRACE(row.mode);
        DOCUMENTPROPERTYHEADER header = DocumentHeader(row.mode);
        PROPSHEETUI_INFO info = Info(&header);
        ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(info);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmCallSrc), row.callSource);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNoPermission), row.noPermission);
        EXPECT_EQ(ctx->work->sheet.mode, row.mode);
        Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY);
        ReleasePages();
    }
}

TEST_F(SheetsTest, TheMergedInputCannotChangeTheEnvironmentBytes) {
    // An input device mode from another machine claims companions and a user-code provider.
    SettingsContext* probe = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(probe, nullptr);
    const ULONG_PTR jobBinder = CfgGetItemValue(probe, Item::zdmJBInstalled);
    std::copy(probe->devmode, probe->devmode + kDevmodeSize, input_.begin());
    BYTE* saved = probe->devmode;
    probe->devmode = input_.data();
    CfgSetItemValue(probe, Item::zdmJBInstalled, 1 - (jobBinder & 1));
    CfgSetItemValue(probe, Item::zdmPLInstalled, 1);
    CfgSetItemValue(probe, Item::zdmUserCodeGet, 1);
    CfgSetItemValue(probe, Item::zdmUserCodeDLL, 1);
    probe->devmode = saved;
    CfgDestroyContext(probe);

    for (DWORD mode : {kUiDmPrompt | kUiDmCopy | kUiDmModify, kUiDmCopy | kUiDmModify}) {
        SCOPED_TRACE(mode);
        DOCUMENTPROPERTYHEADER header = DocumentHeader(mode);
        PROPSHEETUI_INFO info = Info(&header);
        SettingsContext* ctx = nullptr;
        if ((mode & kUiDmPrompt) != 0) {
            ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
            ctx = Context(info);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmJBInstalled), jobBinder);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPLInstalled), 0u);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserCodeGet), 0u);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserCodeDLL), 0u);
            Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY);
            ReleasePages();
        } else {
            // Without a sheet the bytes land in the output device mode.
            ASSERT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
            SettingsContext* reader = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
            ASSERT_NE(reader, nullptr);
            BYTE* own = reader->devmode;
            reader->devmode = output_.data();
            EXPECT_EQ(CfgGetItemValue(reader, Item::zdmPLInstalled), 0u);
            EXPECT_EQ(CfgGetItemValue(reader, Item::zdmUserCodeGet), 0u);
            EXPECT_EQ(CfgGetItemValue(reader, Item::zdmUserCodeDLL), 0u);
            reader->devmode = own;
            CfgDestroyContext(reader);
        }
    }
}

// The close of the document sheet: the pages' CommitFlag, an earlier Apply and a pending
// take-over of the device's trays decide what is written and what the library hears.
TEST_F(SheetsTest, DocumentSheetCloseMatrix) {
    struct Row {
        const char* what;
        LONG commitFlag;
        LONG applied;
        DWORD mode;
        bool queried;           // the device was queried and its trays wait to be taken over
        ULONG_PTR result;       // the info's result
        bool reported;          // CPSFUNC_SET_RESULT 1 to the library
        bool storedUnchanged;   // the printer's stored settings byte for byte as before
        bool outputWritten;
        bool userCopies;        // the written output carries the copies the person set
        bool takeoverRecorded;  // "BidiExFlag" written
    };
    const Row rows[] = {
        {"OK with copy", 1, 0, kUiDmPrompt | kUiDmCopy, false, 1, true, false, true, true, false},
        {"OK with update", 1, 0, kUiDmPrompt | kUiDmUpdate, false, 1, true, false, true, true, false},
        {"OK with copy, trays pending", 1, 0, kUiDmPrompt | kUiDmCopy, true, 1, true, false, true, true, true},
        {"cancel after an Apply", 0, 1, kUiDmPrompt | kUiDmCopy, false, 1, true, true, false, false, false},
        {"cancel after an Apply, trays pending", 0, 1, kUiDmPrompt | kUiDmCopy, true, 1, true, true, false, false, true},
        {"plain cancel", 0, 0, kUiDmPrompt | kUiDmCopy, false, 0, false, true, false, false, false},
        // The take-over survives the cancel: the device mode as the sheet opened (the device's
        // trays, not the person's copies) is committed and the take-over recorded.
        {"plain cancel, trays pending", 0, 0, kUiDmPrompt | kUiDmCopy, true, 1, true, false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"));
        if (row.queried)
            SetPrinterDword(kSheetsCopier, u"BidiFlag", 1);
        else
            DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"));
        std::fill(output_.begin(), output_.end(), 0);
        const SheetsStoredState before = Stored();

        DOCUMENTPROPERTYHEADER header = DocumentHeader(row.mode);
        PROPSHEETUI_INFO info = Info(&header);
        ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(info);
        EXPECT_EQ(ctx->work->sheet.savedDevmode != nullptr, row.queried);
        // The person changes the copies on a page; the pages leave their verdict.
        const ULONG_PTR openedCopies = CfgGetItemValue(ctx, Item::dmCopies);
        CfgSetItemValue(ctx, Item::dmCopies, openedCopies + 4);
        ctx->work->frame.commitFlag = row.commitFlag;
        ctx->work->sheet.applied = row.applied;
        ReleasePages();
        const SheetsStoredState opened = Stored();

        EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(info.UserData, 0u);
        EXPECT_EQ(info.Result, row.result);
        const std::vector<SheetsCall> results = Results();
        ASSERT_EQ(results.size(), row.reported ? 1u : 0u);
        if (row.reported) {
            EXPECT_EQ(results[0].handle, kSheetsLibraryHandle);
            EXPECT_EQ(results[0].lParam1, 0);
            EXPECT_EQ(results[0].lParam2, CPSUI_OK);
        }
        if (row.storedUnchanged) EXPECT_TRUE(Stored() == opened) << "the close wrote stored settings";
        if (row.storedUnchanged && !row.applied && !row.queried) EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(output_ != std::vector<BYTE>(kDevmodeSize, 0), row.outputWritten);
        if (row.outputWritten)
            EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(output_.data())->dmCopies,
                      static_cast<short>(openedCopies + (row.userCopies ? 4 : 0)));
        EXPECT_EQ(PrinterValue(kSheetsCopier, u"BidiExFlag").empty(), !row.takeoverRecorded);
    }
}

// A sheet opened and cancelled on a printer whose preset list is empty leaves the list empty:
// the preset list is the set-up's, the opening adds no entry to it.
TEST_F(SheetsTest, ACancelledSheetLeavesAnEmptyPresetListEmpty) {
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"));
    const std::u16string ini = SettingsIniPath(kSheetsCopier);
    for (bool document : {true, false}) {
        SCOPED_TRACE(document ? "document sheet" : "device sheet");
        DOCUMENTPROPERTYHEADER docHeader = DocumentHeader(kUiDmPrompt | kUiDmCopy);
        DEVICEPROPERTYHEADER devHeader = DeviceHeader(0);
        PROPSHEETUI_INFO info = document ? Info(&docHeader) : Info(&devHeader);
        auto sheet = document ? DrvDocumentPropertySheets : DrvDevicePropertySheets;
        ASSERT_EQ(Call(sheet, info, PROPSHEETUI_REASON_INIT), 1);
        ASSERT_NE(Context(info), nullptr);
        EXPECT_EQ(StoReadPresetCount(Context(info)), 0);
        Context(info)->work->frame.commitFlag = 0;
        ReleasePages();
        EXPECT_EQ(Call(sheet, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(info.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
        WCHAR first[MAX_PATH] = {};
        GetPrivateProfileStringW(kSheetsCopier, u"PresetList0", u"", first, MAX_PATH, ini.c_str());
        EXPECT_EQ(std::u16string(first), u"") << "an entry was written into the list";
        EXPECT_EQ(GetPrivateProfileIntW(kSheetsCopier, u"Count", 0, ini.c_str()), 0u);
    }
}

// Two document sheets opened while the take-over of the device's trays was pending: the first
// one accepted records the take-over, so the second one's cancel finds it done and is a plain
// cancel, which writes nothing and tells the caller so.
TEST_F(SheetsTest, ATakeoverRecordedByAnotherSheetMakesTheCancelPlain) {
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"));
    SetPrinterDword(kSheetsCopier, u"BidiFlag", 1);
    DOCUMENTPROPERTYHEADER headerA = DocumentHeader(kUiDmPrompt | kUiDmCopy);
    PROPSHEETUI_INFO infoA = Info(&headerA);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, infoA, PROPSHEETUI_REASON_INIT), 1);
    std::vector<BYTE> outputB(kDevmodeSize, 0);
    DOCUMENTPROPERTYHEADER headerB = DocumentHeader(kUiDmPrompt | kUiDmCopy);
    headerB.pdmOut = reinterpret_cast<DEVMODEW*>(outputB.data());
    PROPSHEETUI_INFO infoB = Info(&headerB);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, infoB, PROPSHEETUI_REASON_INIT), 1);
    ASSERT_NE(Context(infoA)->work->sheet.savedDevmode, nullptr);
    ASSERT_NE(Context(infoB)->work->sheet.savedDevmode, nullptr);
    ReleasePages();

    // A is accepted.
    Context(infoA)->work->frame.commitFlag = 1;
    EXPECT_EQ(Call(DrvDocumentPropertySheets, infoA, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(infoA.Result, static_cast<ULONG_PTR>(CPSUI_OK));
    EXPECT_FALSE(PrinterValue(kSheetsCopier, u"BidiExFlag").empty());
    g_sheetsCalls.clear();
    const SheetsStoredState afterA = Stored();

    // B is cancelled: the person's change and B's opening device mode both stay unwritten.
    SettingsContext* b = Context(infoB);
    CfgSetItemValue(b, Item::dmCopies, CfgGetItemValue(b, Item::dmCopies) + 4);
    b->work->frame.commitFlag = 0;
    EXPECT_EQ(Call(DrvDocumentPropertySheets, infoB, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(infoB.UserData, 0u);
    EXPECT_EQ(infoB.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(outputB, std::vector<BYTE>(kDevmodeSize, 0)) << "B's opening device mode was committed";
    EXPECT_TRUE(Stored() == afterA);
}

// The document sheet asks the set-up check at every reason, its close included: a connection
// whose set-up record names an older driver between the opening and the close gets it renewed
// by the check at the close. A check that fails at the close still ends the sheet's context,
// and nothing of the sheet is committed.
TEST_F(SheetsTest, DocumentSheetRunsTheSetUpCheckAtItsClose) {
    constexpr char16_t kClient[] = u"Sheets Client";
    Install(kClient, "QSVLC4525.PPD", u"\\\\server");
    HANDLE client = Open(kClient);
    ASSERT_NE(client, nullptr);
    WCHAR ini[MAX_PATH] = {};
    ASSERT_TRUE(UiGetDriverIniPath(ini, 0, kSetupRecordCommon, client));
    WCHAR section[MAX_PATH] = {};
    UiGetPrinterName(client, section, MAX_PATH);
    auto version = [&] {
        WCHAR text[64] = {};
        GetPrivateProfileStringW(section, u"DrvInstVersion", u"", text, 64, ini);
        return std::u16string(text);
    };
    std::u16string clientName = kClient;
    auto header = [&](DWORD mode) {
        DOCUMENTPROPERTYHEADER h = DocumentHeader(mode);
        h.hPrinter = client;
        h.pszPrinterName = clientName.data();
        return h;
    };

    struct Row {
        const char* what;
        LONG commitFlag;
        ULONG_PTR result;
    };
    for (const Row& row : {Row{"accepted", 1, CPSUI_OK}, Row{"cancelled", 0, CPSUI_CANCEL}}) {
        SCOPED_TRACE(row.what);
        DOCUMENTPROPERTYHEADER h = header(kUiDmPrompt | kUiDmCopy);
        PROPSHEETUI_INFO info = Info(&h);
        ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        const std::u16string current = version();
        ASSERT_FALSE(current.empty()) << "the check at the opening set the connection up";
        ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvInstVersion", u"0.01", ini));
        Context(info)->work->frame.commitFlag = row.commitFlag;
        ReleasePages();
        EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(version(), current) << "the check at the close renewed the record";
        EXPECT_EQ(info.UserData, 0u);
        EXPECT_EQ(info.Result, row.result);
    }

    // The check fails at the close: the shared settings folder gives way to a file, so the
    // connection cannot be set up again once its record is gone.
    DOCUMENTPROPERTYHEADER h = header(kUiDmPrompt | kUiDmCopy);
    PROPSHEETUI_INFO info = Info(&h);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    CfgSetItemValue(Context(info), Item::dmCopies, CfgGetItemValue(Context(info), Item::dmCopies) + 4);
    Context(info)->work->frame.commitFlag = 1;
    ReleasePages();
    ASSERT_TRUE(MoveFileW(u"C:\\_qsvl", u"C:\\_qsvl_moved"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    std::fill(output_.begin(), output_.end(), 0);
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY), -1);
    EXPECT_EQ(info.UserData, 0u) << "the context is gone all the same";
    EXPECT_EQ(info.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(output_, std::vector<BYTE>(kDevmodeSize, 0)) << "nothing was committed";
    ClosePrinter(client);
}

// A printer whose stored device mode is of an older private version that cannot be converted:
// each sheet (and the call without a sheet) resets the opened device mode to the defaults. The
// reset keeps the colour the administrator locked, and takes the display language from the
// driver file's name, not from the help file's.
TEST_F(SheetsTest, RepairOfABadStoredDevmodeKeepsLockedSettingsAndTheDriverFilesLanguage) {
    SettingsContext* probe = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(probe, nullptr);
    const ULONG_PTR modelColor = CfgGetItemValue(probe, Item::dmColor);
    const ULONG_PTR lockedColor = modelColor == DMCOLOR_COLOR ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    const WORD driverLanguage = UiGetDriverFileLanguage(probe);
    std::vector<BYTE> bad(probe->devmode, probe->devmode + kDevmodeSize);
    CfgDestroyContext(probe);
    reinterpret_cast<DEVMODEW*>(bad.data())->dmColor = static_cast<short>(lockedColor);
    bad[kDmPrivateVersion] = 100;  // version 1.00: older than the driver's and not convertible
    bad[kDmPrivateVersion + 1] = 0;
    bad[kDmPrivateVersion + 2] = 0;
    bad[kDmPrivateVersion + 3] = 0;

    constexpr char16_t kLocked[] = u"Sheets Locked";
    Install(kLocked, "QSVLC4525.PPD", u"", bad);
    HANDLE locked = Open(kLocked);
    ASSERT_NE(locked, nullptr);
    // The colour lock (bit 0 of the second lock byte) and the locked value.
    const BYTE lockBits = 1;
    ASSERT_EQ(SetPrinterDataW(locked, const_cast<LPWSTR>(u"zdmLock001InfoBit"), REG_BINARY,
                              const_cast<BYTE*>(&lockBits), 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    SetPrinterDword(kLocked, u"LockColorData", static_cast<DWORD>(lockedColor));
    // A help file of another language than the driver file.
    const std::u16string help = driverLanguage == CfgFileLanguageNumber(u"QXHLPGM.HLP") ? u"QXHLPFR.HLP" : u"QXHLPGM.HLP";
    ASSERT_NE(CfgFileLanguageNumber(help.c_str()), driverLanguage);
    ASSERT_EQ(SetPrinterDataW(locked, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())),
                              static_cast<DWORD>((help.size() + 1) * sizeof(char16_t))),
              static_cast<DWORD>(ERROR_SUCCESS));
    std::u16string lockedName = kLocked;

    auto expectRepaired = [&](const BYTE* dm, const char* what) {
        SCOPED_TRACE(what);
        const auto* pub = reinterpret_cast<const DEVMODEW*>(dm);
        EXPECT_EQ(pub->dmColor, static_cast<short>(lockedColor)) << "the locked colour stays";
        SettingsContext* reader = UiCreateContext(locked, locked, nullptr, 0, kUiKindEntry);
        ASSERT_NE(reader, nullptr);
        BYTE* own = reader->devmode;
        std::vector<BYTE> copy(dm, dm + kDevmodeSize);
        copy.resize(kDevmodeBufferSize);
        reader->devmode = copy.data();
        EXPECT_TRUE(CfgCheckDevmodeHeader(copy.data())) << "the header is the driver's own again";
        EXPECT_EQ(CfgGetItemValue(reader, Item::zdmLanguageID), driverLanguage);
        EXPECT_EQ(CfgGetItemValue(reader, Item::zdmDspLanguageID), driverLanguage);
        reader->devmode = own;
        CfgDestroyContext(reader);
    };

    // The document sheet, read at its opening.
    DOCUMENTPROPERTYHEADER dh = PromptHeaderFor(locked, lockedName);
    PROPSHEETUI_INFO info = Info(&dh);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    expectRepaired(Context(info)->devmode, "document sheet");
    Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY);
    ReleasePages();

    // The device sheet.
    DEVICEPROPERTYHEADER vh = DeviceHeader(0);
    vh.hPrinter = locked;
    vh.pszPrinterName = lockedName.data();
    PROPSHEETUI_INFO device = Info(&vh);
    ASSERT_EQ(Call(DrvDevicePropertySheets, device, PROPSHEETUI_REASON_INIT), 1);
    expectRepaired(Context(device)->devmode, "device sheet");
    Call(DrvDevicePropertySheets, device, PROPSHEETUI_REASON_DESTROY);
    ReleasePages();

    // The call without a sheet writes the repaired device mode out.
    std::fill(output_.begin(), output_.end(), 0);
    EXPECT_EQ(DrvDocumentProperties(nullptr, locked, lockedName.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                    nullptr, kUiDmCopy),
              IDOK);
    expectRepaired(output_.data(), "document properties without a sheet");
    ClosePrinter(locked);
}

// A stored device mode of an older minor version of the driver's own private part is
// converted, not reset: the model's conversion rules run (they put the media type and the
// output tray back to their defaults), the version becomes the driver's and every other
// setting stays as stored.
TEST_F(SheetsTest, AStoredDevmodeOfAnOlderMinorVersionIsConvertedNotReset) {
    SettingsContext* probe = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(probe, nullptr);
    const ULONG_PTR modelMedia = CfgGetItemValue(probe, Item::zdmMediaType);
    const ULONG_PTR otherMedia = modelMedia == 0 ? 1 : 0;
    const DWORD driverVersion = LeRead32(probe->devmode + kDmPrivateVersion);
    ASSERT_GT(driverVersion % 100, 0u) << "the driver's version has an older minor version";
    CfgSetItemValue(probe, Item::zdmMediaType, otherMedia);
    std::vector<BYTE> older(probe->devmode, probe->devmode + kDevmodeSize);
    CfgDestroyContext(probe);
    reinterpret_cast<DEVMODEW*>(older.data())->dmCopies = 7;
    LeWrite32(older.data() + kDmPrivateVersion, driverVersion - 1);

    constexpr char16_t kOlder[] = u"Sheets Older";
    Install(kOlder, "QSVLC4525.PPD", u"", older);
    HANDLE printer = Open(kOlder);
    ASSERT_NE(printer, nullptr);
    std::u16string name = kOlder;
    DOCUMENTPROPERTYHEADER dh = PromptHeaderFor(printer, name);
    PROPSHEETUI_INFO info = Info(&dh);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    SettingsContext* ctx = Context(info);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(LeRead32(ctx->devmode + kDmPrivateVersion), driverVersion);
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(ctx->devmode)->dmCopies, 7) << "converted, not reset to defaults";
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmMediaType), modelMedia) << "the conversion rules ran";
    Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY);
    ReleasePages();
    ClosePrinter(printer);
}

// On a printer that authenticates its users, a document sheet shown to a person takes the
// card authentication from the job-control component's status word (bit 0x100), whatever the
// incoming device mode says; without the prompt bit, or without authentication, the component
// is not asked.
TEST_F(SheetsTest, DocumentSheetTakesTheCardAuthenticationFromJobControl) {
    InstallJobControl();
    constexpr char16_t kJcKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
    constexpr char16_t kAuthenticating[] = u"Sheets Authenticating";
    TestPrinter printer;
    printer.name = kAuthenticating;
    printer.driverName = u"QSVL Authenticating Driver";
    printer.dataFile = u"C:\\Models\\QSVLAUTH.PPD";
    HANDLE installed = InstallPrinterWithModel(
        printer, ReferenceModelText("QSVLC4525.PPD") +
                     "\n*OpenUI *QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION: Boolean\n"
                     "*DefaultQXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION: True\n"
                     "*QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION True: \"ON\"\n"
                     "*QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION False: \"OFF\"\n"
                     "*CloseUI: *QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION\n");
    ASSERT_NE(installed, nullptr);
    ClosePrinter(installed);

    struct Row {
        const char* what;
        const char16_t* printer;
        DWORD mode;
        DWORD statusWord;
        bool asked;
        ULONG_PTR card;  // when asked
    };
    const Row rows[] = {
        {"status bit on", kAuthenticating, kUiDmPrompt | kUiDmCopy, 0x100, true, 1},
        {"status bit off", kAuthenticating, kUiDmPrompt | kUiDmCopy, 0x0FF, true, 0},
        {"no prompt bit", kAuthenticating, kUiDmCopy, 0x100, false, 0},
        {"no authentication", kSheetsCopier, kUiDmPrompt | kUiDmCopy, 0x100, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptStandInDword(kJcKey, u"Number9", row.statusWord);
        HANDLE h = Open(row.printer);
        ASSERT_NE(h, nullptr);
        std::u16string name = row.printer;
        // The incoming device mode says the opposite of what the component will.
        std::vector<BYTE> in = ContextDevmode(row.printer);
        {
            SettingsContext* probe = UiCreateContext(h, h, nullptr, 0, kUiKindEntry);
            ASSERT_NE(probe, nullptr);
            BYTE* own = probe->devmode;
            in.resize(kDevmodeBufferSize);
            probe->devmode = in.data();
            CfgSetItemValue(probe, Item::zdmFuncSelectCardAuthentication, 1 - row.card);
            probe->devmode = own;
            CfgDestroyContext(probe);
        }
        DOCUMENTPROPERTYHEADER header = DocumentHeader(row.mode);
        header.hPrinter = h;
        header.pszPrinterName = name.data();
        header.pdmIn = reinterpret_cast<DEVMODEW*>(in.data());
        PROPSHEETUI_INFO info = Info(&header);
        const size_t logged = ReadStandInLog(kJcKey).size();
        ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        const std::string calls = ReadStandInLog(kJcKey).substr(logged);
        EXPECT_EQ(calls.find("GetItemSource 9") != std::string::npos, row.asked) << calls;
        if (row.asked) EXPECT_EQ(CfgGetItemValue(Context(info), Item::zdmFuncSelectCardAuthentication), row.card);
        EXPECT_EQ(Context(info)->work->jobControl.connection, nullptr) << "the component is closed again";
        Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY);
        ReleasePages();
        ClosePrinter(h);
    }
}

TEST_F(SheetsTest, DeviceSheetRunsItsReasonsAndUpdatesTheDirectoryEntryAtEach) {
    struct Row {
        WORD flags;
        LONG hasPermission;
    };
    for (const Row& row : {Row{0, 1}, Row{DPS_NOPERMISSION, 0}}) {
        SCOPED_TRACE(row.flags);
        DEVICEPROPERTYHEADER header = DeviceHeader(row.flags);
        PROPSHEETUI_INFO info = Info(&header);
        const DWORD updates = PlatPrinterDirectoryUpdates(kSheetsCopier);
        ASSERT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(info);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->work->sheet.kind, kUiSheetDevice);
        EXPECT_EQ(ctx->work->sheet.hasPermission, row.hasPermission);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNoPermission), row.hasPermission ? 0u : 1u);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmCallSrc), 1u);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPropertyType), 1u);
        EXPECT_EQ(Templates(AddedPages()), ExpectedPages(ctx, kUiDevicePages));
        EXPECT_FALSE(AddedPages().empty());

        PROPSHEETUI_INFO_HEADER infoHeader{};
        EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_GET_INFO_HEADER,
                       reinterpret_cast<LPARAM>(&infoHeader)),
                  1);
        EXPECT_EQ(infoHeader.pTitle, name_.data());
        EXPECT_EQ(infoHeader.IconID, 64082u);
        EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_GET_ICON), -1);
        EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(info.UserData, 0u);
        EXPECT_EQ(PlatPrinterDirectoryUpdates(kSheetsCopier), updates + 4) << "INIT, header, icon and DESTROY";
        ReleasePages();
    }
    // A device sheet needs its header.
    PROPSHEETUI_INFO bare = Info(nullptr);
    EXPECT_EQ(Call(DrvDevicePropertySheets, bare, PROPSHEETUI_REASON_INIT), -1);
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
}

// A sheet's context is the settings core's own: opening and closing a sheet leaves a pending
// batch installation's hand-over to job control for the contexts that run it.
TEST_F(SheetsTest, OpeningASheetLeavesAPendingInstallationHandOverAlone) {
    // The printer's set-up is current: its check builds no context of its own.
    ASSERT_EQ(UiEnsureSetupCurrent(printer_), 1);
    const std::u16string ini = u"C:\\Windows\\System32\\QSVL.ini";
    ASSERT_TRUE(WriteRootFile(ini, "[Sheets Copier]\r\nDrvInstSet=1\r\n"));
    DOCUMENTPROPERTYHEADER document = DocumentHeader(kUiDmPrompt | kUiDmCopy);
    PROPSHEETUI_INFO info = Info(&document);
    ASSERT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(Call(DrvDocumentPropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
    ReleasePages();
    EXPECT_EQ(GetPrivateProfileIntW(u"Sheets Copier", u"DrvInstSet", 7, ini.c_str()), 1u) << "document sheet";
    DEVICEPROPERTYHEADER device = DeviceHeader(0);
    PROPSHEETUI_INFO deviceInfo = Info(&device);
    ASSERT_EQ(Call(DrvDevicePropertySheets, deviceInfo, PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(Call(DrvDevicePropertySheets, deviceInfo, PROPSHEETUI_REASON_DESTROY), 1);
    ReleasePages();
    EXPECT_EQ(GetPrivateProfileIntW(u"Sheets Copier", u"DrvInstSet", 7, ini.c_str()), 1u) << "device sheet";
}

TEST_F(SheetsTest, DeviceSheetCloseCommitsOnlyWhenAccepted) {
    struct Row {
        const char* what;
        LONG commitFlag;
        ULONG_PTR result;
        bool reported;
    };
    for (const Row& row : {Row{"OK", 1, 1, true}, Row{"cancel", 0, 0, false}}) {
        SCOPED_TRACE(row.what);
        DEVICEPROPERTYHEADER header = DeviceHeader(0);
        PROPSHEETUI_INFO info = Info(&header);
        ASSERT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(info);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationNetworkKey), u"netkey");
        CfgSetItemValue(ctx, Item::zdmOutputOptionTypeHDD, 1 - (CfgGetItemValue(ctx, Item::zdmOutputOptionTypeHDD) & 1));
        ctx->work->frame.commitFlag = row.commitFlag;
        ReleasePages();
        const SheetsStoredState opened = Stored();
        EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(info.Result, row.result);
        EXPECT_EQ(Results().size(), row.reported ? 1u : 0u);
        EXPECT_EQ(Stored() == opened, !row.reported);
    }
}

// A sheet's context ends with the sheet: what a person changed and then cancelled on one
// sheet never reaches the next sheet opened in the same process, and what a document sheet
// changed never reaches a device sheet after it.
TEST_F(SheetsTest, NoSheetHandsItsChangesToTheNextSheetOfTheProcess) {
    struct Row {
        const char* what;
        bool firstIsDevice;
        LONG commitFlag;
    };
    for (const Row& row : {Row{"device sheet cancelled", true, 0}, Row{"document sheet accepted", false, 1},
                           Row{"document sheet cancelled", false, 0}}) {
        SCOPED_TRACE(row.what);
        DEVICEPROPERTYHEADER device = DeviceHeader(0);
        DOCUMENTPROPERTYHEADER document = DocumentHeader(kUiDmPrompt | kUiDmCopy);
        PROPSHEETUI_INFO first = row.firstIsDevice ? Info(&device) : Info(&document);
        const auto firstEntry = row.firstIsDevice ? DrvDevicePropertySheets : DrvDocumentPropertySheets;
        ASSERT_EQ(Call(firstEntry, first, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(first);
        ASSERT_NE(ctx, nullptr);
        const ULONG_PTR storedFinisher = CfgGetItemValue(ctx, Item::zdmOutputOptionType14);
        const ULONG_PTR storedCopies = CfgGetItemValue(ctx, Item::dmCopies);
        CfgSetItemValue(ctx, Item::zdmOutputOptionType14, storedFinisher == 0 ? 1 : 0);
        CfgSetItemValue(ctx, Item::dmCopies, storedCopies + 5);
        ctx->work->frame.commitFlag = row.commitFlag;
        ReleasePages();
        EXPECT_EQ(Call(firstEntry, first, PROPSHEETUI_REASON_DESTROY), 1);

        // The next sheet, of the other kind and of the same kind.
        for (bool nextIsDevice : {true, false}) {
            SCOPED_TRACE(nextIsDevice ? "then a device sheet" : "then a document sheet");
            DEVICEPROPERTYHEADER nextDevice = DeviceHeader(0);
            DOCUMENTPROPERTYHEADER nextDocument = DocumentHeader(kUiDmPrompt | kUiDmCopy);
            PROPSHEETUI_INFO next = nextIsDevice ? Info(&nextDevice) : Info(&nextDocument);
            const auto nextEntry = nextIsDevice ? DrvDevicePropertySheets : DrvDocumentPropertySheets;
            ASSERT_EQ(Call(nextEntry, next, PROPSHEETUI_REASON_INIT), 1);
            SettingsContext* again = Context(next);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(CfgGetItemValue(again, Item::zdmOutputOptionType14), storedFinisher);
            if (nextIsDevice) EXPECT_EQ(CfgGetItemValue(again, Item::dmCopies), storedCopies);
            ReleasePages();
            EXPECT_EQ(Call(nextEntry, next, PROPSHEETUI_REASON_DESTROY), 1);
        }
    }
}

// ---- The device sheet's extension page ---------------------------------------------------

constexpr char16_t kExtensionKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXSHEX64";

void InstallSheetExtension(const std::string& library = BuiltLibrary("qxshex64")) {
    ASSERT_TRUE(PlatRegisterModule(kSheetExtensionFile, library));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kSheetExtensionFile, "stand-in"));
}

bool ExtensionLoaded() { return GetModuleHandleW(kSheetExtensionFile) != nullptr; }

// With this build's switches the device sheet leaves the extension alone: its pages are the
// page table's, and the extension's library is never loaded.
TEST_F(SheetsTest, DeviceSheetOfThisBuildHasNoExtensionPage) {
    InstallSheetExtension();
    ASSERT_FALSE(CfgTestFeatureBit(8)) << "the extension's switch is off in this build";
    DEVICEPROPERTYHEADER header = DeviceHeader(0);
    PROPSHEETUI_INFO info = Info(&header);
    ASSERT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(Templates(AddedPages()), ExpectedPages(Context(info), kUiDevicePages));
    EXPECT_FALSE(ExtensionLoaded());
    EXPECT_EQ(Context(info)->work->sheet.extension, nullptr);
    ReleasePages();
    EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(ReadStandInLog(kExtensionKey), "") << "the extension was never asked";
}

// The device sheet with the extension switched on (its start loads the extension after its
// own pages): one page more, the extension's, after the page table's; a person reads its
// caption and the printer it serves. The sheet's end releases the extension and its library.
TEST_F(SheetsTest, ExtensionAddsOneReadablePageAndIsReleasedWithTheSheet) {
    InstallSheetExtension();
    DEVICEPROPERTYHEADER header = DeviceHeader(0);
    PROPSHEETUI_INFO info = Info(&header);
    ASSERT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
    SettingsContext* ctx = Context(info);
    const std::vector<WORD> own = ExpectedPages(ctx, kUiDevicePages);
    ASSERT_EQ(Templates(AddedPages()), own);

    ASSERT_TRUE(UiLoadSheetExtension(ctx));
    EXPECT_FALSE(UiLoadSheetExtension(ctx)) << "one extension page per sheet";
    const std::vector<PROPSHEETPAGEW> pages = AddedPages();
    ASSERT_EQ(pages.size(), own.size() + 1);
    EXPECT_EQ(Templates(std::vector<PROPSHEETPAGEW>(pages.begin(), pages.end() - 1)), own) << "the driver's pages first";
    PROPSHEETPAGEW extension = pages.back();
    ASSERT_TRUE(ExtensionLoaded());
    EXPECT_EQ(extension.hInstance, GetModuleHandleW(kSheetExtensionFile));
    EXPECT_NE(extension.pfnDlgProc, &UiPageProc);

    // The page as the sheet shows it.
    HWND parent = CreateWindowExW(0, u"Static", u"sheet", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND page = CreateDialogParamW(extension.hInstance, extension.pszTemplate, parent, extension.pfnDlgProc,
                                   reinterpret_cast<LPARAM>(&extension));
    ASSERT_NE(page, nullptr) << "the page's template is in the extension's module";
    WCHAR text[256] = {};
    GetWindowTextW(page, text, 256);
    EXPECT_EQ(std::u16string(text), u"Extension");
    GetDlgItemTextW(page, 103, text, 256);
    EXPECT_EQ(std::u16string(text), name_) << "the page names the printer";
    GetDlgItemTextW(page, 101, text, 256);
    EXPECT_NE(std::u16string(text).find(u"extension"), std::u16string::npos);
    DestroyWindow(page);
    DestroyWindow(parent);

    ReleasePages();
    EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_FALSE(ExtensionLoaded()) << "the library is freed with the sheet";
    EXPECT_EQ(ReadStandInDword(kExtensionKey, u"Outstanding"), 0u) << "handle and table given back";
    const std::string calls = ReadStandInLog(kExtensionKey);
    EXPECT_NE(calls.find("GetInterface 256 -> 0\nOpen -> 0\nPage -> 0\nClose -> 0\nDispose -> 0\n"),
              std::string::npos)
        << calls;
    EXPECT_FALSE(UiUnloadSheetExtension(nullptr));
}

// An extension that cannot serve the sheet leaves it with the driver's pages alone, holds
// nothing and does not fail the sheet.
TEST_F(SheetsTest, AnExtensionThatFailsLeavesTheSheetWithoutItsPage) {
    struct Row {
        const char* what;
        bool registered;
        bool ownLibrary;      // the stand-in; else a library without the extension's entries
        const char16_t* script;
        DWORD status;
        LONG_PTR sheetTakes;  // the sheet library's answer to the extension's page
    };
    const Row rows[] = {
        {"no library", false, true, nullptr, 0, 1},
        {"a library without the entries", true, false, nullptr, 0, 1},
        {"interface refused", true, true, u"InterfaceStatus", 50, 1},
        {"open refused", true, true, u"OpenStatus", 5, 1},
        {"no page record", true, true, u"PageStatus", 5, 1},
        {"the sheet refuses the page", true, true, nullptr, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlatUnregisterModule(kSheetExtensionFile);
        ScriptStandInDword(kExtensionKey, u"InterfaceStatus", 0);
        ScriptStandInDword(kExtensionKey, u"OpenStatus", 0);
        ScriptStandInDword(kExtensionKey, u"PageStatus", 0);
        if (row.registered) InstallSheetExtension(row.ownLibrary ? BuiltLibrary("qxshex64") : BuiltLibrary("qxtse"));
        if (row.script != nullptr) ScriptStandInDword(kExtensionKey, row.script, row.status);

        DEVICEPROPERTYHEADER header = DeviceHeader(0);
        PROPSHEETUI_INFO info = Info(&header);
        ASSERT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_INIT), 1);
        SettingsContext* ctx = Context(info);
        const size_t calls = g_sheetsCalls.size();
        g_sheetsAnswer = row.sheetTakes;
        EXPECT_FALSE(UiLoadSheetExtension(ctx));
        g_sheetsAnswer = 1;
        EXPECT_EQ(g_sheetsCalls.size(), calls + (row.sheetTakes == 0 ? 1u : 0u)) << "no page offered but a refused one";
        g_sheetsCalls.resize(calls);
        EXPECT_EQ(ctx->work->sheet.extension, nullptr);
        EXPECT_FALSE(ExtensionLoaded());
        if (row.registered && row.ownLibrary)
            EXPECT_EQ(ReadStandInDword(kExtensionKey, u"Outstanding"), 0u) << "handle and table given back";
        EXPECT_EQ(Templates(AddedPages()), ExpectedPages(ctx, kUiDevicePages));
        ReleasePages();
        EXPECT_EQ(Call(DrvDevicePropertySheets, info, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(info.UserData, 0u);
    }
}

TEST_F(SheetsTest, TheCommonSheetEntryIsLoadedByNameForEachCall) {
    // Without the library: document properties fail; the printer properties answer TRUE (their
    // result starts as accepted and nothing changes it).
    EXPECT_EQ(UiCallCommonPropertySheet(nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                    reinterpret_cast<DEVMODEW*>(input_.data()), kUiDmPrompt | kUiDmCopy),
              -1);
    EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                            reinterpret_cast<DEVMODEW*>(input_.data())),
              0);
    SheetsStoredState before = Stored();
    before.data.erase(u"Permission");
    EXPECT_TRUE(PrinterProperties(nullptr, printer_));
    EXPECT_EQ(output_, std::vector<BYTE>(kDevmodeSize, 0));
    // The permission word was written as the probe of the right to change the printer.
    EXPECT_EQ(PrinterValue(kSheetsCopier, u"Permission"), (std::vector<BYTE>{1, 0, 0, 0}));
    SheetsStoredState after = Stored();
    after.data.erase(u"Permission");
    EXPECT_TRUE(after == before) << "no sheet ran, nothing but the probe was written";

    ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
    // A sheet function that refuses to start: the entry's answer comes back, nothing is shown.
    auto refuse = [](PROPSHEETUI_INFO* info, LPARAM) -> LONG {
        if (info->Reason == PROPSHEETUI_REASON_DESTROY) info->Result = 5;
        return info->Reason == PROPSHEETUI_REASON_INIT ? -1 : 1;
    };
    DWORD result = 0;
    EXPECT_EQ(UiCallCommonPropertySheet(nullptr, refuse, 0, &result), CPSUI_CANCEL);
    EXPECT_EQ(result, 5u);
}

// A sheet library that shows no sheet answers an error of its own: the prompted calls answer
// the result the sheet reported, cancelled, and not the library's error.
TEST_F(SheetsTest, APromptedCallAnswersTheSheetsResultWhateverTheLibraryAnswers) {
    ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", BuiltLibrary("qsvl_refusing_sheet_library")));
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                    reinterpret_cast<DEVMODEW*>(input_.data()), kUiDmPrompt | kUiDmCopy),
              IDCANCEL);
    EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                            reinterpret_cast<DEVMODEW*>(input_.data())),
              0);
}

TEST_F(SheetsTest, DocumentPropertiesWithoutASheetMergeAndWriteTheOutput) {
    // DM_MODIFY merges the input; DM_COPY writes the result.
    SettingsContext* probe = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(probe, nullptr);
    BYTE* own = probe->devmode;
    probe->devmode = input_.data();
    const ULONG_PTR copies = CfgGetItemValue(probe, Item::dmCopies) + 3;
    CfgSetItemValue(probe, Item::dmCopies, copies);
    probe->devmode = own;

    // The printer's first use records its name marker; every call after it stores nothing.
    std::vector<BYTE> scratch(kDevmodeSize);
    ASSERT_EQ(DrvDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(scratch.data()),
                                    nullptr, kUiDmCopy),
              IDOK);
    struct Row {
        DWORD mode;
        bool written;
        bool merged;
    };
    for (const Row& row : {Row{kUiDmCopy | kUiDmModify, true, true}, Row{kUiDmCopy, true, false},
                           Row{kUiDmModify, false, false}}) {
        SCOPED_TRACE(row.mode);
        std::fill(output_.begin(), output_.end(), 0);
        const SheetsStoredState before = Stored();
        EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                        reinterpret_cast<DEVMODEW*>(input_.data()), row.mode),
                  IDOK);
        EXPECT_EQ(output_ != std::vector<BYTE>(kDevmodeSize, 0), row.written);
        if (row.written) {
            probe->devmode = output_.data();
            EXPECT_EQ(CfgGetItemValue(probe, Item::dmCopies) == copies, row.merged);
            probe->devmode = own;
        }
        EXPECT_TRUE(Stored() == before) << "a call without a sheet stores nothing";
    }
    CfgDestroyContext(probe);
}

// A program's device mode taken without a sheet comes back naming the form of the paper it
// holds, whatever form name the program or the printer's device mode carried; a custom size,
// which has no form, names none.
TEST_F(SheetsTest, DocumentPropertiesWithoutASheetNameTheFormOfThePaper) {
    struct Row {
        const char* what;
        SHORT paper;
        const char16_t* inputForm;
        DWORD inputFields;  // DM_FORMNAME or 0
        const char16_t* form;
    };
    const Row rows[] = {
        {"a stale name not announced", 5, u"Letter", 0, u"Legal"},
        {"a stale name announced", 5, u"Letter", DM_FORMNAME, u"Legal"},
        {"the program's own form on a known paper", 7, u"Own form", DM_FORMNAME, u"Executive"},
        {"a known form's name on a custom size", 256, u"Letter", DM_FORMNAME, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* in = reinterpret_cast<DEVMODEW*>(input_.data());
        in->dmPaperSize = row.paper;
        in->dmFields = (in->dmFields & ~static_cast<DWORD>(DM_FORMNAME)) | DM_PAPERSIZE | row.inputFields;
        std::fill(std::begin(in->dmFormName), std::end(in->dmFormName), 0);
        std::u16string(row.inputForm).copy(in->dmFormName, CCHFORMNAME - 1);
        std::fill(output_.begin(), output_.end(), 0);
        ASSERT_EQ(DrvDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(output_.data()),
                                        in, kUiDmCopy | kUiDmModify),
                  IDOK);
        const auto* out = reinterpret_cast<const DEVMODEW*>(output_.data());
        EXPECT_EQ(out->dmPaperSize, row.paper);
        EXPECT_EQ(std::u16string(out->dmFormName), row.form);
        if (row.form[0] == 0) EXPECT_EQ(out->dmFields & DM_FORMNAME, 0u) << "an empty name is announced";
    }
}

}  // namespace

namespace {

TEST_F(SheetsTest, StartOfADocumentReachesJobControlOnlyForAnAuthenticatingPrinter) {
    InstallJobControl();
    constexpr char16_t kJcLog[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
    struct Row {
        const char* what;
        bool set;
        DWORD mode;
        bool asked;
    };
    for (const Row& row : {Row{"no authentication mode", false, 0, false}, Row{"authentication off", true, 0, false},
                           Row{"authentication on", true, 1, true}}) {
        SCOPED_TRACE(row.what);
        if (row.set)
            SetPrinterDword(kSheetsCopier, u"AuthenticationMode", row.mode);
        else
            DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"AuthenticationMode"));
        const size_t logged = ReadStandInLog(kJcLog).size();
        EXPECT_EQ(DrvDocumentEvent(printer_, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr),
                  DOCUMENTEVENT_SUCCESS);
        const std::string calls = ReadStandInLog(kJcLog).substr(logged);
        EXPECT_EQ(calls.find("GetItemSource 9") != std::string::npos, row.asked) << calls;
    }
}

}  // namespace
