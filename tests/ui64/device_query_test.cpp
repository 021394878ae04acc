// The user interface's device query: the store rule of the query flags, the automatic query
// of the document sheet, the wait dialog (template 4006 of the product's string modules) and
// the failed-query message, the firmware-version query, the take-over of the device's
// default trays and the state INI's creation; against the bidirectional component stand-in.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/status_bytes.h"
#include "setup/device_query.h"
#include "setup/preset_lists.h"
#include "store/bidi_query.h"
#include "store/query_state.h"
#include "store/store_model.h"
#include "stand_in_script.h"
#include "test_paths.h"
#include "ui_fixture.h"

namespace {

// Runs the user interface's query functions against a bidirectional component that answers from
// values under one registry key and logs what it is asked there. Each test prepares the places a
// flag can live in, the printer's section of the state INI and the printer data, then calls a
// query function and compares the settings, the flags and the log. An empty log shows that the
// device was not asked. The fixture's printer, context and model entry must exist before a test
// scripts answers. The wait dialog is observed through hooks that write to one global record.
constexpr char16_t kBidiScript[] = u"SOFTWARE\\QSVL Stand-ins\\QXBIDI64";
constexpr DWORD kPrinterBidi = 0x800;  // PRINTER_ATTRIBUTE_ENABLE_BIDI
// The module name in this text is the mark that NewBidiPrinter searches for and replaces. If it
// were changed here alone, the search would find nothing and the replace would throw.
constexpr char kSmallModel[] =
    "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"1 1 1 999\"\n*CloseUI\n";

// The helpers work on the printer, context and section name that SetUp creates. A test that adds
// another printer keeps its own handle and context, because the members go on naming the first
// one.
class DevQueryTest : public UiPrinterTest {
protected:
    // The printer must be installed before the context is created on it, and it also fills in the
    // name from which the model entry below is built.
    void SetUp() override {
        UiPrinterTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        ASSERT_TRUE(PlatRegisterModule(u"qxbidi64.dll", BuiltLibrary("qxbidi64")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"qxbidi64.dll", "stand-in"));
        printer = NewBidiPrinter(kPrinterBidi);
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        // The scripted model name equals the value written for this printer's driver in
        // QXDRV2.ini. The key there is the driver name, which is the printer name followed by "
        // Driver", just as NewBidiPrinter forms it.
        ScriptStandInText(kBidiScript, u"ModelName", u"QSVL T1");
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini",
                                  "[Models]\r\n" + Narrow(name) + " Driver=QSVL T1\r\n"));
        // Message boxes are counted by the command query test, so boxes from the set-up must not
        // be in the list.
        PlatClearShownMessageBoxes();
    }
    // Printer data is made writable again before the base class tears down, so the switch does not
    // outlast a test that turned it on.
    void TearDown() override {
        PlatSetPrinterDataReadOnly(false);
        UiPrinterTest::TearDown();
    }

    // Each UTF-16 unit is cut to one char, which is right only for ASCII text such as the printer
    // names and language codes used here.
    static std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

    // A printer on the small model with the given attributes and string module.
    HANDLE NewBidiPrinter(DWORD attributes, const std::string& module = "QXUITUS.DLL") {
        TestPrinter p;
        // The count is read here and again for the data file, both before the printer is
        // installed, so name and file carry the same number. The first printer of a test is "Query
        // Printer 0" and the second "Query Printer 1".
        p.name = u"Query Printer " + U16(std::to_string(PrinterCount()));
        p.driverName = p.name + u" Driver";
        p.dataFile = u"C:\\Models\\Q" + U16(std::to_string(PrinterCount())) + u".PPD";
        p.attributes = attributes;
        std::string model = kSmallModel;
        // 11 is the length of "QXUITUS.DLL", the text being replaced. The new module name may have
        // another length.
        model.replace(model.find("QXUITUS.DLL"), 11, module);
        // Only the first printer sets the name. Later ones leave it alone, so the state INI
        // helpers keep addressing the section of the fixture's printer.
        if (name.empty()) name = p.name;
        return KeepNewPrinter(InstallPrinterWithModel(p, model));
    }

    // The path is asked from the context at each call. The buffer starts zeroed, so a failed call
    // is reported and gives an empty path, not stray characters.
    std::u16string StateIni() {
        WCHAR path[MAX_PATH] = {};
        EXPECT_TRUE(StoGetStateIniPath(ctx, path, MAX_PATH));
        return path;
    }
    // The section is the printer's name. The assertion inside a helper leaves only the helper, so
    // the calling test goes on after a failed write.
    void SetStateKey(const char16_t* key, const char16_t* value) {
        ASSERT_TRUE(WritePrivateProfileStringW(name.c_str(), key, value, StateIni().c_str()));
    }
    std::optional<std::u16string> StateKey(const char16_t* key) {
        WCHAR value[64] = {};
        GetPrivateProfileStringW(name.c_str(), key, u"<none>", value, 64, StateIni().c_str());
        if (std::u16string(value) == u"<none>") return std::nullopt;
        return std::u16string(value);
    }
    // The bytes are taken by value because SetPrinterDataW wants a writable pointer. Their count
    // becomes the size of the stored value, which the tests on short and long flags depend on.
    void SetData(const char16_t* value, std::vector<BYTE> bytes) {
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(value), REG_BINARY, bytes.data(),
                                  static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    std::optional<std::vector<BYTE>> Data(const char16_t* value) { return PrinterDataBytes(printer, value); }
    void SetClient(bool client) { CfgWriteServerClientMode(ctx, client ? 1 : 0); }
    // Turns the query off for the model through the settings INI, in the section of the context's
    // language. This is separate from the state INI, where the query flags are kept.
    void SwitchOff() {
        ASSERT_TRUE(WritePrivateProfileStringW(StoGetLangSection(ctx), u"bIsBIDISupportForQSVL", u"0",
                                               CfgGetIniPath(ctx)));
    }
    std::string BidiCalls() { return ReadStandInLog(kBidiScript); }
    // The log grows over a whole test. A test that wants to know what one step asked must empty it
    // first, which is done by overwriting the "Calls" value.
    void ClearBidiCalls() { ScriptStandInText(kBidiScript, u"Calls", u""); }
    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }
    std::u16string Text(WORD id) {
        WCHAR text[300] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), text);
        return text;
    }
    // A text item is set by passing the address of its bytes as the value. The field is zeroed
    // first, so the text ends in a zero as long as it has at most 63 characters.
    void SetText(WORD id, const char* text) {
        BYTE field[64] = {};
        std::memcpy(field, text, std::strlen(text));
        CfgSetItemValue(ctx, id, reinterpret_cast<ULONG_PTR>(field));
    }
    // The machine's trays, so that a full query succeeds.
    void ScriptOneTray() {
        const std::vector<BYTE> tray = {3, 0, 0, 0};
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBidiScript, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // "Query1" holds the answer to the tray query, which the log shows as "query 1 ".
        RegSetValueExW(k, u"Query1", 0, REG_BINARY, tray.data(), static_cast<DWORD>(tray.size()));
        RegCloseKey(k);
    }
    // Stores exactly the bytes of the string, without adding a terminator. A caller whose answer
    // must end in a zero byte has to append it.
    void ScriptBytes(const char16_t* value, const std::string& bytes) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBidiScript, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, value, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
        RegCloseKey(k);
    }

    std::u16string name;
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

// ---- The store rule -----------------------------------------------------------------------

TEST_F(DevQueryTest, EachFlagIsReadWhereTheStoreRulePutsIt) {
    // One row of the store rule, applied to both flags alike. When the printer is not a client, an
    // INI key that exists decides alone, and printer data counts only without it. A client looks
    // at printer data only.
    struct Case {
        const char* what;
        bool client;
        const char16_t* ini;          // the state INI's key, or none
        std::optional<BYTE> data;     // printer data's byte 0, or none
        bool expected;
    };
    // The third and sixth rows hold the same INI "0" and data byte 1 and differ only in the client
    // mode: the first of them reads the INI and gives false, the other reads the data and gives
    // true. In the last row the byte 2 has bit 0 clear, so the flag is not set although the value
    // is not zero.
    const Case cases[] = {
        {"no INI key: printer data", false, nullptr, 1, true},
        {"no INI key, no data", false, nullptr, std::nullopt, false},
        {"the INI key decides over printer data", false, u"0", 1, false},
        {"the INI key set", false, u"1", std::nullopt, true},
        {"a client ignores the INI key", true, u"1", std::nullopt, false},
        {"a client reads printer data", true, u"0", 1, true},
        {"bit 0 only", false, nullptr, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetClient(c.client);
        // A null key removes the printer's whole section, so no key of the row before can decide
        // this one. Both printer data values are removed for the same reason.
        WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, StateIni().c_str());
        DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"));
        DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiExFlag"));
        if (c.ini != nullptr) {
            SetStateKey(u"BidiFlag", c.ini);
            SetStateKey(u"BidiExFlag", c.ini);
        }
        if (c.data) {
            // Four bytes with the low byte first, so a data byte of 1 is stored as the DWORD 1.
            SetData(u"BidiFlag", {*c.data, 0, 0, 0});
            SetData(u"BidiExFlag", {*c.data, 0, 0, 0});
        }
        // The two functions differ where printer data is missing. In the row of a client with INI
        // "1" and no data, the query is not on record, yet the take-over counts as done. With the
        // data byte 2 neither is true.
        EXPECT_EQ(UiIsDeviceQueriedOnRecord(ctx) != FALSE, c.expected);
        // Not taken over, and no "BidiFlag" to write back: the user may not record a take-over.
        EXPECT_EQ(UiIsDefaultTrayTakeoverDone(ctx) != FALSE, c.expected || !c.data);
    }
}

// A flag value another writer stored with fewer bytes reads with the bytes it has; a value
// larger than the flag does not fit and is not read.
TEST_F(DevQueryTest, FlagValuesOfFewerBytesAreReadAndLargerOnesAreNot) {
    SetData(u"BidiExFlag", {1, 0});
    // Starts at 0, so the 1 checked below must come from the stored bytes {1, 0}.
    DWORD flag = 0;
    EXPECT_TRUE(UiReadBidiExFlag(ctx, &flag));
    EXPECT_EQ(flag, 1u);
    SetData(u"BidiExFlag", {1, 0, 0, 0, 0});
    EXPECT_FALSE(UiReadBidiExFlag(ctx, &flag));
    // This value is a single byte wide, so two bytes are already too many, while the DWORD flag
    // above accepts two and refuses five.
    SetData(u"BidiFunc", {7, 7});
    BYTE function = 0;
    EXPECT_FALSE(UiReadBidiFunc(ctx, &function));
    SetData(u"BidiFunc", {0x5A});
    EXPECT_TRUE(UiReadBidiFunc(ctx, &function));
    EXPECT_EQ(function, 0x5A);
}

// ---- The automatic query ------------------------------------------------------------------

TEST_F(DevQueryTest, AQueryOnRecordIsTakenWithoutAskingTheDevice) {
    // With a tray answer scripted, a query would succeed if one were made. The empty log further
    // down therefore shows that none was, not that one failed.
    ScriptOneTray();
    // Printer data: the function bits come from "BidiFunc".
    SetData(u"BidiFlag", {1, 0, 0, 0});
    SetData(u"BidiFunc", {0x5A});
    // Set to 0 so that the 1 found afterwards must have been written by the call. The same is done
    // again before the INI case.
    CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    EXPECT_EQ(UiAutoQueryDevice(ctx, nullptr), 1u);
    EXPECT_EQ(Value(Item::zdmBiDirect), 1u);
    EXPECT_EQ(CfgGetBidiFunc(ctx), 0x5A);
    // The state INI of a printer that is not a client.
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"));
    // The flag in printer data has just been deleted, which leaves this key as the only record of
    // a query.
    SetStateKey(u"BidiFlag", u"1");
    CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    EXPECT_EQ(UiAutoQueryDevice(ctx, nullptr), 1u);
    EXPECT_EQ(Value(Item::zdmBiDirect), 1u);
    // The log has not been cleared since the start, so this covers both calls above.
    EXPECT_EQ(BidiCalls(), "");
    // The device sheet asks the device at every opening, whatever is on record.
    EXPECT_EQ(UiAskModulesDeviceQuery(ctx, nullptr), 1u);
    EXPECT_NE(BidiCalls(), "");
}

// Each row has to leave the device unqueried as far as the store rule is concerned. The client row
// does so although its INI key is "1", because a client reads printer data and the flag there has
// been deleted.
TEST_F(DevQueryTest, WithoutAQueryOnRecordTheDeviceIsAsked) {
    ScriptOneTray();
    struct Case {
        const char* what;
        bool client;
        const char16_t* ini;
    };
    for (const Case& c : {Case{"nothing on record", false, nullptr}, Case{"the INI says not queried", false, u"0"},
                          Case{"a client with an INI key", true, u"1"}}) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each row, so a non-empty log proves that this row asked. The flag
        // and the INI section are removed as well, since a successful query in the row before has
        // put itself on record.
        ClearBidiCalls();
        DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"));
        WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, StateIni().c_str());
        if (c.ini != nullptr) SetStateKey(u"BidiFlag", c.ini);
        SetClient(c.client);
        EXPECT_EQ(UiAutoQueryDevice(ctx, nullptr), 1u);
        EXPECT_NE(BidiCalls(), "");
        EXPECT_TRUE(StoIsBidiFlagSet(printer, ctx));
        EXPECT_EQ(Value(Item::zdmBiDirect), 1u);
    }
    // The modules' answer is the query's: a device that does not answer gives 0.
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"));
    // The last row left the printer in client mode, which is undone before the failure is tried.
    SetClient(false);
    WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, StateIni().c_str());
    // The failure stays scripted for both calls below. Neither may report success or put a query
    // on record.
    ScriptStandInDword(kBidiScript, u"OpenStatus", ERROR_GEN_FAILURE);
    EXPECT_EQ(UiAskModulesDeviceQuery(ctx, nullptr), 0u);
    EXPECT_EQ(UiAutoQueryDevice(ctx, nullptr), 0u);
    EXPECT_FALSE(StoIsBidiFlagSet(printer, ctx));
}

// A model with the query switched off reports success from both commands although nothing is
// asked. The caller therefore cannot take the result as proof that the device answered.
TEST_F(DevQueryTest, AModelWithoutTheQueryAsksNothing) {
    ScriptOneTray();
    SwitchOff();
    // A version is put in first because a version query that fails clears the field. That the text
    // survives shows that the command ended before that point.
    SetText(Item::zdmSystemVersion, "V1.0");
    EXPECT_EQ(UiAutoQueryDevice(ctx, nullptr), 1u);
    EXPECT_TRUE(UiQueryDeviceWithWait(ctx, nullptr));
    EXPECT_EQ(Text(Item::zdmSystemVersion), u"V1.0") << "the version command leaves the versions";
    EXPECT_EQ(BidiCalls(), "");
    EXPECT_FALSE(Data(u"BidiFlag").has_value());
    EXPECT_TRUE(PlatAllWindows().empty());
}

// ---- The command query and its wait dialog ------------------------------------------------

// Test hooks around the shared query that record what the wait dialog showed and what the
// component had been asked when the dialog opened and closed.
struct DevQueryWaitRecord {
    std::u16string caption;
    std::u16string text;
    // The log at the moment of showing and the log at closing together give the order: empty at
    // the first and filled at the second means that the component was asked while the dialog
    // stood.
    std::string callsAtShow;
    std::string callsAtClose;
    // Only the close hook sets this, so after a reset false means that the hook has not run.
    bool closed = false;
};
// The hooks are plain functions without a context argument, so they reach the test through this
// global. It is reset before each query that is examined.
DevQueryWaitRecord g_waitRecord;

// Shows the real dialog and reads it back through the window functions, with control 5005 holding
// the message. If no dialog comes up, the texts stay empty but the log is still taken. The handle
// is returned because the close hook receives it later.
HWND RecordingShow(SettingsContext* ctx, HWND parent) {
    HWND dialog = UiShowDeviceQueryWait(ctx, parent);
    WCHAR text[512] = {};
    if (dialog != nullptr) {
        GetWindowTextW(dialog, text, 512);
        g_waitRecord.caption = text;
        GetDlgItemTextW(dialog, 5005, text, 512);
        g_waitRecord.text = text;
    }
    g_waitRecord.callsAtShow = ReadStandInLog(kBidiScript);
    return dialog;
}

// The log is read before the dialog is closed, so it holds what was asked while the dialog was
// still open.
void RecordingClose(HWND parent, HWND dialog) {
    g_waitRecord.callsAtClose = ReadStandInLog(kBidiScript);
    g_waitRecord.closed = true;
    UiCloseDeviceQueryWait(parent, dialog);
}

TEST_F(DevQueryTest, TheWaitDialogStandsWhileTheComponentIsAsked) {
    // A printer whose string module is the product's English one.
    HANDLE product = NewBidiPrinter(kPrinterBidi, "QXRESUS.DLL");
    // A context of its own for the second printer. The fixture's context stays on the first one,
    // whose string module is a different one.
    SettingsContext* own = Keep(UiCreateContext(product, product, nullptr, 0, kUiKindEntry));
    ASSERT_NE(own, nullptr);
    ScriptOneTray();
    // Replaces the model list from SetUp with an entry for the second printer's driver. SetUp has
    // installed one printer before it, hence the number 1.
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini",
                              "[Models]\r\nQuery Printer 1 Driver=QSVL T1\r\n"));
    // Static, because the address is handed over and the hooks are called during later queries.
    // They are taken out again with a null pointer after use.
    static const StoBidiWaitHooks hooks{RecordingShow, RecordingClose};
    g_waitRecord = {};
    StoSetBidiWaitHooks(&hooks);
    EXPECT_TRUE(StoQueryBidiOptions(own, nullptr, kBidiQueryFromUi));
    StoSetBidiWaitHooks(nullptr);
    EXPECT_EQ(g_waitRecord.caption, u"Query Printer 1");
    EXPECT_EQ(g_waitRecord.text, u"The printer is being asked for its installed options. Please wait.");
    EXPECT_EQ(g_waitRecord.callsAtShow, "") << "shown before the component is asked";
    EXPECT_NE(g_waitRecord.callsAtClose, "");
    EXPECT_TRUE(g_waitRecord.closed);
    EXPECT_TRUE(PlatAllWindows().empty());

    // A failing device closes the dialog too; an automatic query shows none.
    g_waitRecord = {};
    StoSetBidiWaitHooks(&hooks);
    // From here on the device fails to start, for the query from the user interface and for the
    // automatic one after it.
    ScriptStandInDword(kBidiScript, u"StartStatus", ERROR_GEN_FAILURE);
    EXPECT_FALSE(StoQueryBidiOptions(own, nullptr, kBidiQueryFromUi));
    EXPECT_TRUE(g_waitRecord.closed);
    g_waitRecord = {};
    EXPECT_FALSE(StoQueryBidiOptions(own, nullptr, kBidiQueryAuto));
    StoSetBidiWaitHooks(nullptr);
    // The log still holds the earlier queries' entries, so the show hook would have recorded text
    // had it run. The empty callsAtShow below thus shows that the automatic query did not open the
    // dialog.
    EXPECT_FALSE(g_waitRecord.closed);
    EXPECT_EQ(g_waitRecord.callsAtShow, "");
}

// Opens and closes the dialog directly, without a query. The message follows the language set in
// the context, while the caption is the printer's name in both languages.
TEST_F(DevQueryTest, TheWaitDialogShowsTheQueryTextInEachLanguage) {
    struct Case {
        const char16_t* language;
        const char16_t* text;
    };
    HANDLE h = NewBidiPrinter(kPrinterBidi, "QXRESUS.DLL");
    for (const Case& c : {Case{u"us", u"The printer is being asked for its installed options. Please wait."},
                          Case{u"gm", u"Der Drucker wird nach seinen installierten Optionen gefragt. Bitte warten."}}) {
        SCOPED_TRACE(Narrow(c.language));
        SettingsContext* own = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        ASSERT_NE(own, nullptr);
        // The language must be set before the dialog is opened, since the text is checked as it
        // stands right after opening.
        CfgSetItemValue(own, Item::zdmLanguageID, CfgLanguageCodeToNumber(c.language));
        HWND dialog = UiShowDeviceQueryWait(own, nullptr);
        ASSERT_NE(dialog, nullptr);
        WCHAR text[512] = {};
        GetDlgItemTextW(dialog, 5005, text, 512);
        EXPECT_EQ(std::u16string(text), c.text);
        GetWindowTextW(dialog, text, 512);
        EXPECT_EQ(std::u16string(text), CfgGetPrinterName(own));
        EXPECT_TRUE(IsWindowVisible(dialog));
        // Closing must destroy the window and not just hide it, which the IsWindow check tells
        // apart.
        UiCloseDeviceQueryWait(nullptr, dialog);
        EXPECT_FALSE(IsWindow(dialog));
    }
}

// Covers the success of the command query and the failure message separately. The message function
// is called directly, so no failed query is needed for it.
TEST_F(DevQueryTest, TheCommandQueryRecordsTheAnswerAndAFailureShowsTheMessage) {
    ScriptOneTray();
    EXPECT_TRUE(UiQueryDeviceOptions(ctx, nullptr));
    EXPECT_TRUE(StoIsBidiFlagSet(printer, ctx));
    EXPECT_TRUE(PlatAllWindows().empty()) << "the wait dialog is gone";

    UiShowDeviceQueryError(ctx, nullptr);
    const std::vector<PlatShownMessageBox> boxes = PlatShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // message begins and leaves open what follows the sentence.
    EXPECT_EQ(boxes[0].text.rfind(u"The printer could not be asked for its installed options.", 0), 0u);
    EXPECT_EQ(boxes[0].caption, name);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONWARNING | MB_OK));
}

// ---- The firmware-version query -----------------------------------------------------------

TEST_F(DevQueryTest, TheVersionQueryFillsOrClearsTheVersionsAndWritesNoFlag) {
    // The zero byte is appended by hand because ScriptBytes stores only what the string holds: 8
    // characters and the terminator make 9 bytes.
    ScriptBytes(u"Query8", std::string("SYS 2.10") + '\0');
    ScriptBytes(u"Item2", std::string("PCL 1.07") + '\0');
    CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    EXPECT_TRUE(UiQueryDeviceWithWait(ctx, nullptr));
    EXPECT_EQ(Text(Item::zdmSystemVersion), u"SYS 2.10");
    EXPECT_EQ(Text(Item::zdmEmulationVersion), u"PCL 1.07");
    EXPECT_EQ(Value(Item::zdmBiDirect), 0u) << "the version query leaves zdmBiDirect";
    EXPECT_FALSE(Data(u"BidiFlag").has_value());
    // The blank after the number keeps the search from matching a query whose number merely begins
    // with 1.
    EXPECT_EQ(BidiCalls().find("query 1 "), std::string::npos) << "no tray query";
    EXPECT_TRUE(PlatAllWindows().empty());

    struct Case {
        const char* what;
        const char16_t* script;  // a stand-in failure, or none
        DWORD attributes;
    };
    for (const Case& c : {Case{"the device does not start", u"StartStatus", kPrinterBidi},
                          Case{"the component does not open", u"OpenStatus", kPrinterBidi},
                          Case{"no bidirectional communication", nullptr, 0}}) {
        SCOPED_TRACE(c.what);
        SettingsContext* q = ctx;
        // A row with attributes 0 needs a printer without the bidirectional attribute, and so a
        // context of its own. The other rows run on the fixture's.
        if (c.attributes == 0) {
            HANDLE plain = NewBidiPrinter(0);
            q = Keep(UiCreateContext(plain, plain, nullptr, 0, kUiKindEntry));
            ASSERT_NE(q, nullptr);
        }
        if (c.script != nullptr) ScriptStandInDword(kBidiScript, c.script, ERROR_GEN_FAILURE);
        // Both versions get an old text, so finding them empty shows that the failed query cleared
        // them and did not just skip them. The rest of the array is zero, which ends the text.
        BYTE old[16] = {'O', 'L', 'D'};
        CfgSetItemValue(q, Item::zdmSystemVersion, reinterpret_cast<ULONG_PTR>(old));
        CfgSetItemValue(q, Item::zdmEmulationVersion, reinterpret_cast<ULONG_PTR>(old));
        EXPECT_FALSE(UiQueryDeviceWithWait(q, nullptr));
        // Starts with a letter, so that an empty system version must have been written by the call
        // and is not just the untouched buffer.
        WCHAR text[32] = {u'x'};
        CfgGetItemString(q, CfgFindItem(q, Item::zdmSystemVersion), text);
        EXPECT_EQ(std::u16string(text), u"");
        CfgGetItemString(q, CfgFindItem(q, Item::zdmEmulationVersion), text);
        EXPECT_EQ(std::u16string(text), u"");
        EXPECT_FALSE(Data(u"BidiFlag").has_value());
        // The scripted failure is taken back, so the next row fails for its own reason only.
        if (c.script != nullptr) ScriptStandInDword(kBidiScript, c.script, 0);
    }
}

// ---- Take-over of the default trays -------------------------------------------------------

class DevQueryTrayTest : public DevQueryTest {
protected:
    // A take-over needs a query on record, so the flag is set first. The device's default trays
    // get the different values 4 to 7 and the targets get 1, so each result shows which default it
    // came from, or that it was not touched.
    void SetUp() override {
        DevQueryTest::SetUp();
        SetData(u"BidiFlag", {1, 0, 0, 0});
        CfgSetItemValue(ctx, Item::zdmCoverDefTray, 4);
        CfgSetItemValue(ctx, Item::zdmMPDefTray, 5);
        CfgSetItemValue(ctx, Item::zdmReverseCoverDefTray, 6);
        CfgSetItemValue(ctx, Item::zdmChapterDefTray1, 7);
        for (WORD id : kTargets) CfgSetItemValue(ctx, id, 1);
    }
    // The order here is the order of the lists that the tests compare with. A full take-over gives
    // {4, 4, 5, 6, 7}: the cover and the back cover both receive the cover default 4, followed by
    // the multi-purpose item's 5, the reverse cover's 6 and the chapter's 7.
    static constexpr WORD kTargets[] = {Item::zdmCoverInputTray, Item::zdmBackCoverInputTray, Item::zdmMPInputTray,
                                        Item::zdmReverseCoverInputTray, Item::wdmChapterTray};
    std::vector<ULONG_PTR> Targets() {
        std::vector<ULONG_PTR> v;
        for (WORD id : kTargets) v.push_back(Value(id));
        return v;
    }
};

TEST_F(DevQueryTrayTest, TheFirstSheetTakesTheDefaultTraysOverAndACancelKeepsThem) {
    // The chapter tray is kept in the printer's settings INI too, under its field name.
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string section = UiGetIniSectionName(ctx);
    ASSERT_FALSE(ini.empty());
    // The key starts at 1, so the 7 read after the take-over shows that the INI was updated along
    // with the setting.
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterTray", u"1", ini.c_str()));
    BOOL pending = FALSE;
    BYTE* kept = UiBeginTrayTakeover(ctx, &pending);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(pending);
    EXPECT_EQ(Targets(), (std::vector<ULONG_PTR>{4, 4, 5, 6, 7}));
    // A missing key would give the default -1, which cannot be mistaken for the expected 7.
    EXPECT_EQ(GetPrivateProfileIntW(section.c_str(), u"wdmChapterTray", -1, ini.c_str()), 7u);
    // The person changes a tray, then cancels: the taken-over trays stand and are committed.
    CfgSetItemValue(ctx, Item::zdmCoverInputTray, 2);
    EXPECT_TRUE(UiEndTrayTakeover(ctx, kept, kSheetCancelled)) << "the sheet reports OK";
    // The change to 2 is dropped and the tray goes back to the taken-over 4, not to the 1 it had
    // before the sheet was opened.
    EXPECT_EQ(Value(Item::zdmCoverInputTray), 4u);
    EXPECT_EQ(Data(u"BidiExFlag"), (std::vector<BYTE>{1, 0, 0, 0}));
    // Later sheets take nothing over.
    for (WORD id : kTargets) CfgSetItemValue(ctx, id, 1);
    // The flag has just been recorded, so there is nothing to take over. The variable was left
    // TRUE by the first call, which means that this call itself sets it to FALSE.
    EXPECT_EQ(UiBeginTrayTakeover(ctx, &pending), nullptr);
    EXPECT_FALSE(pending);
    UiStoreDeviceTrays(ctx);
    EXPECT_EQ(Targets(), (std::vector<ULONG_PTR>{1, 1, 1, 1, 1}));
}

TEST_F(DevQueryTrayTest, AcceptingOrApplyingRecordsTheTakeoverWithoutReportingOk) {
    // Closing with OK and cancelling after an Apply have the same result here: the sheet's values
    // are kept and the flag is written.
    for (DWORD close : {kSheetAccepted, kSheetCancelledAfterApply}) {
        SCOPED_TRACE(close);
        // The pass before has recorded the take-over. Unless the flag is removed,
        // UiBeginTrayTakeover returns null and there is nothing to end.
        DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiExFlag"));
        BOOL pending = FALSE;
        BYTE* kept = UiBeginTrayTakeover(ctx, &pending);
        ASSERT_NE(kept, nullptr);
        CfgSetItemValue(ctx, Item::zdmCoverInputTray, 2);
        EXPECT_FALSE(UiEndTrayTakeover(ctx, kept, close));
        EXPECT_EQ(Value(Item::zdmCoverInputTray), 2u) << "the sheet's own value stands";
        EXPECT_EQ(Data(u"BidiExFlag"), (std::vector<BYTE>{1, 0, 0, 0}));
    }
    EXPECT_FALSE(UiEndTrayTakeover(ctx, nullptr, kSheetCancelled)) << "no take-over, no result";
}

TEST_F(DevQueryTrayTest, NoTakeoverWithoutAQueryOrTheRightToWritePrinterData) {
    struct Case {
        const char* what;
        bool queried;
        bool readOnly;
    };
    for (const Case& c : {Case{"never queried", false, false}, Case{"printer data read-only", true, true}}) {
        SCOPED_TRACE(c.what);
        if (!c.queried) DeletePrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"));
        PlatSetPrinterDataReadOnly(c.readOnly);
        // Starts as TRUE, so the FALSE below must be written by the call even when it takes
        // nothing over.
        BOOL pending = TRUE;
        EXPECT_EQ(UiBeginTrayTakeover(ctx, &pending), nullptr);
        EXPECT_FALSE(pending);
        UiStoreDeviceTrays(ctx);
        EXPECT_EQ(Targets(), (std::vector<ULONG_PTR>{1, 1, 1, 1, 1}));
        PlatSetPrinterDataReadOnly(false);
        EXPECT_FALSE(Data(u"BidiExFlag").has_value());
    }
}

TEST_F(DevQueryTrayTest, TheTakeoverIsRecordedInTheStateIniWhenItHoldsTheKey) {
    SetStateKey(u"BidiExFlag", u"0");
    EXPECT_FALSE(UiIsDefaultTrayTakeoverDone(ctx));
    // The key exists in the INI, so the flag goes there and printer data stays without it. The
    // mere presence of the key decides, since its value is "0".
    EXPECT_TRUE(UiWriteBidiExFlag(ctx));
    EXPECT_EQ(StateKey(u"BidiExFlag"), u"1");
    EXPECT_FALSE(Data(u"BidiExFlag").has_value());
    EXPECT_TRUE(UiIsDefaultTrayTakeoverDone(ctx));
    // A client writes printer data whatever the INI holds.
    SetStateKey(u"BidiExFlag", u"0");
    SetClient(true);
    EXPECT_TRUE(UiWriteBidiExFlag(ctx));
    EXPECT_EQ(StateKey(u"BidiExFlag"), u"0");
    EXPECT_EQ(Data(u"BidiExFlag"), (std::vector<BYTE>{1, 0, 0, 0}));
}

// ---- The state INI ------------------------------------------------------------------------

TEST_F(DevQueryTest, TheStateIniIsCreatedWithALineEndOrKeptWhenItExists) {
    // The path is kept, as the file itself is deleted and read back under it.
    const std::u16string path = StateIni();
    DeleteFileW(path.c_str());
    EXPECT_TRUE(UiSecureStateIni(ctx));
    EXPECT_EQ(ReadRootFile(path), "\r\n");
    SetStateKey(u"BidiFlag", u"1");
    // By now the file holds a key, so recreating it would lose something that the next check can
    // see.
    EXPECT_TRUE(UiSecureStateIni(ctx));
    EXPECT_EQ(StateKey(u"BidiFlag"), u"1") << "an existing file keeps its contents";
}

}  // namespace
