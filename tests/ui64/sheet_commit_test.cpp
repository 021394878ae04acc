// The commit of the property sheets: an apply of the document and the device sheet with a
// sheet-library callback of the test's own, the job items kept out of the output device mode,
// the network-key hand-over and the collate fields handed back to the caller.
#include <gtest/gtest.h>

#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "model/public_fields.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/item_access.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "stand_in_script.h"
#include "store/item_store.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

// Both the name the fixture installs and opens and the one whose directory updates are counted, so
// the counts refer to the printer under test.
constexpr char16_t kCommitCopier[] = u"Office Copier";
constexpr char16_t kCommitJcKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
// The tests handle device modes as raw bytes, so the public fields are reached by offset and read
// or written with the LeRead and LeWrite helpers.
constexpr size_t kCommitFields = offsetof(DEVMODEW, dmFields);
constexpr size_t kCommitCollate = offsetof(DEVMODEW, dmCollate);

struct JcPdCallbackCall {
    HANDLE handle;
    UINT function;
    LPARAM lParam1;
    LPARAM lParam2;
};
// The callback is a plain function without a context argument, so its calls can only be collected
// in a global. SetUp empties it for each test, and a test that commits several times and counts
// calls has to empty it itself before each commit.
std::vector<JcPdCallbackCall> g_jcPdCallbacks;

LONG_PTR JcPdRecordCallback(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    g_jcPdCallbacks.push_back({handle, function, lParam1, lParam2});
    return 1;
}

class JcPdSheetCommitTest : public UiEntryPrinterTest {
protected:
    // The order matters: the printer must be installed before it is opened, and the context is
    // created on the open handle. input_ is a copy of the device mode as it was at the start, so
    // later changes to the context do not reach it and a test can make the caller's input differ
    // from the context.
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        g_jcPdCallbacks.clear();
        Install(kCommitCopier);
        printer_ = Open(kCommitCopier);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->devmode, nullptr);
        input_.assign(ctx_->devmode, ctx_->devmode + kDevmodeSize);
        output_.assign(kDevmodeSize, 0);
    }
    // Runs even when an ASSERT in SetUp stopped early, hence the null check. The context goes
    // before the printer handle it was created with.
    void TearDown() override {
        if (ctx_ != nullptr) CfgDestroyContext(ctx_);
        ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }
    // Sets up the sheet state a commit works from. The sheet gets pointers into input_ and
    // output_, so neither vector may be resized between this call and the commit. applied goes
    // back to 0 so that a 1 seen afterwards comes from the commit.
    void Sheet(WORD kind, DWORD mode) {
        UiSheetState& s = ctx_->work->sheet;
        s.callback = &JcPdRecordCallback;
        // Never used as a real handle; the value only has to come back unchanged in the callback.
        s.handle = reinterpret_cast<HANDLE>(0x5150);
        s.kind = kind;
        s.mode = mode;
        s.inputDevmode = input_.data();
        s.outputDevmode = output_.data();
        s.applied = 0;
    }
    // The buffer has one zeroed unit more than the item's size, so the text is terminated even
    // when it fills the item. Returning through c_str() cuts the string at the first zero; with
    // the padding left in, an empty setting would not compare equal to an empty literal.
    std::u16string Text(WORD id) const {
        ItemDescriptor* d = CfgFindItem(ctx_, id);
        std::u16string text(ItemSize(d->typeWord) + 1, u'\0');
        CfgGetItemString(ctx_, d, text.data());
        return text.c_str();
    }
    void SetText(WORD id, const char16_t* text) { CfgSetItemString(ctx_, CfgFindItem(ctx_, id), text); }
    // The 8-bit text of a setting as a device-mode copy holds it.
    std::string TextIn(const std::vector<BYTE>& devmode, WORD id) const {
        // The item's address in the context's device mode, less the start of that device mode,
        // gives an offset that is equally valid in a copy. This works only for items that live
        // inside the device mode.
        ItemDescriptor* d = CfgFindItem(ctx_, id);
        const size_t at = static_cast<size_t>(CfgGetItemAddress(ctx_, d) - ctx_->devmode);
        return std::string(reinterpret_cast<const char*>(devmode.data() + at));
    }
    static std::string Calls() { return ReadStandInLog(kCommitJcKey); }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;
    std::vector<BYTE> input_;
    std::vector<BYTE> output_;
};

TEST_F(JcPdSheetCommitTest, DocumentApplyReportsToTheSheetOnlyForUpdateOrCopy) {
    struct Row {
        DWORD mode;
        bool reported;
    };
    // Mode 0 must give no callback and each of the two bits exactly one. The last row shows that
    // both bits together still report once, not once per bit.
    for (const Row& row : {Row{0, false}, Row{kUiModeUpdate, true}, Row{kUiModeCopy, true},
                           Row{kUiModeUpdate | kUiModeCopy, true}}) {
        SCOPED_TRACE(row.mode);
        g_jcPdCallbacks.clear();
        Sheet(kUiSheetDocument, row.mode);
        CfgSetItemValue(ctx_, Item::zdmPresentUIMode, 1);
        EXPECT_EQ(UiCommitSheet(ctx_), 1);
        EXPECT_EQ(ctx_->work->sheet.applied, 1);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPresentUIMode), 1u);
        ASSERT_EQ(g_jcPdCallbacks.size(), row.reported ? 1u : 0u);
        if (row.reported) {
            EXPECT_EQ(g_jcPdCallbacks[0].handle, reinterpret_cast<HANDLE>(0x5150));
            EXPECT_EQ(g_jcPdCallbacks[0].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
            EXPECT_EQ(g_jcPdCallbacks[0].lParam1, 0);
            EXPECT_EQ(g_jcPdCallbacks[0].lParam2, CPSUI_OK);
        }
    }
    EXPECT_EQ(PlatPrinterDirectoryUpdates(kCommitCopier), 0u) << "a document sheet does not touch the directory";
}

// The printer's stored settings as a new context of the printer reads them (the device
// mode's own section too).
class StoredOf {
public:
    // Loading the printer data on top of the new context brings in the stored values without
    // touching the context under test, so a value seen here must have been written to the store.
    explicit StoredOf(HANDLE printer) : ctx_(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry)) {
        if (ctx_ != nullptr) StoLoadPrinterDataSettings(printer, 1, ctx_);
    }
    ~StoredOf() {
        if (ctx_ != nullptr) CfgDestroyContext(ctx_);
    }
    // The destructor destroys the context, so a copy would destroy it a second time.
    StoredOf(const StoredOf&) = delete;
    StoredOf& operator=(const StoredOf&) = delete;
    // Without a context every bit is set, a value that matches none of the values the tests expect
    // to find stored.
    ULONG_PTR Value(WORD id) const { return ctx_ != nullptr ? CfgGetItemValue(ctx_, id) : ~ULONG_PTR{0}; }

private:
    SettingsContext* ctx_;
};

TEST_F(JcPdSheetCommitTest, DocumentCommitsStoreTheDeviceModeSectionButNotTheUserCode) {
    // A document sheet closed after OK or applied stores the device mode's own settings with
    // the work settings (the action bits, the program-interface flag, the front functions and
    // the print type), and hands its print type back in the caller's device mode. The user
    // code is never written to a file.
    struct Row {
        const char* what;
        bool apply;
        ULONG_PTR frontFunc;
        ULONG_PTR method;
    };
    const ItemDescriptor* method = CfgFindItem(ctx_, Item::zdmPrnMethod);
    ASSERT_NE(method, nullptr);
    // The offset is taken once from the context's device mode and then used on output_, which has
    // the same layout.
    const size_t methodAt = static_cast<size_t>(CfgGetItemAddress(ctx_, method) - ctx_->devmode);
    // The second pass starts from what the first one stored, so the rows use different values: the
    // print type goes to 2 and then to 3. With equal values the second pass would find its result
    // already in place and prove nothing.
    for (const Row& row : {Row{"closed with OK", false, 0x5A5A0001u, 2u}, Row{"applied", true, 7u, 3u}}) {
        SCOPED_TRACE(row.what);
        ULONG_PTR storedMethod = 0;
        ULONG_PTR storedProof = 0;
        ULONG_PTR storedApi = 0;
        {
            // The inner scope destroys this context before the commit, so the later check reads
            // the store through a context of its own.
            StoredOf before(printer_);
            storedMethod = before.Value(Item::zdmPrnMethod);
            storedProof = before.Value(Item::zdmActionProof);
            storedApi = before.Value(Item::zdmAPIUseFlag);
            ASSERT_NE(before.Value(Item::zdmFrontFunc), row.frontFunc);
        }
        ASSERT_NE(storedMethod, row.method);
        CfgSetItemValue(ctx_, Item::zdmPrnMethod, row.method);
        // These two flags are flipped from whatever is stored, 0 to 1 and anything else to 0, so a
        // commit that stores nothing cannot pass.
        CfgSetItemValue(ctx_, Item::zdmActionProof, storedProof != 0 ? 0 : 1);
        CfgSetItemValue(ctx_, Item::zdmAPIUseFlag, storedApi != 0 ? 0 : 1);
        CfgSetItemValue(ctx_, Item::zdmFrontFunc, row.frontFunc);
        SetText(Item::zdmUserCode, u"73915");
        // Clears the previous pass's result, so the print type found below was written by this
        // commit.
        std::fill(output_.begin(), output_.end(), 0);
        Sheet(kUiSheetDocument, kUiModeUpdate | kUiModeCopy);
        // The two ways a document sheet commits: the full apply, and the settings commit on its
        // own for a sheet closed with OK. Both must store and hand back the same things.
        if (row.apply) {
            UiCommitSheet(ctx_);
        } else {
            UiCommitDocumentSettings(ctx_);
        }
        // Comparing one byte is enough: the values 2 and 3 fit into the low byte, which comes
        // first in little-endian order.
        EXPECT_EQ(output_[methodAt], row.method) << "the caller's device mode carries the print type";
        {
            StoredOf after(printer_);
            EXPECT_EQ(after.Value(Item::zdmPrnMethod), row.method) << "the print type is stored";
            EXPECT_EQ(after.Value(Item::zdmActionProof), storedProof != 0 ? 0u : 1u);
            EXPECT_EQ(after.Value(Item::zdmAPIUseFlag), storedApi != 0 ? 0u : 1u);
            EXPECT_EQ(after.Value(Item::zdmFrontFunc), row.frontFunc);
        }
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPrnMethod), row.method) << "the sheet keeps its own print type";
        const auto ini = ReadRootFile(CfgGetIniPath(ctx_));
        ASSERT_TRUE(ini.has_value());
        // Searches the whole file for the digits, so the code would be found under any key it was
        // written to.
        EXPECT_EQ(ini->find("73915"), std::string::npos);
        EXPECT_EQ(ini->find("ACT_PROOFPRINT="), std::string::npos) << "the action bits are kept packed";
    }
}

TEST_F(JcPdSheetCommitTest, JobItemsNeverLeaveWithTheOutputDevmode) {
    SetText(Item::zdmOwnerName, u"Owner");
    SetText(Item::zdmJOBPassword, u"pw1234");
    SetText(Item::wdmAuthenticationNetworkKey, u"netkey");
    SetText(Item::zdmUserCode, u"4711");
    Sheet(kUiSheetDocument, kUiModeCopy);
    ASSERT_TRUE(UiWriteOutputDevmode(ctx_));
    EXPECT_EQ(TextIn(output_, Item::zdmOwnerName), "");
    EXPECT_EQ(TextIn(output_, Item::zdmJOBPassword), "");
    EXPECT_EQ(TextIn(output_, Item::zdmUserCode), "");
    // The network key is checked in the context, not in the output: writing the output device mode
    // empties the context's own copy.
    EXPECT_EQ(Text(Item::wdmAuthenticationNetworkKey), u"");
    EXPECT_EQ(LeRead16(output_.data() + offsetof(DEVMODEW, dmSize)), LeRead16(input_.data() + offsetof(DEVMODEW, dmSize)));
}

// output_ is still all zeros from SetUp, so any byte written would show. The owner name must also
// survive in the context, since blanking job items belongs to handing out a device mode.
TEST_F(JcPdSheetCommitTest, WithoutUpdateOrCopyTheOutputIsUntouched) {
    SetText(Item::zdmOwnerName, u"Owner");
    Sheet(kUiSheetDocument, 0);
    ASSERT_TRUE(UiWriteOutputDevmode(ctx_));
    EXPECT_EQ(output_, std::vector<BYTE>(kDevmodeSize, 0));
    EXPECT_EQ(Text(Item::zdmOwnerName), u"Owner");
}

TEST_F(JcPdSheetCommitTest, CollateFieldsFollowTheCallerAndTheSortSetting) {
    struct Row {
        const char* what;
        DWORD disk;  // the hard disk option makes sorting available
        bool inputCollate;
        ULONG_PTR callSource;
        ULONG_PTR sortSelected;
        bool collateField;  // expected DM_COLLATE of the output
        WORD collate;       // expected dmCollate of the output
    };
    // The context always asks for collation (dmCollate 1), so a 0 in the output comes from the
    // commit. In the first row the input has DM_COLLATE and the call source is 0, so the 1 stands
    // although sorting is off. In the second only the call source changes to 1, and the sort
    // setting 0 wins. In the last there is no disk, so both field and value are cleared although
    // sorting is selected.
    const Row rows[] = {
        {"an application's collate choice stands", 1, true, 0, 0, true, 1},
        {"the sheets' own call takes the sort setting", 1, true, 1, 0, true, 0},
        {"no collate choice: the sort setting", 1, false, 0, 0, true, 0},
        {"the sort setting on", 1, false, 1, 1, true, 1},
        {"no sorting offered: no collate field", 0, true, 0, 1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // 64 MB of memory is too little to sort; only the hard disk then makes it possible.
        CfgSetItemValue(ctx_, Item::zdmPrinterMemory, 64);
        CfgSetItemValue(ctx_, Item::zdmOutputOptionTypeHDD, row.disk);
        ASSERT_EQ(CfgIsSortAvailable(ctx_), row.disk != 0 ? TRUE : FALSE);
        // The context's device mode asks for collation; the sort setting may say otherwise.
        LeWrite32(ctx_->devmode + kCommitFields, LeRead32(ctx_->devmode + kCommitFields) | DM_COLLATE);
        LeWrite16(ctx_->devmode + kCommitCollate, 1);
        DWORD inFields = LeRead32(input_.data() + kCommitFields);
        // Only the field bit in the caller's input varies between rows; it tells whether the
        // application made a collate choice at all.
        inFields = row.inputCollate ? (inFields | DM_COLLATE) : (inFields & ~static_cast<DWORD>(DM_COLLATE));
        LeWrite32(input_.data() + kCommitFields, inFields);
        CfgSetItemValue(ctx_, Item::zdmCallSrc, row.callSource);
        CfgSetItemValue(ctx_, Item::zdmFuncSelectSort, row.sortSelected);
        std::fill(output_.begin(), output_.end(), 0);
        Sheet(kUiSheetDocument, kUiModeCopy);
        ASSERT_TRUE(UiWriteOutputDevmode(ctx_));
        EXPECT_EQ((LeRead32(output_.data() + kCommitFields) & DM_COLLATE) != 0, row.collateField);
        EXPECT_EQ(LeRead16(output_.data() + kCommitCollate), row.collate);
    }
}

// Starts from the opposite of the expected result, the field bit clear and dmCollate 1, so both
// checks need a write. With sorting available but switched off, the field becomes set and the
// value 0.
TEST_F(JcPdSheetCommitTest, UpdateOnlySetsTheContextsOwnCollateFields) {
    CfgSetItemValue(ctx_, Item::zdmOutputOptionTypeHDD, 1);
    LeWrite32(ctx_->devmode + kCommitFields, LeRead32(ctx_->devmode + kCommitFields) & ~static_cast<DWORD>(DM_COLLATE));
    LeWrite16(ctx_->devmode + kCommitCollate, 1);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectSort, 0);
    CfgSetItemValue(ctx_, Item::zdmCallSrc, 0);
    Sheet(kUiSheetDevice, kUiModeUpdate);
    // With update alone the result goes into the context's own device mode, so the call must
    // succeed without an output buffer.
    ctx_->work->sheet.outputDevmode = nullptr;
    ASSERT_TRUE(UiWriteOutputDevmode(ctx_));
    EXPECT_NE(LeRead32(ctx_->devmode + kCommitFields) & DM_COLLATE, 0u);
    EXPECT_EQ(LeRead16(ctx_->devmode + kCommitCollate), 0);
}

// The commit carries the sort kind as the settings hold it: the models give it a default and
// the validity check repairs a 0 where the settings are read, so the commit makes up none.
TEST_F(JcPdSheetCommitTest, ApplyCarriesTheSortKindAsTheSettingsHoldIt) {
    struct Row {
        const char* what;
        WORD sheet;
        ULONG_PTR sortSelected;
        ULONG_PTR kindBefore;
        ULONG_PTR kindAfter;
    };
    const Row rows[] = {
        {"document: sorting on, standard", kUiSheetDocument, 1, 1, 1},
        {"document: sorting on, no kind: none made up", kUiSheetDocument, 1, 0, 0},
        {"document: a chosen rotation stays", kUiSheetDocument, 1, 2, 2},
        {"document: a chosen shift stays", kUiSheetDocument, 1, 4, 4},
        {"document: sorting off keeps the last kind", kUiSheetDocument, 0, 2, 2},
        {"device: sorting on, no kind: none made up", kUiSheetDevice, 1, 0, 0},
        {"device: sorting on, a chosen shift stays", kUiSheetDevice, 1, 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CfgSetItemValue(ctx_, Item::zdmFuncSelectSort, row.sortSelected);
        CfgSetItemValue(ctx_, Item::zdmSortType, row.kindBefore);
        Sheet(row.sheet, kUiModeCopy);
        UiCommitSheet(ctx_);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmFuncSelectSort), row.sortSelected);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmSortType), row.kindAfter);
        // Only the document rows look at the output buffer; the device rows check the settings
        // alone. The kinds used go up to 4, so the low byte holds the whole value.
        if (row.sheet == kUiSheetDocument) {
            // The caller's device mode carries the kind the job's sort-mode line is made from.
            ItemDescriptor* d = CfgFindItem(ctx_, Item::zdmSortType);
            const size_t at = static_cast<size_t>(CfgGetItemAddress(ctx_, d) - ctx_->devmode);
            EXPECT_EQ(output_[at], row.kindAfter);
        }
    }
}

TEST_F(JcPdSheetCommitTest, DeviceApplyEmptiesAnUnusedNetworkKeyAndStillPushesIt) {
    InstallJobControl();
    SetText(Item::wdmAuthenticationNetworkKey, u"netkey");
    // 14 bytes are the six UTF-16 units of the key and its terminator, two bytes each. The work
    // buffer holds the key as well, and the commit must empty both places.
    std::memcpy(ctx_->work->textBuffer, u"netkey", 14);
    // Mode 0 means the key is not in use. Secure mode starts at 1 so that the commit is seen to
    // reset it along with the key.
    CfgSetItemValue(ctx_, Item::zdmPrnFuncAuthenticationMode, 0);
    CfgSetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode, 1);
    // Taken just before the commit, so updates made while setting up do not count and exactly one
    // more is expected.
    const DWORD updates = PlatPrinterDirectoryUpdates(kCommitCopier);
    // Unlike a document sheet, the device sheet reports to the callback even with mode 0, as the
    // single recorded call below shows.
    Sheet(kUiSheetDevice, 0);
    UiCommitSheet(ctx_);
    EXPECT_EQ(Text(Item::wdmAuthenticationNetworkKey), u"");
    EXPECT_EQ(ctx_->work->textBuffer[0], u'\0');
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode), 0u);
    const std::string calls = Calls();
    // Item 11 is the network key. It is pushed although it has just been emptied, so the component
    // does not keep the old one.
    EXPECT_NE(calls.find("SetItem 11 1 "), std::string::npos) << calls;
    EXPECT_EQ(PlatPrinterDirectoryUpdates(kCommitCopier), updates + 1);
    ASSERT_EQ(g_jcPdCallbacks.size(), 1u);
    EXPECT_EQ(g_jcPdCallbacks[0].lParam2, CPSUI_OK);
    EXPECT_EQ(ReadStandInDword(kCommitJcKey, u"Outstanding"), 0u);
}

// The counterpart of the test above: with authentication mode 1 and a filled key, the key and
// secure mode both stay as set, and the key is still pushed.
TEST_F(JcPdSheetCommitTest, DeviceApplyKeepsAFilledNetworkKeyInUse) {
    InstallJobControl();
    CfgSetItemValue(ctx_, Item::zdmPrnFuncAuthenticationMode, 1);
    CfgSetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode, 1);
    SetText(Item::wdmAuthenticationNetworkKey, u"netkey");
    Sheet(kUiSheetDevice, 0);
    UiCommitSheet(ctx_);
    EXPECT_EQ(Text(Item::wdmAuthenticationNetworkKey), u"netkey");
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode), 1u);
    EXPECT_NE(Calls().find("SetItem 11 1 "), std::string::npos);
}

TEST_F(JcPdSheetCommitTest, DocumentApplyHandsTheJobItemsToTheComponent) {
    InstallJobControl();
    SetText(Item::zdmOwnerName, u"Owner");
    Sheet(kUiSheetDocument, kUiModeUpdate);
    UiCommitSheet(ctx_);
    const std::string calls = Calls();
    // The space after each number keeps a search for item 2 from matching a call for an item such
    // as 20. The calls may come in any order.
    for (const char* pushed : {"SetItem 2 ", "SetItem 3 ", "SetItem 4 ", "SetItem 5 ", "SetItem 8 ", "SetItem 9 ",
                               "SetItem 10 "})
        EXPECT_NE(calls.find(pushed), std::string::npos) << pushed << "\n" << calls;
    EXPECT_EQ(calls.find("SetItem 11 "), std::string::npos) << "the network key belongs to the device sheet";
    EXPECT_EQ(ReadStandInDword(kCommitJcKey, u"Outstanding"), 0u);
}

}  // namespace
