// The print-server configuration import through the remote-configuration stand-in, loaded
// as the driver loads it (VURADIVE.dll of the system directory): binding the fifteen
// entries, the import's order of calls and its state, the server types, failures at every
// step, the files copied into the local copy folder and the refusal of server names that
// would leave it, the server's device mode, the list take-over's conditions and the name
// cleaning.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "setup/remote_config.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/query_state.h"
#include "store/store_model.h"
#include "stand_in_script.h"
#include "test_paths.h"
#include "ui_fixture.h"

namespace {

// Registry key through which the tests talk to the scripted component. Its values set the answers
// and failures, "Calls" holds the log and "Outstanding" a counter. The subkey Files holds the
// server's files, and a subkey named after the server's printer holds that printer's data.
constexpr char16_t kXmScript[] = u"SOFTWARE\\QSVL Stand-ins\\XMCONFIG";
// The name serves three ends that have to agree: the scripted ServerPrinter answer, the subkey
// with the server's printer data, and the section in the server's INI files. Those INI texts spell
// "[Server Q]" out, so a change here has to be made there too.
constexpr char16_t kServer[] = u"Server Q";
constexpr char16_t kComponent[] = u"C:\\Windows\\System32\\VURADIVE.dll";

// Cuts each UTF-16 unit down to one char, so the result is right for ASCII text alone. Besides
// messages it builds INI text from section and field names, which therefore have to be ASCII.
std::string Ascii(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Each test starts with a printer on a terminal server whose configuration has not been imported
// yet, the state StoGetRemoteConfigMode reports as 2. Tests script the server through the helpers,
// call one driver function, and then compare the component's log, the printer data, the INI files
// and the copied files.
class RemoteTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        // Comes before the context is created, so the context is built on a terminal server, where
        // the user has an INI of its own instead of the one in the work folder.
        SetTerminalServer(true);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\Relay Printer Driver", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD one = 1;
        RegSetValueExW(key, u"XMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
        // The file on disk has only placeholder content; the code that runs comes from the library
        // registered under the module name on the next line. One test takes away each of the two
        // in turn.
        ASSERT_TRUE(WriteRootFile(kComponent, "stand-in"));
        ASSERT_TRUE(PlatRegisterModule(u"VURADIVE.dll", BuiltLibrary("xmconfig")));
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        // The printer's name is also the name of its copy folder below C:\_qsvl and of its section
        // in the INI files, so many expectations are built from it.
        name = CfgGetPrinterName(ctx);
        ScriptStandInText(kXmScript, u"ServerPrinter", kServer);
    }
    void TearDown() override {
        PlatSetTerminalServer(false);
        UiPrinterTest::TearDown();
    }
    // The system's terminal-server facts and the driver's own query library agree.
    static void SetTerminalServer(bool on) {
        // Two sources answer whether this is a terminal server, the platform and the QXTSE
        // library, and both are switched here. The host state is reset last, after both have their
        // new answer, because tests also call this in mid-run when a context already exists.
        PlatSetTerminalServer(on);
        ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXTSE.dll", "stand-in"));
        ScriptStandInDword(u"SOFTWARE\\QSVL Stand-ins\\QXTSE", u"IsTSE", on ? 1 : 0);
        StoResetHostState();
    }

    // The server's settings INI is asked for under the same file name as the user's own INI, so
    // the tests derive it from the context. Were there no backslash, npos + 1 would wrap to 0 and
    // the whole string would be returned.
    std::u16string IniName() {
        const std::u16string ini = CfgGetIniPath(ctx);
        return ini.substr(ini.rfind(u'\\') + 1);
    }
    // For the fixture's printer this gives C:\_qsvl\UI Printer 0\QXSTATE.ini, for example. The
    // name goes in uncleaned, so tests of printers with path characters in their name write the
    // expected folder out themselves.
    std::u16string LocalCopy(const std::u16string& file) { return u"C:\\_qsvl\\" + name + u"\\" + file; }
    // A file the server holds under the path the driver asks for.
    void ServerFile(const std::u16string& source, const std::string& bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kXmScript) + u"\\Files").c_str(), 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, source.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    // Sets one value of the server printer's data, which an import is expected to carry over into
    // the local printer's data.
    void ServerValue(const char16_t* value, std::vector<BYTE> bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kXmScript) + u"\\" + kServer).c_str(), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, value, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    void ServerDevmode(const std::vector<BYTE>& bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kXmScript, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Devmode", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    void Script(const char16_t* value, DWORD data) { ScriptStandInDword(kXmScript, value, data); }
    // The log is one text with the calls in the order they were made, each with its arguments, so
    // tests search it for pieces of text.
    std::string Calls() { return ReadStandInLog(kXmScript); }
    // Restarts the log, so that the next Calls() shows just what was called since. Cases in a loop
    // need this, or a call from an earlier case would satisfy a later check.
    void ClearCalls() { ScriptStandInText(kXmScript, u"Calls", u""); }
    // Expected to be 0 after successes and failures alike: whatever a connect opened has to be
    // closed again by the time the driver function returns.
    DWORD Outstanding() { return ReadStandInDword(kXmScript, u"Outstanding"); }
    // An absent value gives an empty optional, which lets tests tell "never marked" from a mark
    // with some value.
    std::optional<std::vector<BYTE>> Data(const char16_t* value) { return PrinterDataBytes(printer, value); }
    // Stores the number as four raw bytes, low byte first, the form the driver's marks have: 2
    // becomes {2, 0, 0, 0}.
    void SetData(const char16_t* value, DWORD data) {
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(value), REG_BINARY, reinterpret_cast<BYTE*>(&data),
                                  sizeof data),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    std::u16string Key(const std::u16string& file, const char16_t* section, const char16_t* key) {
        WCHAR value[300] = {};
        GetPrivateProfileStringW(section, key, u"<none>", value, 300, file.c_str());
        return value;
    }
    // The server's state INI and settings INI with one preset and one quality set.
    void ScriptServer(const std::string& presets = "Count=1\r\nPresetList0=C:\\_qsvl\\Server Q\\p1.vst\r\n",
                      const std::string& qualities = "QualityCount=1\r\nQualityList0=C:\\_qsvl\\Server Q\\q1.vsq\r\n") {
        // The paths in the two lists match the names the last two files are stored under, so the
        // default set imports without a gap. A test that passes a list of its own has to add the
        // files it names, because a listed file the server lacks makes the import fail.
        ServerFile(u"%SystemDrive%\\_qsvl\\QXSTATE.ini", "[Server Q]\r\nBidiFlag=1\r\n");
        ServerFile(u"%SystemDrive%\\_qsvl\\" + IniName(), "[Server Q]\r\n" + presets + qualities);
        ServerFile(u"C:\\_qsvl\\Server Q\\p1.vst", "[p1]\r\n");
        ServerFile(u"C:\\_qsvl\\Server Q\\q1.vsq", "[q1]\r\n");
    }
    // Where each of the words appears in the log, in order; false when one is missing or
    // out of order.
    bool InOrder(const std::string& log, std::initializer_list<const char*> words) {
        // Other calls may lie between the words; only their order counts. Moving on by one
        // character is enough to keep matches apart: "Connect 18" is also part of "DisConnect 18",
        // but after a match inside that word the search for "DisConnect 18" starts behind its D
        // and fails.
        size_t at = 0;
        for (const char* w : words) {
            const size_t found = log.find(w, at);
            if (found == std::string::npos) {
                ADD_FAILURE() << "missing or out of order: " << w << "\n" << log;
                return false;
            }
            at = found + 1;
        }
        return true;
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    std::u16string name;
};

// ---- Names --------------------------------------------------------------------------------

TEST(RemoteNameTest, PathCharactersAreDroppedFromNamesThatFit) {
    struct Case {
        std::u16string text;
        DWORD capacity;
        BOOL result;
        std::u16string after;
    };
    // The first text holds all nine characters that are dropped. The capacity includes the
    // terminator and is compared with the length before cleaning: "Office ?|x" would shrink to 8
    // characters, yet its 10 do not fit a capacity of 10, so it is refused and left alone.
    const Case cases[] = {
        {u"a\"b*c/d:e<f>g?h\\i|j", 32, TRUE, u"abcdefghij"},
        {u"Office ?|", 10, TRUE, u"Office "},       // length 9 fits a capacity of 10
        {u"Office ?|x", 10, FALSE, u"Office ?|x"},  // length 10 does not: left as it is
        {u"", 1, TRUE, u""},
    };
    for (const Case& c : cases) {
        // Behind the terminator come seven # characters. If the cleaning moved the text but did
        // not end it anew, leftovers would show up in the comparison below.
        std::vector<WCHAR> buffer(c.text.begin(), c.text.end());
        buffer.push_back(0);
        buffer.resize(c.text.size() + 8, u'#');
        EXPECT_EQ(UiStripPathChars(buffer.data(), c.capacity), c.result) << Ascii(c.text);
        EXPECT_EQ(std::u16string(buffer.data()), c.after);
    }
    EXPECT_FALSE(UiStripPathChars(nullptr, 5));
}

// ---- The component ------------------------------------------------------------------------

TEST_F(RemoteTest, TheComponentIsBoundWithAllFifteenEntriesOrNotAtAll) {
    // Filled with a nonzero pattern to show that loading clears the structure itself and does not
    // rely on the caller. The null handle checked further down can only come from that clearing.
    RemoteConfigState state;
    std::memset(&state, 0xAB, sizeof state);
    ASSERT_TRUE(UiLoadRemoteConfig(&state, ctx));
    EXPECT_NE(state.library, nullptr);
    // The entries have different function types, so they are cast to plain pointers to be checked
    // in one loop.
    const void* entries[] = {
        reinterpret_cast<void*>(state.regFileGetSize), reinterpret_cast<void*>(state.regFileGetData),
        reinterpret_cast<void*>(state.getPrinterData), reinterpret_cast<void*>(state.getPrinterDataSize),
        reinterpret_cast<void*>(state.devmode),        reinterpret_cast<void*>(state.devmodeSize),
        reinterpret_cast<void*>(state.setDevmode),     reinterpret_cast<void*>(state.saveDevmodeClear),
        reinterpret_cast<void*>(state.getDataFile),    reinterpret_cast<void*>(state.disconnect),
        reinterpret_cast<void*>(state.connect),        reinterpret_cast<void*>(state.connectEx),
        reinterpret_cast<void*>(state.saveInformationClear), reinterpret_cast<void*>(state.clientOsType),
        reinterpret_cast<void*>(state.getServerType)};
    for (const void* e : entries) EXPECT_NE(e, nullptr);
    EXPECT_EQ(state.handle, nullptr) << "zero-filled first";
    EXPECT_TRUE(UiUnloadRemoteConfig(&state, ctx));
    EXPECT_EQ(state.library, nullptr);

    // A library without the entries, and no library at all.
    ASSERT_TRUE(PlatRegisterModule(u"VURADIVE.dll", BuiltLibrary("qxtse")));
    // The library is found this time but lacks the entries. Loading then has to fail as a whole
    // and leave no library in the state, so callers never meet a half-bound structure.
    EXPECT_FALSE(UiLoadRemoteConfig(&state, ctx));
    EXPECT_EQ(state.library, nullptr);
    DeleteFileW(kComponent);
    EXPECT_FALSE(UiLoadRemoteConfig(&state, ctx));
    EXPECT_FALSE(UiImportServerConfiguration(ctx));
}

// ---- Import -------------------------------------------------------------------------------

TEST_F(RemoteTest, TheImportCopiesTheServersConfigurationAndMarksThePrinterConnected) {
    ScriptServer();
    // Little-endian 512. It is the marker for the printer data: the same bytes have to turn up
    // under RAM in the local printer once the import is through.
    ServerValue(u"RAM", {0, 2, 0, 0});
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 2u);
    // The user's own settings folder, as the user's set-up makes it.
    const std::u16string own = CfgGetIniPath(ctx);
    // A profile write creates a missing INI file but not a missing folder. Without this folder the
    // PresetRefresh key expected in the user's own INI could not be stored.
    ASSERT_TRUE(CreateDirectoryW(own.substr(0, own.rfind(u'\\')).c_str(), nullptr)) << Ascii(own);
    ASSERT_TRUE(UiConnectRemoteConfigEx(ctx));
    const std::string log = Calls();
    // The 18 is the server type, scripted by default. The server's information is cleared before
    // the connection is opened, a file's size is asked before it is fetched, and the device mode
    // is handed on only after the disconnect. List entries are fetched by the path the server's
    // INI gives and stored under their bare file name in the printer's folder.
    EXPECT_TRUE(InOrder(log, {"GetServerType UI Printer 0 520 512", "SaveInformationClear UI Printer 0 18",
                              "ConnectEx 18 server of UI Printer 0", "ClientOSType 18",
                              "RegFileGetSize %SystemDrive%\\_qsvl\\QXSTATE.ini 1 -",
                              "GetDataFile %SystemDrive%\\_qsvl\\QXSTATE.ini > %SystemDrive%\\_qsvl\\UI Printer 0\\QXSTATE.ini",
                              "GetDataFile C:\\_qsvl\\Server Q\\p1.vst > %SystemDrive%\\_qsvl\\UI Printer 0\\p1.vst",
                              "GetDataFile C:\\_qsvl\\Server Q\\q1.vsq > %SystemDrive%\\_qsvl\\UI Printer 0\\q1.vsq",
                              "DisConnect 18",
                              "SetDevmode 18 UI Printer 0 C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qsvlui.dll "
                              "DrvConvertDevMode 0 0"}));
    EXPECT_EQ(Outstanding(), 0u);
    EXPECT_EQ(ReadRootFile(LocalCopy(u"QXSTATE.ini")), "[Server Q]\r\nBidiFlag=1\r\n");
    EXPECT_EQ(ReadRootFile(LocalCopy(u"p1.vst")), "[p1]\r\n");
    EXPECT_EQ(ReadRootFile(LocalCopy(u"q1.vsq")), "[q1]\r\n");
    // The import leaves the same mark in two places, SrvlinkFlg in the local INI copy and
    // SrvlinkIni in printer data. The value 1 means the lists are copied but not yet taken over;
    // the take-over turns both into 2.
    EXPECT_EQ(Key(LocalCopy(IniName()), u"srvlink", u"SrvlinkFlg"), u"1");
    EXPECT_EQ(Data(u"SrvlinkConnection"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Data(u"SrvlinkIni"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Data(u"PresetRefresh"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Data(u"RAM"), (std::vector<BYTE>{0, 2, 0, 0})) << "the server's printer data is taken";
    EXPECT_EQ(Key(CfgGetIniPath(ctx), name.c_str(), u"PresetRefresh"), u"1");

    // Connected now: a later connect does nothing.
    ClearCalls();
    // Mode 1 stands for a connected printer. The connect then returns TRUE without a single call
    // to the component, so callers may repeat it freely.
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 1u);
    EXPECT_TRUE(UiConnectRemoteConfigEx(ctx));
    EXPECT_EQ(Calls(), "");
}

// The plain connect takes the server's settings (its printer data) through the plain connect
// entry: no file is copied, no device mode handed on, and no lists wait to be taken over.
TEST_F(RemoteTest, ThePlainConnectTakesTheServersSettingsAlone) {
    ScriptServer();
    ServerValue(u"RAM", {0, 2, 0, 0});
    ASSERT_EQ(StoGetRemoteConfigMode(ctx), 2u);
    ASSERT_TRUE(UiConnectRemoteConfig(ctx));
    const std::string log = Calls();
    // "Connect 18" cannot be met by the extended entry, whose log text reads "ConnectEx 18", so
    // this does tell the two connects apart.
    EXPECT_TRUE(InOrder(log, {"GetServerType UI Printer 0 520 512", "SaveInformationClear UI Printer 0 18",
                              "Connect 18", "DisConnect 18"}));
    for (const char* absent : {"ConnectEx", "ClientOSType", "RegFileGetSize", "GetDataFile", "SetDevmode"})
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << "\n" << log;
    EXPECT_EQ(Outstanding(), 0u);
    EXPECT_EQ(Data(u"RAM"), (std::vector<BYTE>{0, 2, 0, 0})) << "the server's printer data is taken";
    EXPECT_EQ(Data(u"SrvlinkConnection"), (std::vector<BYTE>{1, 0, 0, 0}));
    // The connection mark is set but the list mark is not. The list take-over needs both, so after
    // a plain connect it has nothing to do.
    EXPECT_FALSE(Data(u"SrvlinkIni").has_value()) << "no lists were copied";
    EXPECT_EQ(Data(u"PresetRefresh"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_FALSE(ReadRootFile(LocalCopy(u"QXSTATE.ini")).has_value());

    // Connected now: a later connect, plain or not, does nothing.
    ClearCalls();
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 1u);
    EXPECT_TRUE(UiConnectRemoteConfig(ctx));
    EXPECT_TRUE(UiConnectRemoteConfigEx(ctx));
    EXPECT_EQ(Calls(), "");
}

// Each case breaks one step and repairs it at the end of the loop, so the cases do not build on
// each other. After every failure the printer has to be in mode 2 still, which lets a later
// connect try again from the start.
TEST_F(RemoteTest, ThePlainConnectFailsWithoutMarkingThePrinter) {
    ScriptServer();
    struct Case {
        const char* what;
        const char16_t* script;
        DWORD value;
        bool connects;  // the plain connect entry is called
    };
    const Case cases[] = {
        {"the clearing fails", u"FailSaveInformationClear", ERROR_GEN_FAILURE, false},
        {"the connect fails", u"FailPrintConfigConnect", ERROR_GEN_FAILURE, true},
        {"the disconnect fails", u"FailPrintConfigDisConnect", ERROR_GEN_FAILURE, true},
        {"server type 19: cleared, not connected", u"ServerType", 19, false},
        {"an unknown server type", u"ServerType", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.script, c.value);
        ClearCalls();
        EXPECT_FALSE(UiConnectRemoteConfig(ctx));
        // The text also occurs inside "DisConnect 18", so where no connect is expected this rules
        // out a disconnect as well.
        EXPECT_EQ(Calls().find("Connect 18") != std::string::npos, c.connects) << Calls();
        EXPECT_FALSE(Data(u"SrvlinkConnection").has_value());
        EXPECT_EQ(Outstanding(), 0u) << "the connection is always ended";
        EXPECT_EQ(StoGetRemoteConfigMode(ctx), 2u);
        // Puts the script back: a Fail value of 0 means the entry succeeds again, and 18 is the
        // usual server type. Comparing with a std::u16string compares the text, not the pointers.
        Script(c.script, c.script == std::u16string(u"ServerType") ? 18 : 0);
    }
    // Off a terminal server the printer takes no part: nothing is asked.
    SetTerminalServer(false);
    ClearCalls();
    EXPECT_FALSE(UiConnectRemoteConfig(ctx));
    EXPECT_EQ(Calls(), "");
}

// Types 17 and 18 import, 19 is cleared but never connected, and 20 is left alone. 0x112 has the
// low byte 0x12, which is 18, so it has to behave like 18.
TEST_F(RemoteTest, OnlyTheTwoImportTypesImportAndType19OnlyClearsTheServer) {
    ScriptServer();
    struct Case {
        DWORD type;
        bool imports;
        bool clears;  // XMSaveInformationClear is called
    };
    // The type is the answer's low byte.
    for (const Case& c : {Case{17, true, true}, Case{18, true, true}, Case{0x112, true, true}, Case{19, false, true},
                          Case{20, false, false}}) {
        SCOPED_TRACE(c.type);
        Script(u"ServerType", c.type);
        ClearCalls();
        // One context imports several times in this loop. Unlike the connect functions, the import
        // itself does not stop because an earlier one succeeded.
        EXPECT_EQ(UiImportServerConfiguration(ctx) != FALSE, c.imports);
        const std::string log = Calls();
        EXPECT_EQ(log.find("SaveInformationClear") != std::string::npos, c.clears);
        EXPECT_EQ(log.find("ConnectEx") != std::string::npos, c.imports);
        EXPECT_EQ(Outstanding(), 0u);
        ClearCalls();
        // The result follows the import types, not the call: for type 19 the server's information
        // is cleared and the function still returns FALSE.
        EXPECT_EQ(UiClearServerInformation(ctx) != FALSE, c.imports) << "the later set-up's clearing";
        EXPECT_EQ(Calls().find("SaveInformationClear") != std::string::npos, c.clears);
        EXPECT_EQ(Calls().find("ConnectEx"), std::string::npos);
    }
}

// The entries are listed in the order the import reaches them. The device mode is set after the
// disconnect, so its failure comes when all files are already copied; even then no mark may be
// left, or the next connect would take the printer for connected.
TEST_F(RemoteTest, AFailureAtAnyStepLeavesThePrinterToConnect) {
    for (const char16_t* entry :
         {u"FailSaveInformationClear", u"FailPrintConfigConnectEx", u"FailClientOSType", u"FailRegFileGetSize",
          u"FailGetDataFile", u"FailPrintConfigDisConnect", u"FailSetDevmode"}) {
        SCOPED_TRACE(Ascii(entry));
        ScriptServer();
        Script(entry, ERROR_GEN_FAILURE);
        EXPECT_FALSE(UiConnectRemoteConfigEx(ctx));
        EXPECT_FALSE(Data(u"SrvlinkConnection").has_value());
        EXPECT_FALSE(Data(u"SrvlinkIni").has_value());
        EXPECT_EQ(Outstanding(), 0u) << "the connection is always ended";
        EXPECT_EQ(StoGetRemoteConfigMode(ctx), 2u);
        Script(entry, 0);
    }
    // A server file that is missing fails the copy too.
    ServerFile(u"C:\\_qsvl\\Server Q\\q1.vsq", "");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kXmScript) + u"\\Files").c_str(), 0, KEY_ALL_ACCESS,
                            &key),
              ERROR_SUCCESS);
    // Deleting the value makes the file missing. Left with no bytes it would be an empty file, a
    // case the import can treat differently.
    RegDeleteValueW(key, u"C:\\_qsvl\\Server Q\\q1.vsq");
    RegCloseKey(key);
    EXPECT_FALSE(UiImportServerConfiguration(ctx));
}

// With size 0 there is nothing to fetch, but the old local copy must not survive, or its BidiFlag
// would later pass for the server's. So the import writes an empty file in its place and still
// succeeds.
TEST_F(RemoteTest, AnEmptyServerStateFileIsReplacedByAnEmptyLocalOne) {
    ScriptServer();
    ServerFile(u"%SystemDrive%\\_qsvl\\QXSTATE.ini", "");
    ASSERT_TRUE(WriteRootFile(LocalCopy(u"QXSTATE.ini"), "[old]\r\nBidiFlag=1\r\n"));
    EXPECT_TRUE(UiImportServerConfiguration(ctx));
    // The size query logs the same path, so the search includes the entry's name: asking for the
    // size is allowed, fetching is not.
    EXPECT_EQ(Calls().find("GetDataFile %SystemDrive%\\_qsvl\\QXSTATE.ini"), std::string::npos);
    EXPECT_EQ(ReadRootFile(LocalCopy(u"QXSTATE.ini")), "");

    EXPECT_FALSE(UiCreateEmptyLocalFile(u"C:\\_qsvl\\elsewhere.ini")) << "only a system-drive path";
    // The prefix is recognised in any letter case. The path refused above lies on the same drive,
    // but it is spelled with the drive letter instead of the variable.
    EXPECT_TRUE(UiCreateEmptyLocalFile(u"%systemdrive%\\_qsvl\\made.ini"));
    EXPECT_EQ(ReadRootFile(u"C:\\_qsvl\\made.ini"), "");
}

TEST_F(RemoteTest, AnOldServerKeepsItsFilesInTheSystemFolder) {
    // With major version 4 the same two files are looked for under %SystemRoot% instead of
    // %SystemDrive%\_qsvl. The settings INI lists no presets and names no quality count, so
    // nothing else has to be present for the import to succeed.
    Script(u"ServerMajor", 4);
    ServerFile(u"%SystemRoot%\\QXSTATE.ini", "[Server Q]\r\n");
    ServerFile(u"%SystemRoot%\\" + IniName(), "[Server Q]\r\nCount=0\r\n");
    EXPECT_TRUE(UiImportServerConfiguration(ctx));
    EXPECT_NE(Calls().find("RegFileGetSize %SystemRoot%\\QXSTATE.ini"), std::string::npos);
}

TEST_F(RemoteTest, ServerListsEndAtAnEntryWithoutAFolderAndNeverLeaveTheCopyFolder) {
    struct Case {
        const char* what;
        std::string presets;
        bool result;
        bool qualityCopied;
    };
    // An entry is split at its last backslash and what follows becomes the name in the copy
    // folder. For "C:\_qsvl\x/../../evil.vst" that is "x/../../evil.vst", which would climb above
    // the printer's folder. Refused names fail the whole import, while an entry with no folder
    // ends the lists quietly with success. Dots within a longer name are harmless.
    const Case cases[] = {
        {"a preset without a folder ends both lists", "Count=2\r\nPresetList0=p0.vst\r\nPresetList1=C:\\_qsvl\\Server Q\\p1.vst\r\n",
         true, false},
        {"a slash leads out of the folder", "Count=1\r\nPresetList0=C:\\_qsvl\\x/../../evil.vst\r\n", false, false},
        {"a stream name", "Count=1\r\nPresetList0=C:\\_qsvl\\Server Q\\p1.vst:hidden\r\n", false, false},
        {"a name of dots", "Count=1\r\nPresetList0=C:\\_qsvl\\..\r\n", false, false},
        {"a name of one dot", "Count=1\r\nPresetList0=C:\\_qsvl\\.\r\n", false, false},
        {"two dots inside a name", "Count=1\r\nPresetList0=C:\\_qsvl\\Server Q\\p..1.vst\r\n", true, true},
        {"an empty name", "Count=1\r\nPresetList0=C:\\_qsvl\\\r\n", false, false},
        {"a plain list", "Count=1\r\nPresetList0=C:\\_qsvl\\Server Q\\p1.vst\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier case copied, so that finding the file afterwards speaks for this
        // case alone.
        DeleteFileW(LocalCopy(u"q1.vsq").c_str());
        ScriptServer(c.presets);
        // The server does hold a file under the refused path. The failure therefore comes from the
        // name, not from a file that could not be found.
        ServerFile(u"C:\\_qsvl\\x/../../evil.vst", "evil");
        ServerFile(u"C:\\_qsvl\\Server Q\\p..1.vst", "[p1]\r\n");
        ClearCalls();
        EXPECT_EQ(UiImportServerConfiguration(ctx) != FALSE, c.result);
        EXPECT_EQ(ReadRootFile(LocalCopy(u"q1.vsq")).has_value(), c.qualityCopied);
        EXPECT_FALSE(ReadRootFile(u"C:\\evil.vst").has_value());
        EXPECT_EQ(Calls().find("evil"), std::string::npos) << "nothing fetched for a refused name";
    }
}

TEST_F(RemoteTest, PathCharactersOfThePrinterNameAreLeftOutOfTheCopyFolder) {
    // The name loses < | > and ?, which turns "Floor 2 <A|B>?" into the folder "Floor 2 AB".
    TestPrinter p;
    p.name = u"Floor 2 <A|B>?";
    p.driverName = u"QSVL Test Driver Floor";
    p.dataFile = u"C:\\Models\\Floor.PPD";
    HANDLE h = KeepNewPrinter(InstallPrinterWithModel(
        p, "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n"));
    ASSERT_NE(h, nullptr);
    SettingsContext* floor = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
    ASSERT_NE(floor, nullptr);
    // The settings INI is stored under the file name of the fixture's context, so this test relies
    // on the second printer using an INI of the same file name.
    ScriptServer();
    EXPECT_TRUE(UiImportServerConfiguration(floor));
    EXPECT_TRUE(ReadRootFile(u"C:\\_qsvl\\Floor 2 AB\\QXSTATE.ini").has_value());
}

// Dots are ordinary characters of a printer name; only a name that is nothing but dots once
// the path characters are gone would leave the settings folder.
TEST_F(RemoteTest, APrinterNameWithDotsInsideItIsImported) {
    struct Case {
        std::u16string name;
        bool result;
        std::u16string folder;
    };
    // Cleaning turns "..|" into ".." and ".?" into ".", which as folder names would mean the
    // parent of the settings folder and the settings folder itself. The check therefore has to
    // come after the cleaning; the raw names are not made of dots alone.
    const Case cases[] = {
        {u"Floor 2..East", true, u"C:\\_qsvl\\Floor 2..East\\QXSTATE.ini"},
        {u"..|", false, u""},
        {u".?", false, u""},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Ascii(c.name));
        TestPrinter p;
        p.name = c.name;
        // Appends A, B and C in turn, so each case installs its printer with a driver name of its
        // own.
        p.driverName = u"QSVL Test Driver Dots" + std::u16string(1, static_cast<char16_t>(u'A' + k++));
        p.dataFile = u"C:\\Models\\Dots.PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(p, "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n"));
        ASSERT_NE(h, nullptr);
        SettingsContext* dots = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        ASSERT_NE(dots, nullptr);
        ScriptServer();
        EXPECT_EQ(UiImportServerConfiguration(dots) != FALSE, c.result);
        if (!c.folder.empty()) EXPECT_TRUE(ReadRootFile(c.folder).has_value());
    }
}

// Under a double-byte code page a printer name or a server preset path with double-byte
// characters is copied and imported as any other: its 8-bit form has more bytes than
// characters but fits.
TEST_F(RemoteTest, DoubleByteNamesAndPathsAreImportedUnderADoubleByteCodePage) {
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    // Sets the code page back in a destructor, because a failing ASSERT returns from the test
    // early and the tests after it would otherwise run under 932.
    struct Restore {
        ~Restore() { PlatSetAnsiCodePage(1252); }
    } restore;
    // Under code page 932 these take two bytes each, so "Floor " and the four make 10 characters
    // but 14 bytes. A buffer check that counted characters for bytes would go wrong here.
    const std::u16string kanji = u"\u30D7\u30EA\u30F3\u30BF";  // four double-byte characters
    TestPrinter p;
    p.name = u"Floor " + kanji;
    p.driverName = u"QSVL Test Driver Kanji";
    p.dataFile = u"C:\\Models\\Kanji.PPD";
    HANDLE h = KeepNewPrinter(InstallPrinterWithModel(p, "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n"));
    ASSERT_NE(h, nullptr);
    SettingsContext* floor = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
    ASSERT_NE(floor, nullptr);
    const std::u16string preset = u"C:\\_qsvl\\Server Q\\" + kanji + u".vst";
    // INI text is 8-bit, so the four characters are written as their eight bytes in code page 932.
    // The file itself is stored under the UTF-16 path, and the import finds it only if it converts
    // the list entry with the active code page.
    ScriptServer("Count=1\r\nPresetList0=" + std::string("C:\\_qsvl\\Server Q\\\x83\x76\x83\x8A\x83\x93\x83\x5E.vst") +
                 "\r\n");
    ServerFile(preset, "[p1]\r\n");
    EXPECT_TRUE(UiImportServerConfiguration(floor));
    const std::u16string folder = u"C:\\_qsvl\\Floor " + kanji + u"\\";
    EXPECT_TRUE(ReadRootFile(folder + u"QXSTATE.ini").has_value());
    EXPECT_EQ(ReadRootFile(folder + kanji + u".vst"), "[p1]\r\n");
}

// ---- The server's device mode -------------------------------------------------------------

TEST_F(RemoteTest, TheServerDevmodeIsFetchedWholeForAServerOfType18Only) {
    std::vector<BYTE> server(CfgGetDevmodeSize());
    // The values run 0, 7, 14 and wrap past 255 (index 37 gives 259, stored as 3). A copy that is
    // cut short or shifted would thus not compare equal, as it might with a constant fill.
    for (size_t i = 0; i < server.size(); ++i) server[i] = static_cast<BYTE>(i * 7);
    ServerDevmode(server);
    std::vector<BYTE> out(CfgGetDevmodeSize(), 0xEE);
    BYTE type = 0;
    EXPECT_TRUE(UiGetServerDevmode(ctx, out.data(), &type));
    EXPECT_EQ(type, 18);
    EXPECT_EQ(out, server);
    EXPECT_EQ(Outstanding(), 0u);

    struct Case {
        const char* what;
        DWORD serverType;
        size_t size;
        BYTE reported;
        bool asked;  // the size was asked for
    };
    // The type is reported even when the call fails, so the caller can tell why it got nothing.
    // Only type 18 gets as far as the size query, and there a size other than the driver's own
    // ends it before any byte is written.
    for (const Case& c : {Case{"a device mode of another size", 18, 1000, 18, true},
                          Case{"type 19", 19, server.size(), 19, false}, Case{"type 17", 17, server.size(), 17, false}}) {
        SCOPED_TRACE(c.what);
        Script(u"ServerType", c.serverType);
        ServerDevmode(std::vector<BYTE>(c.size, 1));
        ClearCalls();
        // The earlier success left the server's bytes in the buffer. Filling it again makes any
        // write by a failing call visible.
        std::fill(out.begin(), out.end(), 0xEE);
        EXPECT_FALSE(UiGetServerDevmode(ctx, out.data(), &type));
        EXPECT_EQ(type, c.reported);
        EXPECT_EQ(out, std::vector<BYTE>(out.size(), 0xEE)) << "nothing written";
        EXPECT_EQ(Calls().find("DevmodeSize") != std::string::npos, c.asked);
        // "Devmode 18" cannot match within a DevmodeSize entry, so this shows that the content was
        // not fetched even where its size was asked for.
        EXPECT_EQ(Calls().find("Devmode 18"), std::string::npos);
        EXPECT_EQ(Outstanding(), 0u);
    }
    // Not a terminal server: the component is not even loaded.
    SetTerminalServer(false);
    ClearCalls();
    EXPECT_FALSE(UiGetServerDevmode(ctx, out.data(), &type));
    EXPECT_EQ(Calls(), "");
}

// ---- Take-over of the server's lists ------------------------------------------------------

TEST_F(RemoteTest, TheListTakeoverWaitsForAnImportAndACurrentUserCopy) {
    ScriptServer();
    ASSERT_TRUE(UiConnectRemoteConfigEx(ctx));
    // Lists already taken over, and a printer not connected: nothing is loaded.
    for (DWORD srvlinkIni : {2u, 1u}) {
        SCOPED_TRACE(srvlinkIni);
        // Each round breaks one condition and keeps the other: first the printer is connected but
        // the list mark says 2, then the mark is back at 1 but the connection mark is gone. Either
        // is enough to stop the take-over before it loads the component.
        SetData(u"SrvlinkIni", srvlinkIni);
        if (srvlinkIni == 1) DeletePrinterDataW(printer, const_cast<LPWSTR>(u"SrvlinkConnection"));
        ClearCalls();
        EXPECT_FALSE(UiSyncServerPresetLists(ctx));
        EXPECT_EQ(Calls(), "");
    }
}

TEST_F(RemoteTest, AServerStateCopyBecomesThePrintersState) {
    // The copy is written by hand, as an import would have left it, so this step is tested without
    // any connection.
    ASSERT_TRUE(WriteRootFile(LocalCopy(u"QXSTATE.ini"), "[Server Q]\r\nBidiFlag=1\r\nBidiFunc=3\r\n"));
    RemoteConfigState state{};
    // sizeof counts the terminator too: eight characters and a zero make 18 bytes.
    std::memcpy(state.serverPrinterName, kServer, sizeof kServer);
    std::memcpy(state.serverPrinterNameCopy, kServer, sizeof kServer);
    EXPECT_TRUE(UiApplyServerStateFiles(&state, ctx));
    // The values stand under the server's name in the copy and have to arrive under the local
    // printer's name in the common state file.
    EXPECT_EQ(Key(u"C:\\_qsvl\\QXSTATE.ini", name.c_str(), u"BidiFlag"), u"1");
    EXPECT_EQ(Data(u"PresetRefresh"), (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST_F(RemoteTest, TheListTakeoverCopiesCustomSizesAndStampsIntoTheUsersOwnIni) {
    const std::u16string own = CfgGetIniPath(ctx);
    const std::u16string work = u"C:\\_qsvl\\" + IniName();
    ASSERT_NE(own, work) << "a terminal-server user has an INI of its own";
    LPCWSTR language = StoGetLangSection(ctx);
    const std::string lang = Ascii(language);
    // The key names come from the driver's own item table, so the INI written below has the keys
    // the copying looks up. A null name would make the text impossible to build, hence the two
    // checks.
    LPCWSTR sizeName = CfgGetItemFieldName(ctx, Item::wdmFreeSizeName);
    LPCWSTR stampChar = CfgGetItemFieldName(ctx, Item::wdmWmChar);
    ASSERT_NE(sizeName, nullptr);
    ASSERT_NE(stampChar, nullptr);
    // The language section holds the counts, and each entry has a section made of its kind, its
    // index and the language, such as FreeSize0 followed by the language name. Only the custom
    // size gets a VstVersion; the stamp goes without to show that no empty one is written. Count=0
    // keeps presets out of this test.
    ASSERT_TRUE(WriteRootFile(LocalCopy(IniName()),
                              "[" + lang + "]\r\nFreeSizeCount=1\r\nStampCount=1\r\n[FreeSize0" + lang +
                                  "]\r\nVstVersion=322\r\n" + Ascii(sizeName) + "=Card\r\n[Stamp0" + lang + "]\r\n" +
                                  Ascii(stampChar) + "=DRAFT\r\n[Server Q]\r\nCount=0\r\n"));
    CreateDirectoryW(own.substr(0, own.rfind(u'\\')).c_str(), nullptr);
    RemoteConfigState state{};
    std::memcpy(state.serverPrinterName, kServer, sizeof kServer);
    UiCopyServerLists(&state, ctx);
    EXPECT_EQ(Key(own, language, u"FreeSizeCount"), u"1");
    EXPECT_EQ(Key(own, (u"FreeSize0" + std::u16string(language)).c_str(), u"VstVersion"), u"322");
    EXPECT_EQ(Key(own, (u"Stamp0" + std::u16string(language)).c_str(), u"VstVersion"), u"<none>")
        << "an empty version is not written";
    EXPECT_EQ(Key(own, (u"FreeSize0" + std::u16string(language)).c_str(), sizeName), u"Card");
    EXPECT_EQ(Key(own, language, u"StampCount"), u"1");
    EXPECT_EQ(Key(own, (u"Stamp0" + std::u16string(language)).c_str(), stampChar), u"DRAFT");

    // The work folder's own INI takes nothing over.
    UiSetupRunningScope running;
    SettingsContext* shared = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(std::u16string(CfgGetIniPath(shared)), work);
    EXPECT_FALSE(UiCopyServerLists(&state, shared));
    // FALSE alone would not prove that nothing was written, so the target is looked at too.
    EXPECT_EQ(Key(work, language, u"FreeSizeCount"), u"<none>");
}

}  // namespace

namespace {

// After an import the first list take-over brings the server's preset and quality lists in
// and marks the take-over done in printer data and in the local copy; a second one does
// nothing.
TEST_F(RemoteTest, TheFirstListTakeoverAfterAnImportTakesTheServersListsOnce) {
    ScriptServer();
    const std::u16string own = CfgGetIniPath(ctx);
    ASSERT_TRUE(CreateDirectoryW(own.substr(0, own.rfind(u'\\')).c_str(), nullptr));
    ASSERT_TRUE(UiConnectRemoteConfigEx(ctx));
    // The common copy and the user's copy carry their set-up records: the user's is current.
    ASSERT_TRUE(UiRecordSetup(printer, 1, kSetupRecordCommon));
    ASSERT_TRUE(UiRecordSetup(printer, 1, kSetupRecordUser));
    EXPECT_TRUE(UiSyncServerPresetLists(ctx));
    // The lists name the copies in the work folder.
    EXPECT_EQ(Key(own, name.c_str(), u"Count"), u"1");
    // The server's folder is replaced and the file name kept: C:\_qsvl\Server Q\p1.vst becomes
    // C:\_qsvl\p1.vst. The entry points to the work folder, not to the printer's copy folder the
    // import filled.
    EXPECT_EQ(Key(own, name.c_str(), u"PresetList0"), u"C:\\_qsvl\\p1.vst");
    EXPECT_EQ(Key(own, name.c_str(), u"QualityCount"), u"1");
    EXPECT_EQ(Key(own, name.c_str(), u"QualityList0"), u"C:\\_qsvl\\q1.vsq");
    // The server's files carry no header this driver reads: nothing is taken from them, and
    // no other settings are written under their names.
    EXPECT_FALSE(ReadRootFile(u"C:\\_qsvl\\p1.vst").has_value());
    EXPECT_FALSE(ReadRootFile(u"C:\\_qsvl\\q1.vsq").has_value());
    // From 1 to 2 in both places, printer data and local INI copy. This is what makes the second
    // call below return FALSE without touching the component.
    EXPECT_EQ(Data(u"SrvlinkIni"), (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(Key(LocalCopy(IniName()), u"srvlink", u"SrvlinkFlg"), u"2");
    // Taken over once.
    ClearCalls();
    EXPECT_FALSE(UiSyncServerPresetLists(ctx));
    EXPECT_EQ(Calls(), "");
}

// An import mark another writer stored with fewer bytes is read by its value.
TEST_F(RemoteTest, AShorterImportMarkStartsTheListTakeover) {
    ScriptServer();
    const std::u16string own = CfgGetIniPath(ctx);
    ASSERT_TRUE(CreateDirectoryW(own.substr(0, own.rfind(u'\\')).c_str(), nullptr));
    ASSERT_TRUE(UiConnectRemoteConfigEx(ctx));
    ASSERT_TRUE(UiRecordSetup(printer, 1, kSetupRecordCommon));
    ASSERT_TRUE(UiRecordSetup(printer, 1, kSetupRecordUser));
    // The import has just stored the mark as four bytes; this replaces it with a single byte of
    // the same value. A reader that insisted on four bytes would take the mark for absent and
    // never start the take-over.
    BYTE mark = 1;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"SrvlinkIni"), REG_BINARY, &mark, 1),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(UiSyncServerPresetLists(ctx));
    EXPECT_EQ(Key(own, name.c_str(), u"Count"), u"1");
    // The driver writes the finished mark in its full four-byte form again, whatever length it
    // found.
    EXPECT_EQ(Data(u"SrvlinkIni"), (std::vector<BYTE>{2, 0, 0, 0}));
}

}  // namespace
