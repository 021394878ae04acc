// The remembered state of the option query: the flags in printer data, the printer's
// section of the shared state INI, the remote-configuration switch and the take-over of
// a server's state.
#include <platform/control.h>
#include <platform/windows.h>

#include <string>

#include "model/validity.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "store/item_store.h"
#include "store/paths.h"
#include "store/query_state.h"
#include "model_context.h"
#include "qsvl/session.h"
#include "stand_in_script.h"
#include "store_fixture.h"
#include "test_paths.h"

namespace {

// The helpers below open this path directly, so it has to be the same file the store uses; the
// first test pins that by comparing it with what StoGetStateIniPath returns.
constexpr char16_t kStateIni[] = u"C:\\_qsvl\\QXSTATE.ini";

// Lets the tests look at the shared INI through the profile API rather than through the store
// functions under test. The default section, Office A, is the name CfgGetPrinterName gives for
// this context, so a key read without naming a section comes from the printer's own part of the
// file.
class QueryStateTest : public StoreContextTest {
protected:
    std::u16string StateKey(const char16_t* key, const char16_t* section = u"Office A") {
        WCHAR buffer[64] = {};
        GetPrivateProfileStringW(section, key, u"<none>", buffer, 64, kStateIni);
        return buffer;
    }
    // Returns void because ASSERT_TRUE needs that. A failed write ends only this helper and marks
    // the test failed; the calling test still runs on.
    void SetStateKey(const char16_t* key, const char16_t* value, const char16_t* section = u"Office A") {
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, kStateIni));
    }
};

TEST_F(QueryStateTest, TheStateIniLiesInTheCommonFolder) {
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(StoGetStateIniPath(ctx, path, MAX_PATH));
    EXPECT_EQ(std::u16string(path), kStateIni);
}

TEST_F(QueryStateTest, AMissingBidiFlagIsToldApartFromZero) {
    // Another key is written first, so the section exists and only the BidiFlag entry is missing
    // from it.
    SetStateKey(u"BidiFunc", u"3");
    EXPECT_FALSE(StoHasBidiFlagEntry(ctx));
    EXPECT_FALSE(StoIsBidiFlagInIni(ctx));
    SetStateKey(u"BidiFlag", u"0");
    EXPECT_TRUE(StoHasBidiFlagEntry(ctx));
    EXPECT_FALSE(StoIsBidiFlagInIni(ctx));
    // The flag is stored as a yes or no: 5 goes in and "1" is read back.
    ASSERT_TRUE(StoSetBidiFlagIni(ctx, 5));
    EXPECT_EQ(StateKey(u"BidiFlag"), u"1");
    EXPECT_TRUE(StoIsBidiFlagInIni(ctx));
    // Clearing the extended flag writes "0" and keeps the entry, so cleared stays distinct from
    // never written.
    ASSERT_TRUE(StoSetBidiExFlagIni(ctx, 0));
    EXPECT_EQ(StateKey(u"BidiExFlag"), u"0");
    // The whole section goes, including BidiFunc, which the test wrote by itself and not through
    // the store.
    StoClearPrinterStateSection(ctx);
    EXPECT_EQ(StateKey(u"BidiFlag"), u"<none>");
    EXPECT_EQ(StateKey(u"BidiFunc"), u"<none>");
}

TEST_F(QueryStateTest, FunctionFlagsAreOneByteEitherWay) {
    // The INI holds the byte as decimal text: 0x147 loses its high part, leaving 0x47, written as
    // "71".
    ASSERT_TRUE(StoWriteBidiFuncIni(ctx, 0x147));
    EXPECT_EQ(StateKey(u"BidiFunc"), u"71") << "the low byte, 0x47";
    // Zeroing the context's copy first means the 0x47 found after the load can only have come from
    // the INI.
    CfgWriteBidiFunc(ctx, 0);
    ASSERT_TRUE(StoLoadBidiFuncIni(ctx));
    EXPECT_EQ(CfgGetBidiFunc(ctx), 0x47);
    SetStateKey(u"BidiFunc", u"300");  // not a byte: its low byte, 44, is kept
    ASSERT_TRUE(StoLoadBidiFuncIni(ctx));
    EXPECT_EQ(CfgGetBidiFunc(ctx), 44);

    // Printer data follows the same one-byte rule but holds a raw byte instead of text: 0x1C5
    // becomes the single byte 0xC5.
    ASSERT_TRUE(StoWriteBidiFunc(printer, 0x1C5, ctx));
    auto func = ReadValue(u"BidiFunc");
    ASSERT_TRUE(func.has_value());
    EXPECT_EQ(func->bytes, (std::vector<BYTE>{0xC5}));
}

TEST_F(QueryStateTest, BidiFlagInPrinterDataAndTheWriteTest) {
    DWORD value = 0;
    EXPECT_FALSE(StoReadBidiFlag(printer, &value, ctx));
    EXPECT_FALSE(StoIsBidiFlagSet(printer, ctx));
    EXPECT_FALSE(StoRewriteBidiFlag(ctx)) << "nothing to write back";
    // 2 is binary 10, so bit 0 is clear although the value is not zero; 3 is binary 11 and counts
    // as set.
    ASSERT_TRUE(StoWriteBidiFlag(printer, 2, ctx));
    EXPECT_FALSE(StoIsBidiFlagSet(printer, ctx)) << "only bit 0 says queried";
    ASSERT_TRUE(StoWriteBidiFlag(printer, 3, ctx));
    EXPECT_TRUE(StoIsBidiFlagSet(printer, ctx));
    EXPECT_TRUE(StoRewriteBidiFlag(ctx));
    // Rewriting the flag serves as the test for write access: it succeeds only if a flag is there
    // and printer data can be written. Only EXPECT checks stand between the two switches, so a
    // failed check still reaches the line that makes the data writable again for the cases below.
    PlatSetPrinterDataReadOnly(true);
    EXPECT_FALSE(StoRewriteBidiFlag(ctx));
    EXPECT_TRUE(StoIsBidiFlagSet(printer, ctx)) << "reading still works";
    PlatSetPrinterDataReadOnly(false);
    // A flag of another width or type still reads, and its bit 0 decides; one too wide for
    // the word does not read.
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> bytes;
        // reads is the expected success of StoReadBidiFlag, set the expected answer of
        // StoIsBidiFlagSet. A value that cannot be read must also count as not set.
        bool reads, set;
    };
    // The DWORD 5 is binary 101, so bit 0 is set. The five-byte value also begins with 1, yet it
    // exceeds the four bytes of a DWORD and must give neither a read nor a set flag.
    const Case cases[] = {
        {"two bytes {1,0}", kRegBinary, {1, 0}, true, true},
        {"one byte 0", kRegBinary, {0}, true, false},
        {"a DWORD 5", kRegDword, {5, 0, 0, 0}, true, true},
        {"five bytes", kRegBinary, {1, 0, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SetValue(u"BidiFlag", c.type, c.bytes);
        EXPECT_EQ(StoReadBidiFlag(printer, &value, ctx) != FALSE, c.reads) << c.what;
        EXPECT_EQ(StoIsBidiFlagSet(printer, ctx) != FALSE, c.set) << c.what;
    }
    SetValue(u"SrvlinkConnection", kRegBinary, {1, 0});
    // Cleared so that a result left by the cases above cannot pass for this one. The two bytes {1,
    // 0} must arrive as exactly 1, with the upper half of the DWORD zero.
    value = 0;
    ASSERT_TRUE(StoReadSrvlinkConnection(printer, &value, ctx));
    EXPECT_EQ(value, 1u);
}

TEST_F(QueryStateTest, TheRemoteComponentCountsOnlyWithItsSwitchAndItsFile) {
    // This build serves the relay variant (product feature bit 7).
    WCHAR path[MAX_PATH];
    StoGetRemoteBidiDllPath(path, MAX_PATH, ctx);
    WCHAR system[MAX_PATH];
    ASSERT_GT(StoGetSystemDir(system, MAX_PATH, ctx), 0u);
    EXPECT_EQ(std::u16string(path), std::u16string(system) + u"\\VURADIVE.dll");

    EXPECT_FALSE(StoIsRemoteBidiAvailable(ctx));
    HKEY k = nullptr;
    // The switch is a value under the machine-wide key of the relay variant; the assertion stops
    // the test before an unopened key handle could be used.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\Relay Printer Driver", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(k, u"XMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(k);
    EXPECT_FALSE(StoIsRemoteBidiAvailable(ctx)) << "the switch without the component file";
    // The content is plain text and no loadable library, so the availability answer rests on the
    // file being present, not on loading it.
    ASSERT_TRUE(WriteRootFile(path, "component"));
    EXPECT_TRUE(StoIsRemoteBidiAvailable(ctx));

    // The component is available by now, but that alone does not give a remote mode.
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 0u) << "not a terminal server";
    // The maker's terminal-server query library says the printer is in terminal-server use.
    ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXTSE.dll", "stand-in"));
    ScriptStandInDword(u"SOFTWARE\\QSVL Stand-ins\\QXTSE", u"IsTSE", 1);
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 2u) << "a connection is to be made";
    // The mode moves from 2 to 1 once a connection is recorded in printer data, with the
    // terminal-server answer unchanged.
    SetValue(u"SrvlinkConnection", kRegBinary, {1, 0, 0, 0});
    EXPECT_EQ(StoGetRemoteConfigMode(ctx), 1u);
}

TEST_F(QueryStateTest, AdoptingAServerStateWithoutAnEntryDropsTheLocalSection) {
    SetStateKey(u"BidiFlag", u"1");
    // The server's section exists and has BidiFunc but no BidiFlag; the missing BidiFlag is what
    // makes it a state without an entry.
    ASSERT_TRUE(WriteRootFile(u"C:\\copy\\QXSTATE.ini", "[Server P]\r\nBidiFunc=3\r\n"));
    // The zeroed structure supplies the end of the name, since the copy below moves only the
    // characters and no terminator.
    RemoteConfigState remote{};
    std::u16string server = u"Server P";
    std::copy(server.begin(), server.end(), remote.serverPrinterNameCopy);
    // Dropping the local section is reported as success, and no preset refresh is marked for it.
    EXPECT_TRUE(StoAdoptServerState(u"C:\\copy\\QXSTATE.ini", &remote, ctx));
    EXPECT_EQ(StateKey(u"BidiFlag"), u"<none>");
    EXPECT_FALSE(ReadValue(u"PresetRefresh").has_value());
}

TEST_F(QueryStateTest, AdoptingAServerStateKeepsItLocallyAndMarksAPresetRefresh) {
    ASSERT_TRUE(WriteRootFile(u"C:\\copy\\QXSTATE.ini", "[Server P]\r\nBidiFlag=1\r\nBidiFunc=5\r\n"));
    RemoteConfigState remote{};
    std::u16string server = u"Server P";
    std::copy(server.begin(), server.end(), remote.serverPrinterNameCopy);
    EXPECT_TRUE(StoAdoptServerState(u"C:\\copy\\QXSTATE.ini", &remote, ctx));
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), u"Office A") << "the context keeps its own name";
    EXPECT_EQ(CfgGetBidiFunc(ctx), 5);
    // The copied file names its section Server P, while these checks read Office A, so the state
    // has been carried over to the local printer's section.
    EXPECT_EQ(StateKey(u"BidiFlag"), u"1");
    EXPECT_EQ(StateKey(u"BidiFunc"), u"5");
    // The copied section has no BidiExFlag, so this entry is written by the adoption itself.
    EXPECT_EQ(StateKey(u"BidiExFlag"), u"1");
    auto refresh = ReadValue(u"PresetRefresh");
    ASSERT_TRUE(refresh.has_value());
    // The mark is a four-byte little-endian 1 in printer data, and the text "1" is kept beside it
    // for IniKey to find.
    EXPECT_EQ(refresh->bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(IniKey(u"PresetRefresh"), std::optional<std::u16string>(u"1"));
}

TEST_F(QueryStateTest, TheKeptStateHoldsOptionsAndFlagsButNoSecret) {
    // The duplex option stands for what the export must keep; the user-code switch and the two
    // codes below stand for what it must leave out.
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    Set(Item::zdmLogCodeUse, 1);
    CfgSetItemString(ctx, Item(Item::zdmLogCode), u"4711");
    CfgSetItemString(ctx, Item(Item::zdmDllLogCode), u"8642");
    CfgWriteBidiFunc(ctx, 0x47);
    ASSERT_TRUE(StoSaveDeviceQueryResult(ctx));
    EXPECT_EQ(StateKey(u"BidiFlag"), u"1");
    EXPECT_EQ(StateKey(u"BidiFunc"), u"71");
    EXPECT_EQ(StateKey(u"BidiExFlag"), u"1");
    EXPECT_EQ(StateKey(u"zdmSourceOptionTypeDuplex"), u"1");
    // The user codes never reach the folder every user reads.
    HANDLE file = CreateFileW(kStateIni, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char text[65536] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    // The file is searched as one block of text, so a code would be found under whatever key or
    // section it had been written. Building the string with the byte count keeps a zero byte from
    // cutting the search short.
    const std::string all(text, got);
    EXPECT_EQ(all.find("4711"), std::string::npos);
    EXPECT_EQ(all.find("8642"), std::string::npos);
    EXPECT_EQ(all.find("zdmLogCodeUse"), std::string::npos);
}

TEST_F(QueryStateTest, AnImportTakesOnlyStateSettingsFromTheSharedFile) {
    // A section as an export writes it (its header names this driver and language), with
    // keys planted beside the options.
    const std::string header = "VstVersion=322\r\nVstMachine=141\r\nVstLanguage=" +
                               std::to_string(Value(Item::zdmLanguageID)) + "\r\n";
    ASSERT_TRUE(WriteRootFile(kStateIni, "[Office A]\r\n" + header +
                                         "BidiFlag=1\r\nBidiFunc=9\r\nzdmSourceOptionTypeDuplex=1\r\n"
                                         "zdmLogCodeUse=1\r\nzdmDllLogCode=1234\r\ndmCopies=99\r\n"
                                         "zdmPrnFuncAuthenticationMode=1\r\n"));
    // Set to a value other than the planted 99, so an import that took dmCopies would show.
    Set(Item::dmCopies, 1);
    // The section names only some of the state settings: the others count as not read,
    // so the import answers 0, with its header accepted.
    StoLoadPrinterStateIni(ctx);
    // The return value cannot tell a refused header from a partly filled section, so the last
    // error is checked instead.
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::zdmSourceOptionTypeDuplex), 1u);
    EXPECT_EQ(CfgGetBidiFunc(ctx), 9);
    EXPECT_EQ(Value(Item::zdmLogCodeUse), 0u);
    EXPECT_EQ(Value(Item::dmCopies), 1u);
    EXPECT_EQ(Value(Item::zdmPrnFuncAuthenticationMode), 0u);
    WCHAR code[32] = {};
    CfgGetItemString(ctx, Item(Item::zdmDllLogCode), code);
    EXPECT_EQ(std::u16string(code), u"");
}

// The state INI is imported as it holds its values, also an option this model does not
// allow (its large-capacity tray ranges over 0 only): the model's own check puts that one
// right when the settings are validated, and leaves the option it allows as taken.
class StateValidityTest : public ModelContextTest {};

TEST_F(StateValidityTest, TheStateIniIsTakenAsItHoldsAndTheModelsCheckPutsARefusedOptionRight) {
    SettingsContext* ctx = ContextFor("*OpenUI *QXD_OptionLCT1: Numeric\n*NumericValue: \"0 0 0 0\"\n*CloseUI\n");
    ASSERT_NE(ctx, nullptr);
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(StoGetStateIniPath(ctx, path, MAX_PATH));
    // The folder is the INI path up to its last backslash. It is created here because the profile
    // functions create a file but not its folder; a folder that already exists does no harm, so
    // the result is not checked.
    const std::u16string folder = std::u16string(path).substr(0, std::u16string(path).rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
    // The export lays down a complete section with its header, and the loop then changes only two
    // option keys in it.
    ASSERT_TRUE(StoSaveDeviceQueryResult(ctx));
    const std::u16string section = CfgGetPrinterName(ctx);
    struct Case {
        const char16_t* lct, *duplex;
        // The values expected straight after the import, before the model's check has run.
        ULONG_PTR lct1, duplex1;
    } cases[] = {{u"1", u"1", 1, 1}, {u"0", u"0", 0, 0}, {u"1", u"0", 1, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"zdmSourceOptionTypeLCT1", c.lct, path));
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"zdmSourceOptionTypeDuplex", c.duplex, path));
        // Each pass imports again, so the values corrected in the pass before are replaced by what
        // the INI now holds.
        StoLoadPrinterStateIni(ctx);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmSourceOptionTypeLCT1), c.lct1) << U8(c.lct);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmSourceOptionTypeDuplex), c.duplex1) << U8(c.duplex);
        for (WORD id : {Item::zdmSourceOptionTypeLCT1, Item::zdmSourceOptionTypeDuplex})
            CfgValidateItemValue(id, static_cast<LONG>(CfgGetItemValue(ctx, id)), ctx);
        // In the first case the tray option goes from 1 to 0 while duplex stays 1. In the third,
        // duplex stays 0, which shows that the check does not simply switch an allowed option on.
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmSourceOptionTypeLCT1), 0u);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmSourceOptionTypeDuplex), c.duplex1);
    }
}

}  // namespace
