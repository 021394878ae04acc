// The job-control component from the user interface: the printer-data copies of the job items
// and their clearing, the user code handed over at set-up with and without the component, the
// status word, the start-of-document exchange and the direct entries' answers.
#include <gtest/gtest.h>

#include <platform/windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "setup/job_control.h"
#include "stand_in_script.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

// The printer's name is also the section name in the INI files used below, so the two must stay
// identical.
constexpr char16_t kJcPdCopier[] = u"Office Copier";
constexpr char16_t kJcPdKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

// The job items of rows 1-11 with a text each test can recognise.
struct JcPdItem {
    WORD id;
    // The name of the printer-data value that holds the item's copy; it is spelled like the item's
    // constant.
    const char16_t* fieldName;
    const char16_t* text;
};
// Every text is different, so a copy that lands in the wrong item shows up. The line number
// zdmTelLine is numeric and is therefore set separately in FillItems.
const JcPdItem kJcPdTextItems[] = {
    {Item::zdmUserCode, u"zdmUserCode", u"1234"},
    {Item::zdmOwnerName, u"zdmOwnerName", u"Owner"},
    {Item::zdmJOBPassword, u"zdmJOBPassword", u"jobpw"},
    {Item::zdmUserID, u"zdmUserID", u"user7"},
    {Item::zdmDocumentName, u"zdmDocumentName", u"Report"},
    {Item::zdmTelNo, u"zdmTelNo", u"0123"},
    {Item::zdmStoredPassword, u"zdmStoredPassword", u"stored"},
    {Item::wdmAuthenticationUserName, u"wdmAuthenticationUserName", u"alice"},
    {Item::wdmAuthenticationPassword, u"wdmAuthenticationPassword", u"secret"},
    {Item::wdmAuthenticationNetworkKey, u"wdmAuthenticationNetworkKey", u"netkey"},
};

// Gives each test an installed printer with an open handle, and owns the contexts made on it.
class JcPdJobControlTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        Install(kJcPdCopier);
        printer_ = Open(kJcPdCopier);
        // A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs and
        // then sees a null handle.
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        // The contexts were created on printer_, so they are destroyed before that handle is
        // closed.
        for (SettingsContext* c : contexts_) CfgDestroyContext(c);
        ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }
    // The fixture destroys what this returns, so a test must not do so itself. Creating a context
    // can already have effects: it runs the pending hand-over when the INI file asks for one.
    SettingsContext* NewContext() {
        SettingsContext* ctx = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        EXPECT_NE(ctx, nullptr);
        if (ctx != nullptr) contexts_.push_back(ctx);
        return ctx;
    }
    static std::u16string Text(SettingsContext* ctx, WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        // A text that no test expects makes a missing item fail the comparison, even where an
        // empty string is the expected result.
        if (d == nullptr) return u"<no item>";
        std::u16string text(ItemSize(d->typeWord) + 1, u'\0');
        CfgGetItemString(ctx, d, text.data());
        // Going through c_str() cuts the string at its first terminator. Returned as it is, the
        // buffer would keep its zero padding and never equal a shorter literal.
        return text.c_str();
    }
    static void SetText(SettingsContext* ctx, WORD id, const char16_t* text) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        // The fatal check leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_NE(d, nullptr);
        CfgSetItemString(ctx, d, text);
    }
    static void FillItems(SettingsContext* ctx) {
        for (const JcPdItem& item : kJcPdTextItems) SetText(ctx, item.id, item.text);
        // The value is not zero, so clearing the line number can be told apart from leaving it
        // alone.
        CfgSetItemValue(ctx, Item::zdmTelLine, 5);
    }
    // Tells only whether the value can be read; its type and content are ignored. A value of more
    // than 512 bytes would count as absent, because the call then fails for lack of room.
    bool HasPrinterData(const char16_t* name) const {
        DWORD type = 0, needed = 0;
        BYTE buffer[512];
        return GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, buffer, sizeof buffer, &needed) ==
               ERROR_SUCCESS;
    }
    static std::string Calls() { return ReadStandInLog(kJcPdKey); }

    HANDLE printer_ = nullptr;
    std::vector<SettingsContext*> contexts_;
};

TEST_F(JcPdJobControlTest, ClearingEmptiesTheMaskedItemsAndSetsTheLineNumberToZero) {
    struct Row {
        DWORD mask;
        std::vector<WORD> emptied;
        bool lineCleared;
    };
    // Each row lists exactly what its mask empties, and everything else must keep its text. Mask
    // 0x40 is the line number alone. Despite its name, kUiJcAllJobItems leaves both zdmTelNo and
    // the line number as they were.
    const Row rows[] = {
        {0x40, {}, true},
        {0x1 | 0x2, {Item::zdmUserCode, Item::zdmOwnerName}, false},
        {0x700, {}, false},  // the driver's rows hold no job setting
        {kUiJcAllJobItems,
         {Item::zdmUserCode, Item::zdmOwnerName, Item::zdmJOBPassword, Item::zdmUserID, Item::zdmDocumentName,
          Item::zdmStoredPassword, Item::wdmAuthenticationUserName, Item::wdmAuthenticationPassword,
          Item::wdmAuthenticationNetworkKey},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        // Each row starts from a fresh, filled context, so what an earlier mask cleared cannot
        // hide a fault in a later one.
        SettingsContext* ctx = NewContext();
        ASSERT_NE(ctx, nullptr);
        FillItems(ctx);
        UiJcClearItems(ctx, row.mask);
        for (const JcPdItem& item : kJcPdTextItems) {
            const bool emptied = std::find(row.emptied.begin(), row.emptied.end(), item.id) != row.emptied.end();
            EXPECT_EQ(Text(ctx, item.id), emptied ? u"" : std::u16string(item.text)) << item.id;
        }
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTelLine), row.lineCleared ? 0u : 5u);
    }
}

TEST_F(JcPdJobControlTest, PrinterDataCopiesAreKeptUnderFieldNamesAndReadBack) {
    SettingsContext* writer = NewContext();
    ASSERT_NE(writer, nullptr);
    FillItems(writer);
    // The user code has a mask bit of its own outside the hand-over mask, so it has to be added
    // for its copy to be written.
    UiSaveJcItems(writer, kUiJcHandOverItems | kUiJcUserCode);
    for (const JcPdItem& item : kJcPdTextItems) {
        const bool saved = item.id != Item::zdmTelNo;  // row 6 is not in the mask
        EXPECT_EQ(HasPrinterData(item.fieldName), saved) << static_cast<int>(item.id);
    }

    // The second context shares only the printer with the first, so the texts it shows after
    // loading must have come from the printer data.
    SettingsContext* reader = NewContext();
    ASSERT_NE(reader, nullptr);
    UiLoadJcItems(reader, kUiJcHandOverItems);
    EXPECT_EQ(Text(reader, Item::zdmOwnerName), u"Owner");
    EXPECT_EQ(Text(reader, Item::wdmAuthenticationNetworkKey), u"netkey");
    EXPECT_EQ(Text(reader, Item::zdmUserCode), u"") << "the user code is not in the hand-over mask";
}

TEST_F(JcPdJobControlTest, DriverRowsAloneTouchNoPrinterData) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    FillItems(ctx);
    UiSaveJcItems(ctx, 0x700);
    for (const JcPdItem& item : kJcPdTextItems) EXPECT_FALSE(HasPrinterData(item.fieldName));
    // With an owner copy now present, loading with the driver's mask must still leave the item at
    // "Owner".
    SetPrinterByte(kJcPdCopier, u"zdmOwnerName", 'X');
    UiLoadJcItems(ctx, 0x700);
    EXPECT_EQ(Text(ctx, Item::zdmOwnerName), u"Owner");
}

TEST_F(JcPdJobControlTest, SecretCopiesAreRemovedOnceHandedOver) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    FillItems(ctx);
    UiSaveJcItems(ctx, kUiJcHandOverItems | kUiJcUserCode);
    // Deletion is given the same mask as the save, yet it removes only the secret copies among the
    // selected items. The owner name and user id copies stay.
    UiDeleteJcSecretCopies(ctx, kUiJcHandOverItems | kUiJcUserCode);
    // The failure message shows the first eight characters of the name, which each listed name is
    // long enough to supply.
    for (const char16_t* secret : {u"zdmUserCode", u"zdmJOBPassword", u"zdmStoredPassword",
                                   u"wdmAuthenticationUserName", u"wdmAuthenticationPassword",
                                   u"wdmAuthenticationNetworkKey"})
        EXPECT_FALSE(HasPrinterData(secret)) << std::string(secret, secret + 8);
    EXPECT_TRUE(HasPrinterData(u"zdmOwnerName"));
    EXPECT_TRUE(HasPrinterData(u"zdmUserID"));
}

TEST_F(JcPdJobControlTest, ACopyOfTheWrongTypeOrSizeLeavesTheSettingAlone) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    FillItems(ctx);
    // A REG_SZ of many characters in place of the 17-byte binary owner copy.
    const std::u16string big(200, u'A');
    // The size is in bytes and includes the terminator: (200 + 1) * 2 = 402, far more than the 17
    // bytes of a proper copy.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"zdmOwnerName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(big.c_str())),
                              static_cast<DWORD>((big.size() + 1) * 2)),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Mask 0x2 selects the owner name alone. The unfit copy has to be ignored rather than cut to
    // size or taken as empty.
    UiLoadJcItems(ctx, 0x2);
    EXPECT_EQ(Text(ctx, Item::zdmOwnerName), u"Owner");
}

TEST_F(JcPdJobControlTest, BatchHandOverPushesTheCopiesOnceAndRemovesTheSecretOnes) {
    // The component has to be in place before the user's context is created, because the hand-over
    // runs inside that creation.
    InstallJobControl();
    SettingsContext* installer = NewContext();
    ASSERT_NE(installer, nullptr);
    FillItems(installer);
    UiSaveJcItems(installer, kUiJcHandOverItems | kUiJcUserCode);
    const std::u16string ini = u"C:\\Windows\\System32\\QSVL.ini";
    // The flag is written only after the installer's context exists and has saved its copies. Set
    // earlier, it would start the hand-over while there was nothing to hand over.
    ASSERT_TRUE(WriteRootFile(ini, "[Office Copier]\r\nDrvInstSet=1\r\n"));

    // Creating this context is the action under test: it finds DrvInstSet=1, loads the copies,
    // pushes them to the component, deletes the secret ones and resets the flag.
    SettingsContext* user = NewContext();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(Text(user, Item::zdmOwnerName), u"Owner");
    const std::string calls = Calls();
    // The trailing space keeps "SetItem 1 " from matching "SetItem 11 ".
    for (const char* pushed : {"SetItem 1 ", "SetItem 2 ", "SetItem 3 ", "SetItem 11 "})
        EXPECT_NE(calls.find(pushed), std::string::npos) << pushed << "\n" << calls;
    // The default of 7 tells a missing key from a stored 0. The 0 is what keeps the next context
    // from handing over again.
    EXPECT_EQ(GetPrivateProfileIntW(kJcPdCopier, u"DrvInstSet", 7, ini.c_str()), 0u);
    EXPECT_FALSE(HasPrinterData(u"zdmUserCode"));
    EXPECT_FALSE(HasPrinterData(u"wdmAuthenticationNetworkKey"));
    EXPECT_FALSE(HasPrinterData(u"zdmJOBPassword"));
    EXPECT_TRUE(HasPrinterData(u"zdmOwnerName"));
}

// ---- User code at set-up ---------------------------------------------------------------

// The printer data of a user code kept by the administrator: "ServerUse" on, "UserCodeUse"
// and the 9 bytes of "UserCode" (a longer code is cut to 9 bytes).
void JcPdStoreServerUserCode(HANDLE printer, BYTE codeUse, const std::string& code) {
    BYTE one = 1;
    BYTE bytes[9] = {};
    // At most nine bytes are copied into a zeroed buffer, so a short code ends in zeros while a
    // nine-character code has no terminator at all.
    std::memcpy(bytes, code.data(), code.size() < 9 ? code.size() : 9);
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"ServerUse"), REG_BINARY, &one, 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"UserCodeUse"), REG_BINARY, &codeUse, 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"UserCode"), REG_BINARY, bytes, sizeof bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(JcPdJobControlTest, SetupWithoutComponentTakesTheServerUserCode) {
    struct Row {
        BYTE codeUse;
        std::string stored;
        std::u16string logCode;
        std::u16string userCode;
    };
    // The log code is taken whenever the server keeps a code, but the user code only if codeUse is
    // 1: "42" with 0 fills just the log code. "123456789" fills all nine stored bytes and arrives
    // as "12345678".
    const Row rows[] = {
        {1, "5551", u"5551", u"5551"},
        {1, "123456789", u"12345678", u"12345678"},  // nine bytes end inside the setting
        {0, "42", u"42", u""},                       // kept but not in use
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // The printer data is replaced before each context is created, so each row sees only its
        // own values.
        JcPdStoreServerUserCode(printer_, row.codeUse, row.stored);
        SettingsContext* ctx = NewContext();
        ASSERT_NE(ctx, nullptr);
        UiJcSetupUserCode(ctx);
        EXPECT_EQ(Text(ctx, Item::zdmLogCode), row.logCode);
        EXPECT_EQ(Text(ctx, Item::zdmUserCode), row.userCode);
    }
    EXPECT_EQ(Calls(), "") << "no component: nothing is pushed";
}

// Values another writer stored: a shorter code, one-byte switches of another type. A longer
// "ServerUse" (or one of 0) cannot be read as its one byte: the code comes from the user's file.
TEST_F(JcPdJobControlTest, SetupReadsTheServerUserCodeAsTheSpoolerGivesIt) {
    BYTE on = 1;
    BYTE code[] = {'5', '5', '5', '1'};
    // One byte is stored under types that normally hold more. Set-up must go by the byte and its
    // size, not by the type.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"ServerUse"), REG_DWORD, &on, 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"UserCodeUse"), REG_SZ, &on, 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Only four bytes without a terminator are stored, fewer than the nine of a full value, and
    // they must still read as "5551".
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"UserCode"), REG_BINARY, code, sizeof code),
              static_cast<DWORD>(ERROR_SUCCESS));
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    UiJcSetupUserCode(ctx);
    EXPECT_EQ(Text(ctx, Item::zdmLogCode), u"5551");
    EXPECT_EQ(Text(ctx, Item::zdmUserCode), u"5551");

    // The user's file holds a different code from the printer data, so the result shows which
    // source was used: 5551 from the server, 4711 from the file.
    WritePrivateProfileStringW(kJcPdCopier, u"UserCode", u"1", u"C:\\_qsvl\\QXUSER.ini");
    WritePrivateProfileStringW(kJcPdCopier, u"UserCodeString", u"4711", u"C:\\_qsvl\\QXUSER.ini");
    // The first value is one byte that says off. The second starts with 1 but is four bytes long,
    // so it does not fit the single byte expected and also counts as off.
    const std::vector<BYTE> notOn[] = {{0}, {1, 0, 0, 0}};
    for (const std::vector<BYTE>& value : notOn) {
        SCOPED_TRACE(value.size());
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"ServerUse"), REG_BINARY,
                                  const_cast<BYTE*>(value.data()), static_cast<DWORD>(value.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ctx = NewContext();
        ASSERT_NE(ctx, nullptr);
        UiJcSetupUserCode(ctx);
        EXPECT_EQ(Text(ctx, Item::zdmLogCode), u"4711");
    }
}

TEST_F(JcPdJobControlTest, SetupOfAConnectionTakesNoUserCodeFromPrinterData) {
    Install(u"\\\\server\\Shared Copier", "QSVLC4525.PPD", u"\\\\server");
    HANDLE h = Open(u"\\\\server\\Shared Copier");
    ASSERT_NE(h, nullptr);
    JcPdStoreServerUserCode(h, 1, "77");
    // NewContext works on the fixture's own printer, so this context is made directly on the
    // connection's handle. It is not in the fixture's list and has to be destroyed here, before
    // that handle is closed.
    SettingsContext* ctx = UiCreateContext(h, h, nullptr, 0, kUiKindEntry);
    ASSERT_NE(ctx, nullptr);
    // The stored code 77 is switched on and complete, so the refusal can only come from the
    // printer being a connection.
    EXPECT_FALSE(UiLoadUserCodeForSetup(ctx));
    EXPECT_EQ(Text(ctx, Item::zdmLogCode), u"");
    CfgDestroyContext(ctx);
    ClosePrinter(h);
}

TEST_F(JcPdJobControlTest, SetupWithComponentPushesOnlyTheDriverRows) {
    InstallJobControl();
    // A usable server code is stored on purpose: with the component present it must be passed
    // over, and the user code stays empty.
    JcPdStoreServerUserCode(printer_, 1, "99");
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    UiJcSetupUserCode(ctx);
    EXPECT_EQ(Text(ctx, Item::zdmUserCode), u"");
    const std::string calls = Calls();
    EXPECT_NE(calls.find("SetItem 256 "), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetItem 257 "), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetItem 258 "), std::string::npos) << calls;
    EXPECT_EQ(calls.find("SetItem 1 "), std::string::npos) << calls;
    EXPECT_EQ(ReadStandInDword(kJcPdKey, u"Outstanding"), 0u) << "the probe and the push close what they open";
}

TEST_F(JcPdJobControlTest, ProbeAnswersWhetherTheComponentOpens) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_FALSE(UiJcProbe(ctx)) << "no component";
    // The component is installed after the context was created, so the probe has to look for it
    // afresh instead of relying on an earlier answer.
    InstallJobControl();
    EXPECT_TRUE(UiJcProbe(ctx));
    // The component still loads, but its open now fails with 5, which the probe must report as not
    // available.
    ScriptStandInDword(kJcPdKey, u"OpenStatus", 5);
    EXPECT_FALSE(UiJcProbe(ctx));
    EXPECT_EQ(ctx->work->jobControl.library, nullptr) << "nothing stays loaded";
}

// ---- Direct entries, status word and start of a document --------------------------------

TEST_F(JcPdJobControlTest, DirectEntriesAnswerZeroWhenNothingIsOpenAndPassAnswersOn) {
    InstallJobControl();
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    // The preset 77 makes it visible that the query writes 0 to the output even when nothing is
    // open.
    DWORD word = 77;
    EXPECT_EQ(UiJcNotify(ctx, 5), 0u);
    EXPECT_EQ(UiJcBracket(ctx, 2, 0), 0u);
    EXPECT_EQ(UiJcQueryWord(ctx, 9, &word), 0u);
    EXPECT_EQ(word, 0u);
    // The empty log shows that the zeros above came from the entries themselves and that the
    // component was not called.
    EXPECT_EQ(Calls(), "");

    // The number at the end of a script name is the code being asked about, so the answer 7
    // belongs to notice 5 and 0x123 to item 9.
    ScriptStandInDword(kJcPdKey, u"NotifyStatus5", 7);
    ScriptStandInDword(kJcPdKey, u"Number9", 0x123);
    ASSERT_EQ(UiJcOpen(ctx), 0u);
    EXPECT_EQ(UiJcNotify(ctx, 5), 7u);
    EXPECT_EQ(UiJcQueryWord(ctx, 9, &word), 0u);
    EXPECT_EQ(word, 0x123u);
    UiJcClose(ctx);
    EXPECT_EQ(ReadStandInDword(kJcPdKey, u"Outstanding"), 0u);
}

TEST_F(JcPdJobControlTest, LanguageNoticeCarriesTheDisplayLanguageRecord) {
    InstallJobControl();
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::zdmLanguageID, 17);  // traditional Chinese: sub-language 1
    // The answer is 0 both with and without an open connection, so only the log below tells
    // whether the notice was sent.
    EXPECT_EQ(UiJcSetLanguage(ctx), 0u) << "nothing open";
    ASSERT_EQ(UiJcOpen(ctx), 0u);
    EXPECT_EQ(UiJcSetLanguage(ctx), 0u);
    UiJcClose(ctx);
    // The language index is looked up from the decoded setting instead of being written out, so
    // the expected text follows the language table. The last number is the sub-language.
    const std::string expected = "Language 1 8 " +
                                 std::to_string(UiFindLanguageIndex(static_cast<WORD>(
                                     CfgGetItemDecoded(ctx, Item::zdmLanguageID)))) +
                                 " 1\n";
    EXPECT_NE(Calls().find(expected), std::string::npos) << Calls();
}

TEST_F(JcPdJobControlTest, StatusFlagIsBit0x100OfTheStatusWord) {
    InstallJobControl();
    struct Row {
        const char16_t* script;
        DWORD value;
        BOOL flag;
    };
    // 0x0FF sets every bit below the flag and must still give FALSE. In the last row the word
    // would hold 0x100, but the query fails with 13, so the word must not be used.
    const Row rows[] = {
        {u"Number9", 0x100, TRUE},
        {u"Number9", 0x0FF, FALSE},
        {u"SourceStatus9", 13, FALSE},  // a failed query counts as 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.script, row.script + 6) + std::to_string(row.value));
        // Script values stay in place between rows, so both are set to a known state before the
        // row changes one of them. In the last row Number9 therefore remains 0x100.
        ScriptStandInDword(kJcPdKey, u"Number9", 0x100);
        ScriptStandInDword(kJcPdKey, u"SourceStatus9", 0);
        ScriptStandInDword(kJcPdKey, row.script, row.value);
        SettingsContext* ctx = NewContext();
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(UiJcHasStatusFlag(ctx), row.flag);
        EXPECT_EQ(ctx->work->jobControl.connection, nullptr);
    }
    const std::string calls = Calls();
    // The query has to run between entering mode 2 and going back from it to mode 0.
    EXPECT_NE(calls.find("Mode 2 0\nGetItemSource 9 1 4 4\nMode 0 2"), std::string::npos) << calls;
}

TEST_F(JcPdJobControlTest, StartOfDocumentAsksForItem9OnlyWhenTheFlagIsSet) {
    InstallJobControl();
    ScriptStandInDword(kJcPdKey, u"Number9", 0);
    // The entry takes only a printer handle, so everything it opens is its own to close again.
    UiJcOnStartDoc(printer_);
    std::string calls = Calls();
    // With the flag clear, the connection is closed straight after the status query, without
    // entering mode 3.
    EXPECT_NE(calls.find("Mode 2 0\nGetItemSource 9 1 4 4\nMode 0 2\nClose"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("Mode 3 0"), std::string::npos) << calls;

    ScriptStandInDword(kJcPdKey, u"Number9", 0x100);
    UiJcOnStartDoc(printer_);
    calls = Calls();
    // The item is fetched in mode 3 after mode 2 has been left, since the modes are not nested.
    // The close comes only after both, so one connection serves the query and the fetch.
    EXPECT_NE(calls.find("Mode 0 2\nMode 3 0\nGetItem 9 1 0\nMode 0 3\nClose"), std::string::npos) << calls;
    EXPECT_EQ(ReadStandInDword(kJcPdKey, u"Outstanding"), 0u);
}

TEST_F(JcPdJobControlTest, StartOfDocumentEndsSilentlyWhenTheOpenFails) {
    InstallJobControl();
    ScriptStandInDword(kJcPdKey, u"OpenStatus", 5);
    UiJcOnStartDoc(printer_);
    const std::string calls = Calls();
    // When the open fails, no mode change may be attempted, because there is no connection to make
    // it on.
    EXPECT_EQ(calls.find("Mode"), std::string::npos) << calls;
    EXPECT_EQ(ReadStandInDword(kJcPdKey, u"Outstanding"), 0u);
}

TEST_F(JcPdJobControlTest, PushedItemsReachTheComponentAndResetPushesEmptyValues) {
    InstallJobControl();
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    FillItems(ctx);
    ScriptStandInDword(kJcPdKey, u"Caps2", 1);
    // The stand-in keeps what it is given while it stays loaded: another context holds it open.
    SettingsContext* other = NewContext();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(UiJcOpen(other), 0u);
    // This call opens and closes the component by itself, so ctx needs no UiJcOpen before it.
    EXPECT_EQ(UiJcPushItemsOnce(ctx, 0x2), 0u);
    // The owner name was never set in this context, so the text it shows afterwards must have
    // travelled through the component.
    UiJcPullItems(other, 0x2);
    UiJcClose(other);
    EXPECT_EQ(Text(other, Item::zdmOwnerName), u"Owner");

    // Unlike the one-time push above, the reset works on a connection that the caller opens and
    // closes. It also empties the item in the context itself.
    ASSERT_EQ(UiJcOpen(ctx), 0u);
    UiJcResetItems(ctx, 0x2);
    UiJcClose(ctx);
    EXPECT_EQ(Text(ctx, Item::zdmOwnerName), u"");
    EXPECT_NE(Calls().find("SetItem 2 1 "), std::string::npos);
}

}  // namespace
