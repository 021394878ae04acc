// The job-control bridge over the component stand-in: the whole-cycle events, the kept
// connection, clearing, the one-shot read on a printer handle, the status word, and the
// failures of loading, the interface and the connection.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/node_queries.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/status_bytes.h"
#include "settings_fixture.h"
#include "stand_in_script.h"
#include "store/job_control.h"
#include "test_paths.h"

namespace {

// Scripted answers, the call log and the outstanding count all pass through this one key, so a
// test steers the component and observes it without calling it.
constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

// Each test scripts the component or fills settings, runs a bridge call, then looks at the result
// from up to three sides: the settings in ctx, the items the component holds, read over the
// fixture's own connection, and the log of calls.
class JobControlTest : public PrinterContextsTest {
protected:
    void SetUp() override {
        PrinterContextsTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxjc64")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kJcComponentFile, "stand-in"));
        TestPrinter printer;
        printer.name = u"Office Copier";
        printer.driverName = u"QSVL Jc Driver";
        printer.dataFile = u"C:\\Models\\QSVLC4525.PPD";
        printer_ = KeepNewPrinter(InstallPrinterWithModel(printer, ReferenceModelText("QSVLC4525.PPD")));
        ASSERT_NE(printer_, nullptr);
        ctx = Keep(CreateModelContext(printer_, 0));
        ASSERT_NE(ctx, nullptr);
        // The test holds the component too, so what the bridge sets outlives its unload and
        // can be read back through a table of the test's own.
        module_ = LoadLibraryW(u"qxjc64.dll");
        ASSERT_NE(module_, nullptr) << PlatLastModuleError();
    }
    // The order matters: the connection is closed through the table, the table is given back
    // through an export of the module, and only then is the module freed. Freeing it earlier would
    // leave both calls pointing into unloaded code.
    void TearDown() override {
        if (table_ != nullptr) {
            if (connection_ != nullptr) table_->close(connection_);
            reinterpret_cast<JcDisposeInterfaceFn>(reinterpret_cast<void*>(GetProcAddress(module_, "JCDisposeInterface")))(
                table_);
        }
        if (module_ != nullptr) FreeLibrary(module_);
        PrinterContextsTest::TearDown();
    }

    // The test's own table and connection on the stand-in.
    const JobControlInterface* Own() {
        // The table and connection are made on first use, not in SetUp, so a test that never reads
        // back holds no interface of its own. The tests that expect Outstanding() to be 0 do not
        // come through here.
        if (table_ == nullptr) {
            auto get = reinterpret_cast<JcGetInterfaceFn>(reinterpret_cast<void*>(GetProcAddress(module_, "JCGetInterface")));
            EXPECT_EQ(get(517, &table_), 0u);
            EXPECT_EQ(table_->open(u"Office Copier", &connection_), 0u);
        }
        return table_;
    }
    // The text the component holds for an item (what the bridge sent, else the script).
    std::u16string Held(DWORD code) {
        const JobControlInterface* t = Own();
        std::vector<WCHAR> text(512, 0);
        DWORD needed = 0;
        // The size is given in bytes and leaves out the last character: 512 * 2 - 2 = 1022. The
        // zero in the last place therefore survives even a full answer and ends the returned
        // string.
        t->getItem(connection_, code, kJcTypeText, text.data(), static_cast<DWORD>(text.size() * 2 - 2), &needed);
        return text.data();
    }
    DWORD HeldNumber(DWORD code) {
        // The odd start value makes a read that stores nothing show up as a mismatch instead of
        // passing for a real number.
        DWORD value = 0xEEEEEEEE, needed = 0;
        Own()->getItemWithSource(connection_, code, 1, kJcTypeNumber, &value, sizeof value, &needed);
        return value;
    }

    static void Script(const std::u16string& name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    static void ScriptText(const std::u16string& name, std::u16string_view text) {
        ScriptStandInText(kScriptKey, name, text);
    }
    static std::string Calls() { return ReadStandInLog(kScriptKey); }
    static DWORD Outstanding() { return ReadStandInDword(kScriptKey, u"Outstanding"); }
    std::u16string Text(WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        EXPECT_NE(d, nullptr);
        // ItemSize counts bytes but is used here as a count of characters, which is more than the
        // text needs. The extra zeroed element keeps the string terminated.
        std::vector<WCHAR> buffer(ItemSize(d->typeWord) + 1, 0);
        CfgGetItemString(ctx, d, buffer.data());
        return buffer.data();
    }
    void Put(WORD id, std::u16string_view text) {
        // A string_view need not end in a zero, and the setter takes a bare pointer, so the text
        // is copied into a string that has one.
        const std::u16string s(text);
        CfgSetItemString(ctx, CfgFindItem(ctx, id), s.c_str());
    }
    // The bridge keeps its state in the context between events. After a close, a whole cycle or a
    // failure all five pointers must be null again, or a later event could call through a table
    // whose library is gone.
    bool NothingHeld() const {
        const JcInterfaceState& s = ctx->work->jobControl;
        return s.library == nullptr && s.connection == nullptr && s.table == nullptr && s.getInterface == nullptr &&
               s.disposeInterface == nullptr;
    }

    SettingsContext* ctx = nullptr;
    HANDLE printer_ = nullptr;
    HMODULE module_ = nullptr;
    // Null until Own() has run, which is also how TearDown knows whether there is an interface to
    // give back.
    JobControlInterface* table_ = nullptr;
    HANDLE connection_ = nullptr;
};

TEST_F(JobControlTest, AWholeCycleReadsTheItemsOfTheMaskAndLeavesNothingOpen) {
    struct Row {
        DWORD code;
        WORD setting;
        const char16_t* text;
    };
    const Row items[] = {
        {1, Item::zdmUserCode, u"4711"},       {2, Item::zdmOwnerName, u"olga"},
        {3, Item::zdmJOBPassword, u"1234"},    {4, Item::zdmUserID, u"ol"},
        {5, Item::zdmDocumentName, u"Budget"}, {6, Item::zdmTelNo, u"0301234"},
        {8, Item::zdmStoredPassword, u"9876"}, {9, Item::wdmAuthenticationUserName, u"olga.k"},
        {10, Item::wdmAuthenticationPassword, u"pw"}, {11, Item::wdmAuthenticationNetworkKey, u"key"},
    };
    for (const Row& i : items) {
        ScriptText(u"Item" + U16(std::to_string(i.code)), i.text);
        // Every setting starts with a text the script does not contain, so a match afterwards can
        // only come from the read.
        Put(i.setting, u"old");
    }
    // The line number travels as text but is stored as a number: "3" must arrive as 3, over the 1
    // set beforehand.
    ScriptText(u"Item7", u"3");
    CfgSetItemValue(ctx, Item::zdmTelLine, 1);
    EXPECT_EQ(StoReadJobControlItemsNow(ctx, kJcAllItems), 0u);
    for (const Row& i : items) EXPECT_EQ(Text(i.setting), i.text) << i.code;
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTelLine), 3u);
    const std::string calls = Calls();
    // Even with the full mask a read does not ask for the driver's own items 256 and 258, which
    // the write tests send.
    EXPECT_EQ(calls.find("GetItem 256"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("GetItem 258"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Open Office Copier -> 0"), std::string::npos) << calls;
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(Outstanding(), 0u);
    // The cycle above has closed everything, and the call without "Now" answers 0 without a
    // connection. A 0 from it is thus no proof that anything was read.
    EXPECT_EQ(StoReadJobControlItems(ctx, 0x1), 0u);
}

// Three ways of having nothing are covered: item 1 is not scripted, item 2 has a text but cannot
// be read, and item 4 answers with an empty text. None of them is an error for the whole read.
TEST_F(JobControlTest, ReadsKeepTheSettingWhenTheComponentHasNothing) {
    Put(Item::zdmUserCode, u"keep");
    Put(Item::zdmOwnerName, u"keep");
    Put(Item::zdmUserID, u"keep");
    ScriptText(u"Item2", u"new");
    Script(u"Caps2", 0);       // cannot be read
    ScriptText(u"Item4", u"");  // an empty answer
    // The mask bits select items by code: 0x1 is item 1, 0x2 item 2 and 0x8 item 4. In the same
    // way 0x10, 0x20 and 0x40 stand for items 5, 6 and 7, while 0x100, 0x200 and 0x400 stand for
    // 256, 257 and 258.
    EXPECT_EQ(StoReadJobControlItemsNow(ctx, 0x1 | 0x2 | 0x8), 0u);
    EXPECT_EQ(Text(Item::zdmUserCode), u"keep");
    EXPECT_EQ(Text(Item::zdmOwnerName), u"keep");
    EXPECT_EQ(Text(Item::zdmUserID), u"keep");
}

TEST_F(JobControlTest, ALongTextIsCutToTheField) {
    ScriptText(u"Item1", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ScriptText(u"Item6", std::u16string(200, u'7'));
    EXPECT_EQ(StoReadJobControlItemsNow(ctx, 0x1 | 0x20), 0u);
    // The user code field takes 8 characters, so the 26 letters end at H. The telephone number
    // below keeps 64 of its 200 digits.
    EXPECT_EQ(Text(Item::zdmUserCode), u"ABCDEFGH");
    EXPECT_EQ(Text(Item::zdmTelNo).size(), 64u);
    // A component that fills the buffer without a terminator.
    Script(u"Unterminated1", 1);
    // The setting is emptied first, since the read before left the same eight letters in it and
    // would hide a read that did nothing.
    Put(Item::zdmUserCode, u"");
    EXPECT_EQ(StoReadJobControlItemsNow(ctx, 0x1), 0u);
    EXPECT_EQ(Text(Item::zdmUserCode), u"ABCDEFGH");
}

TEST_F(JobControlTest, AWholeCycleWritesTheSettingsAndTheDriverItems) {
    Put(Item::zdmUserCode, u"4711");
    Put(Item::zdmDocumentName, u"Budget");
    CfgSetItemValue(ctx, Item::zdmTelLine, 2);
    EXPECT_EQ(StoWriteJobControlItemsNow(ctx, 0x1 | 0x10 | 0x40 | 0x100 | 0x200), 0u);
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(Held(1), u"4711");
    EXPECT_EQ(Held(5), u"Budget");
    EXPECT_EQ(Held(7), u"2");
    EXPECT_EQ(Held(256), u"QSVL");
    // The version goes out in a 32-byte buffer, which is 16 characters. One is the terminator, so
    // at most 15 characters of the setting arrive.
    EXPECT_EQ(Held(257), Text(Item::wdmDriverVersion).substr(0, 15));
    // The line number and the driver's texts go in 32-byte buffers, the settings' texts in
    // buffers of as many characters as their fields have bytes.
    const std::string calls = Calls();
    for (const char* sent : {"SetItem 7 1 32", "SetItem 256 1 32", "SetItem 257 1 32"})
        EXPECT_NE(calls.find(sent), std::string::npos) << sent << "\n" << calls;
    const std::string userCode =
        "SetItem 1 1 " + std::to_string(2 * ItemSize(CfgFindItem(ctx, Item::zdmUserCode)->typeWord));
    EXPECT_NE(calls.find(userCode), std::string::npos) << calls;
    EXPECT_EQ(StoWriteJobControlItems(ctx, 0x2), 0u);
}

TEST_F(JobControlTest, TheLanguageGoesAsAWindowsLanguageId) {
    struct Case {
        WORD primary, sub, expected;
    };
    // A Windows language id carries the sublanguage from bit 10 upwards and the primary language
    // below it: 2 << 10 is 0x0800, and with primary 4 that gives 0x0804. Primary 0x11 with
    // sublanguage 0 stays 0x0011.
    for (const Case c : {Case{4, 2, 0x0804}, Case{0x11, 0, 0x0011}}) {
        DWORD number = 0xFFFF;
        // The setting holds the driver's own language number, not a Windows id, so the test
        // searches for the first number that maps to the wanted pair. 0xFFFF means none was found
        // yet and also ends the loop on a match.
        for (DWORD n = 0; n < 256 && number == 0xFFFF; ++n) {
            WORD sub = 0;
            if (CfgLanguageToLangId(n, &sub) == c.primary && sub == c.sub) number = n;
        }
        ASSERT_NE(number, 0xFFFFu) << "no language row " << c.primary << "/" << c.sub;
        CfgSetItemValue(ctx, Item::zdmLanguageID, number);
        EXPECT_EQ(StoJobControlEvent(ctx, kJcEventWriteOnce, 0x400), 0u);
        EXPECT_EQ(HeldNumber(258), c.expected);
    }
}

TEST_F(JobControlTest, ClearingSendsEmptyTextsAndTheModelsLine) {
    Put(Item::zdmUserCode, u"4711");
    CfgSetItemValue(ctx, Item::zdmTelLine, 7);
    // Unlike the "Now" calls, the open event leaves its connection in the context, and the clear
    // and the read below work on it until the close event.
    ASSERT_EQ(StoJobControlEvent(ctx, kJcEventOpen, 0), 0u);
    EXPECT_NE(ctx->work->jobControl.connection, nullptr);
    WORD sub = 0;
    const WORD primary = CfgLanguageToLangId(static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmLanguageID)), &sub);
    const DWORD language = (static_cast<DWORD>(sub) << 10) | primary;
    // The expected id is worked out before the clear and must not be 0, otherwise a language wiped
    // by the clear would still compare equal.
    ASSERT_NE(language, 0u);
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventClearAndWrite, 0x1 | 0x40 | 0x100 | 0x400), 0u);
    const LONG line = MdlGetNodeValue(Item::zdmTelLine, ctx);
    // The line does not go to 0 or empty but back to the model's value, cut to one byte: a node
    // value of -1 would be expected as 255, both in the setting and in the text sent.
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTelLine), static_cast<ULONG_PTR>(static_cast<BYTE>(line)));
    EXPECT_EQ(Text(Item::zdmUserCode), u"");
    EXPECT_EQ(Held(1), u"");
    EXPECT_EQ(Held(7), U16(std::to_string(static_cast<BYTE>(line))));
    // The driver's own items have no setting to clear: they go as in any write.
    EXPECT_EQ(Held(256), u"QSVL");
    EXPECT_EQ(HeldNumber(258), language);
    // The kept connection serves a read too, until the close event.
    ScriptText(u"Item2", u"later");
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventRead, 0x2), 0u);
    EXPECT_EQ(Text(Item::zdmOwnerName), u"later");
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventClose, 0), 0u);
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventRead, 0x2), 0u) << "nothing open: nothing to do";
    EXPECT_EQ(StoJobControlEvent(ctx, 0x12345, 0x2), 0u);
}

TEST_F(JobControlTest, OpenAndReadAllTakesEveryItemAndClearsTheStatusBytes) {
    ScriptText(u"Item1", u"4711");
    ScriptText(u"Item9", u"olga.k");
    CfgWriteUserCodeGet(ctx, 1);
    CfgWriteUserCodeDll(ctx, 1);
    // The mask is 0 here, yet items are read: this event ignores it and takes them all. It also
    // resets both status bytes, set to 1 above, and keeps the connection open.
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventOpenAndReadAll, 0), 0u);
    EXPECT_EQ(Text(Item::zdmUserCode), u"4711");
    EXPECT_EQ(Text(Item::wdmAuthenticationUserName), u"olga.k");
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserCodeGet), 0u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserCodeDLL), 0u);
    EXPECT_NE(ctx->work->jobControl.connection, nullptr);
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventClose2, 0), 0u);
    EXPECT_TRUE(NothingHeld());
}

TEST_F(JobControlTest, FailuresAreReportedAndLeaveNothingLoaded) {
    // The interface refused: the component's answer, nothing kept.
    Script(u"InterfaceStatus517", 5);
    EXPECT_EQ(StoJobControlEvent(ctx, kJcEventOpen, 0), 5u);
    EXPECT_TRUE(NothingHeld());
    // Script values stay until overwritten, so each failure is switched off before the next one is
    // tried. Otherwise this refusal would hide the one of the connection.
    Script(u"InterfaceStatus517", 0);
    // The connection refused: its answer; a whole cycle still unloads.
    Script(u"OpenStatus", 31);
    Put(Item::zdmUserCode, u"keep");
    ScriptText(u"Item1", u"new");
    // The component's own code, 31, must come back even though the cycle goes on to dispose of the
    // interface and unload after the failed open.
    EXPECT_EQ(StoReadJobControlItemsNow(ctx, 0x1), 31u);
    EXPECT_EQ(Text(Item::zdmUserCode), u"keep");
    EXPECT_TRUE(NothingHeld());
    EXPECT_EQ(Outstanding(), 0u);
    Script(u"OpenStatus", 0);
    // A component without its exports, then none at all: the system's error.
    ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxspool")));
    // Only a non-zero result is asked for, since this code comes from the system and not from the
    // script.
    EXPECT_NE(StoJobControlEvent(ctx, kJcEventOpen, 0), 0u);
    EXPECT_TRUE(NothingHeld());
    ASSERT_TRUE(DeleteFileW((std::u16string(kDriverDirectory) + kJcComponentFile).c_str()));
    EXPECT_NE(StoJobControlEvent(ctx, kJcEventReadOnce, 0x1), 0u);
    EXPECT_TRUE(NothingHeld());
}

TEST_F(JobControlTest, OneShotReadOnAPrinterHandleKeepsToTheItemsSize) {
    ScriptText(u"Item6", std::u16string(200, u'5'));
    ScriptText(u"Item1", u"42");
    std::vector<BYTE> buffer(400, 0xAB);
    EXPECT_TRUE(StoReadJobControlItem(printer_, 6, kJcTypeText, buffer.data()));
    // The size includes the terminator: 64 characters are 128 bytes, plus 2 makes 130. The
    // caller's buffer must be at least this large, as the read is given no length.
    EXPECT_EQ(StoJobControlItemBufferSize(6), 130u);
    // Characters are two bytes with the low one first, so the digits lie at the even offsets.
    for (size_t i = 0; i < 128; i += 2) EXPECT_EQ(buffer[i], '5') << i;
    EXPECT_EQ(buffer[128], 0);
    EXPECT_EQ(buffer[129], 0);
    // The scripted text would fill all 400 bytes. The untouched 0xAB from offset 130 on shows that
    // the read stops at the item's size.
    for (size_t i = 130; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB) << i;

    std::vector<BYTE> code(64, 0xAB);
    EXPECT_TRUE(StoReadJobControlItem(printer_, 1, kJcTypeText, code.data()));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(code.data())), u"42");
    // Item 1 takes 8 characters and a terminator, 18 bytes in all, so offset 18 is the first byte
    // that must stay untouched.
    EXPECT_EQ(code[18], 0xAB);
    // No such item: 0.
    EXPECT_FALSE(StoReadJobControlItem(printer_, 2, kJcTypeText, code.data()));
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(JobControlTest, TheStatusWordIsReadWithTheModeBitSet) {
    Script(u"Number9", 0x100);
    const JobControlInterface* t = Own();
    EXPECT_EQ(StoGetJobControlStatusWord(t, connection_), 0x100u);
    const std::string calls = Calls();
    const size_t set = calls.find("Mode 2 0"), read = calls.find("GetItemSource 9 1 4 4"), clear = calls.find("Mode 0 2");
    // The positions in the log stand for the order of the calls. Each must be found first: npos is
    // the largest size_t, so a missing last call would pass the comparison below.
    ASSERT_NE(set, std::string::npos) << calls;
    ASSERT_NE(read, std::string::npos) << calls;
    ASSERT_NE(clear, std::string::npos) << calls;
    EXPECT_LT(set, read);
    EXPECT_LT(read, clear);
    Script(u"SourceStatus9", 13);
    // Number9 still holds 0x100, so the 0 shows that a failed read gives no status at all. A null
    // table gives the same 0, and callers cannot tell either from a status word without bits.
    EXPECT_EQ(StoGetJobControlStatusWord(t, connection_), 0u);
    EXPECT_EQ(StoGetJobControlStatusWord(nullptr, connection_), 0u);
}

}  // namespace
