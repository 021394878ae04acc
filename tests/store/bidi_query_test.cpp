// The bidirectional option query against the component stand-in (qxbidi64): the code
// maps and the tray priority, the trays, options, memory and texts a machine reports,
// the model check, failures that restore section 2 and report an error code, and what
// the query leaves in printer data.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qsvl/api_session.h"
#include "settings/devmode_header.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "store/bidi_query.h"
#include "store/item_store.h"
#include "store/query_state.h"
#include "store/store_model.h"
#include "settings_fixture.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

// The tests and the component talk through this one key under HKEY_LOCAL_MACHINE. A test writes
// answers and faults here (Query1, Item2, StartStatus) before the call under test, and reads back
// what was logged in Calls and Outstanding.
constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXBIDI64";
constexpr DWORD kPrinterBidi = 0x800;
constexpr char16_t kPrinter[] = u"Office B";

// Lays out each DWORD as four bytes, lowest byte first, whatever the host's byte order. For
// example 262144 (0x00040000) becomes 00 00 04 00, and three values give an answer of 12 bytes.
std::vector<BYTE> Words(std::initializer_list<DWORD> values) {
    std::vector<BYTE> bytes;
    for (DWORD v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    return bytes;
}

// Fixture with one bidirectional printer, its settings context and a component scripted through
// the registry. The Script helpers must run before the query they are meant for; Value, Text,
// HasPrinterValue, Calls and Outstanding then look at the result from different sides: the
// context, printer data and the component's log.
class BidiQueryTest : public SettingsTest {
protected:
    // The steps build on each other: the printer must exist before a context can be made for it,
    // and the INI and the component are in place before any test body queries. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        SettingsTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        printer = AddPrinter(kPrinter, u"", u"QSVLTEST.PPD", kPrinterBidi);
        // Maps the driver to the model QSVL T1, the same name that ModelName is given at the end
        // of SetUp, so the model check passes unless a test changes one of the two.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini",
                                  "[Models]\r\nQSVL Test Driver=QSVL T1\r\n"));
        // The component is provided in two ways: the built library is registered under the DLL's
        // name, and a file of that name is put in the driver directory. That file holds just a
        // short text, so the code that runs comes from the registered library.
        ASSERT_TRUE(PlatRegisterModule(u"qxbidi64.dll", BuiltLibrary("qxbidi64")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"qxbidi64.dll", "stand-in"));
        ctx = TablesContext(printer, 0, 4);
        ASSERT_NE(ctx, nullptr);
        ScriptStandInText(kScriptKey, u"ModelName", u"QSVL T1");
    }
    // GoogleTest runs this after a failed test or SetUp as well, so printer data is writable again
    // before the base class cleans up.
    void TearDown() override {
        PlatSetPrinterDataReadOnly(false);
        SettingsTest::TearDown();
    }
    // Stores one scripted answer as REG_BINARY and creates the key if needed. An empty vector
    // still writes a value, of length zero, which is how a test scripts an answer without entries.
    void ScriptBytes(const std::u16string& name, const std::vector<BYTE>& bytes) {
        HKEY k = nullptr;
        // A fatal assertion in a helper leaves the helper alone, not the calling test; the test is
        // marked failed but goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(k);
    }
    void ScriptDword(const std::u16string& name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    // The machine's trays with paper 23 (the first map's Letter), medium 1 and the attribute words.
    void ScriptTrays(std::initializer_list<DWORD> trays, std::initializer_list<DWORD> attributes) {
        // The four answers are parallel arrays: entry i of the paper, media and attribute answers
        // belongs to tray code i. Trays {1, 3, 101} give three paper entries of 23 and three media
        // entries of 1; the attribute list is written as passed, so the caller must keep its
        // length in step.
        ScriptBytes(u"Query1", Words(trays));
        std::vector<DWORD> paper(trays.size(), 23), media(trays.size(), 1);
        std::vector<BYTE> p, m;
        for (DWORD v : paper) p.insert(p.end(), {static_cast<BYTE>(v), 0, 0, 0});
        for (DWORD v : media) m.insert(m.end(), {static_cast<BYTE>(v), 0, 0, 0});
        ScriptBytes(u"Query20", p);
        ScriptBytes(u"Query21", m);
        ScriptBytes(u"Query23", Words(attributes));
    }
    // The stand-in's log of calls (any length).
    std::u16string Calls() {
        HKEY k = nullptr;
        // A missing key or value gives an empty text, the same as an emptied log.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
        DWORD type = 0, size = 0;
        std::u16string text;
        if (RegQueryValueExW(k, u"Calls", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            // The size comes in bytes, so half of it plus one zeroed element always leaves a
            // terminator, even if the stored text has none. Ten bytes give a buffer of six
            // characters.
            std::vector<char16_t> buffer(size / 2 + 1, 0);
            RegQueryValueExW(k, u"Calls", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
            text = buffer.data();
        }
        RegCloseKey(k);
        return text;
    }
    DWORD Outstanding() {
        HKEY k = nullptr;
        // 99 means that the count could not be read. It differs from the 0 the tests expect, so a
        // missing key or value fails the check instead of passing as "nothing open".
        DWORD value = 99, size = sizeof value, type = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return 99;
        RegQueryValueExW(k, u"Outstanding", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(k);
        return value;
    }
    std::u16string Text(WORD id) {
        WCHAR text[300] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), text);
        return text;
    }
    // Tells whether a value exists, not what it holds. ERROR_MORE_DATA also counts as present,
    // because it means the value is there but longer than the eight-byte probe.
    bool HasPrinterValue(const char16_t* name) {
        DWORD type = 0, needed = 0;
        BYTE probe[8];
        const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, probe, sizeof probe, &needed);
        return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
    }
    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

// Plain TEST without the fixture: these mapping functions take just codes, so no printer, context
// or component is needed.
TEST(BidiMaps, ErrorMapTrayPriorityAndPaperMaps) {
    // Component error on the left, reported code on the right. 14 and 56 share 201, 10 has its own
    // 202, and 102 gives 0, meaning no error to report; 9999 shows that an unknown error falls
    // back to 200.
    const struct {
        DWORD error, code;
    } errors[] = {{2, 200}, {14, 201}, {10, 202}, {56, 201}, {102, 0}, {18, 200}, {9999, 200}};
    for (const auto& e : errors) EXPECT_EQ(StoMapBidiError(e.error), e.code) << e.error;

    // The pick follows the function's own priority and not the order of the input: {101, 1} gives
    // 1 although 101 comes first, and {101, 0} gives 101. An empty list gives 0.
    const struct {
        std::vector<DWORD> codes;
        WORD picked;
    } trays[] = {{{1, 3, 101}, 3}, {{101, 1}, 1}, {{101, 0}, 101}, {{0, 200, 13}, 0}, {{}, 0}, {{2, 12, 4}, 4}};
    for (const auto& t : trays)
        EXPECT_EQ(StoPickPreferredTray(t.codes.data(), static_cast<DWORD>(t.codes.size())), t.picked);

    // Device papers 23 and 22 both map to paper 1, but 22 is found through the second map and sets
    // the secondary flag. The remaining rows have no usable paper and must give 0 for both
    // results, including 60000, far above the other codes.
    const struct {
        DWORD device, paper, secondary;
    } papers[] = {{23, 1, 0}, {22, 1, 1}, {0, 0, 0}, {1, 0, 0}, {449, 0, 0}, {60000, 0, 0}};
    for (const auto& p : papers) {
        // Starts at 7, a value no row expects, so the check also proves that the function writes
        // the flag when the paper is unmapped.
        DWORD secondary = 7;
        EXPECT_EQ(StoMapBidiPaperSize(p.device, &secondary), p.paper) << p.device;
        EXPECT_EQ(secondary, p.secondary) << p.device;
    }
    EXPECT_EQ(StoMapBidiMediaType(1), 1u);
    EXPECT_EQ(StoMapBidiMediaType(0), 0u) << "the 2048 marker row gives no medium";
    EXPECT_EQ(StoMapTrayInstalled(3), static_cast<DWORD>(Item::zdmTrayField0));
    EXPECT_EQ(StoMapTrayValue(101), 286u);
    EXPECT_EQ(StoMapTrayLock(999), 0u);
}

TEST_F(BidiQueryTest, AQueryTakesTraysOptionsMemoryAndTextsAndRemembersIt) {
    // Tray 1 has no attributes, tray 3 is a cover tray and locked, tray 101 is a cover tray. Two
    // cover candidates make the priority list decide, and the single lock shows that attributes
    // land on the right tray.
    ScriptTrays({1, 3, 101}, {0, kTrayAttrCover | kTrayAttrLocked, kTrayAttrCover});
    // The option list ends with 9999, and the query is still expected to succeed.
    ScriptBytes(u"Query2", Words({1, 17, 9999}));
    ScriptBytes(u"Query11", Words({262144}));
    ScriptBytes(u"Query8", {'V', '2', '.', '1', 0});
    ScriptBytes(u"Item258", Words({2}));
    ScriptBytes(u"Item2", {'E', 'M', 'U', 0});
    ScriptBytes(u"Item259", {'O', 'T', 'H', 0});
    CfgSetItemValue(ctx, Item::zdmTrayField0 + 1, 1);  // a tray the machine no longer reports

    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryFromUi));

    EXPECT_EQ(Value(StoMapTrayInstalled(1)), 1u);
    EXPECT_EQ(Value(StoMapTrayInstalled(3)), 1u);
    EXPECT_EQ(Value(StoMapTrayInstalled(101)), 1u);
    EXPECT_EQ(Value(Item::zdmTrayField0 + 1), 0u) << "options not reported are cleared";
    EXPECT_EQ(Value(StoMapTrayLock(3)), 1u);
    EXPECT_EQ(Value(StoMapTrayLock(1)), 0u);
    EXPECT_EQ(Value(Item::zdmCoverDefTray), StoMapTrayValue(3)) << "tray 3 stands before 101 in the priority list";
    // Bit 0x01 of the function flags is set when a reported tray has the cover attribute; the next
    // test shows it clear without one.
    EXPECT_EQ(CfgGetBidiFunc(ctx) & 0x01, 0x01);
    EXPECT_EQ(Value(Item::zdmSourceOptionTypeDuplex), 1u);
    // The answer of 262144 is stored divided by 1024: 262144 / 1024 = 256.
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 256u);
    EXPECT_EQ(Value(Item::zdmMemoryType), 0u);
    EXPECT_EQ(Text(Item::zdmSystemVersion), u"V2.1");
    EXPECT_EQ(Text(Item::zdmEmulationVersion), u"EMU");
    EXPECT_EQ(Text(Item::zdmOther), u"OTH");
    EXPECT_EQ(Value(Item::zdmBiDirect), 1u);

    BYTE flag[4] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"), &type, flag, 4, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(flag[0], 1);
    BYTE func = 0;
    // The buffer is a single byte, so success instead of ERROR_MORE_DATA also shows that the
    // stored value is no longer than that.
    ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"BidiFunc"), &type, &func, 1, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(func, CfgGetBidiFunc(ctx));
    EXPECT_TRUE(HasPrinterValue(u"RAM")) << "the options reach printer data";

    // The log is searched for fragments, so other calls and their order do not matter to this
    // test.
    const std::u16string calls = Calls();
    EXPECT_NE(calls.find(u"open Office B"), std::u16string::npos);
    EXPECT_NE(calls.find(u"start 0x2011C"), std::u16string::npos);
    EXPECT_NE(calls.find(u"category 15"), std::u16string::npos);
    EXPECT_EQ(Outstanding(), 0u) << "every handle is closed again";
}

TEST_F(BidiQueryTest, WithoutACoverTrayTheDefaultIsTray3AndTheFlagStaysClear) {
    // Both attribute words are 0, so neither tray is marked for covers.
    ScriptTrays({1, 3}, {0, 0});
    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    EXPECT_EQ(Value(Item::zdmCoverDefTray), StoMapTrayValue(3));
    EXPECT_EQ(CfgGetBidiFunc(ctx) & 0x01, 0);
}

TEST_F(BidiQueryTest, PaperOnlyInTheSecondMapTurnsTheTrayAndUnmappedPaperIsNone) {
    ScriptBytes(u"Query1", Words({3, 4}));
    // Tray 3 gets device paper 22, which is in the second map and so turns the tray; tray 4 gets
    // device paper 1, which has no usable paper. Each result must stay with its own tray.
    ScriptBytes(u"Query20", Words({22, 1}));
    ScriptBytes(u"Query21", Words({1, 1}));
    ScriptBytes(u"Query23", Words({0, 0}));
    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    EXPECT_EQ(Value(StoMapTrayOrient(3)), 1u);
    EXPECT_EQ(Value(StoMapTrayPaper(4)), 0u) << "device paper 1 maps to the 2049 marker";
    EXPECT_EQ(Value(StoMapTrayOrient(4)), 0u);
}

TEST_F(BidiQueryTest, ArraysOfDifferentLengthsAreReadOnlyAsFarAsEachReaches) {
    // Three tray codes but one entry in each of the other answers. Tray 5 at index 2 has no paper,
    // medium or attribute entry: it is still installed, and its lock stays 0 instead of being read
    // from beyond the answer.
    ScriptBytes(u"Query1", Words({3, 4, 5}));
    ScriptBytes(u"Query20", Words({22}));
    ScriptBytes(u"Query21", Words({1}));
    ScriptBytes(u"Query23", Words({kTrayAttrLocked}));
    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    EXPECT_EQ(Value(StoMapTrayInstalled(5)), 1u);
    EXPECT_EQ(Value(StoMapTrayLock(3)), 1u);
    EXPECT_EQ(Value(StoMapTrayLock(5)), 0u);
}

TEST_F(BidiQueryTest, NoPaperAnswerKeepsTheTraysClearedAndStillSucceeds) {
    ScriptBytes(u"Query1", Words({3, 4}));
    ScriptBytes(u"Query21", Words({1, 1}));
    ScriptBytes(u"Query23", Words({0, 0}));
    // Tray 3 is marked as installed beforehand, so the 0 after the query shows that the trays were
    // really cleared and not just left unset.
    CfgSetItemValue(ctx, StoMapTrayInstalled(3), 1);
    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    EXPECT_EQ(Value(StoMapTrayInstalled(3)), 0u);
    EXPECT_EQ(Value(StoMapTrayInstalled(4)), 0u);
}

TEST_F(BidiQueryTest, AnswersThatEndAStepLeaveWhatTheStepWouldSet) {
    struct Case {
        const char* name;
        bool trayCodes;     // the machine answers its tray codes
        bool versionFails;  // the filling query of the system version answers -1
    };
    const Case cases[] = {{"no tray codes while details are wanted", false, false},
                          {"a failed version answer", true, true}};
    // Tray 101 is chosen because tray 3 is the default without a cover tray. If the tray step went
    // on with an empty list and fell back to tray 3, the cover item would change and the first
    // case would fail.
    const DWORD keptCover = StoMapTrayValue(101);
    ASSERT_NE(keptCover, StoMapTrayValue(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted again in each round, because the first case replaces the tray codes with an
        // empty answer.
        ScriptTrays({3, 101}, {0, kTrayAttrCover});
        if (!c.trayCodes) ScriptBytes(u"Query1", {});
        ScriptBytes(u"Query8", {'V', '9', 0});
        // Written in both cases, 0 included, so that no failure carries over from one round to the
        // next.
        ScriptDword(u"QueryFail8", c.versionFails ? 1 : 0);
        CfgSetItemValue(ctx, Item::zdmCoverDefTray, keptCover);
        CfgWriteBidiFunc(ctx, 0x47);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmSystemVersion), u"old");

        ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));

        if (!c.trayCodes) {
            // Without a tray list the tray step sets nothing: no roles, no function flags.
            EXPECT_EQ(Value(Item::zdmCoverDefTray), keptCover);
            EXPECT_EQ(CfgGetBidiFunc(ctx), 0x47);
            EXPECT_EQ(Value(StoMapTrayInstalled(3)), 0u);
        } else {
            EXPECT_EQ(Value(Item::zdmCoverDefTray), StoMapTrayValue(101));
            EXPECT_EQ(Value(StoMapTrayInstalled(3)), 1u);
        }
        // The first case reads V9, so the steps after the tray step still run. A failed version
        // answer leaves an empty text, not the "old" set before the query.
        EXPECT_EQ(Text(Item::zdmSystemVersion), c.versionFails ? u"" : u"V9");
    }
}

// The custom-media step over a session of the test's own on the stand-in.
TEST_F(BidiQueryTest, CustomMediaTakesTheReportedCountNamesAndCharacterSets) {
    // This test drives the component itself: load, initialise the table, open through entry 1,
    // start through entry 3, and at the end close through entry 2. StoQueryCustomMedia needs a
    // session that is already open and started.
    HMODULE library = LoadLibraryW(u"qxbidi64.dll");
    ASSERT_NE(library, nullptr);
    auto init = reinterpret_cast<BidiInitProc>(reinterpret_cast<void (*)()>(GetProcAddress(library, kBidiInitEntry)));
    ASSERT_NE(init, nullptr);
    BidiSession s;
    ASSERT_TRUE(init(s.table));
    BOOL ready = FALSE;
    ASSERT_TRUE(reinterpret_cast<BidiOpenProc>(s.table[1])(kPrinter, &s.handle, &ready));
    DWORD word = 0;
    ASSERT_TRUE(reinterpret_cast<BidiStartProc>(s.table[3])(s.handle, &s.query, kBidiStartFlags, &word));

    // A device medium that maps to a media value other than plain paper.
    DWORD deviceMedium = 0, medium = 0;
    // Looks for the first device code whose medium is above 1 and is a value the media item
    // accepts. Medium 1 is what an unmapped code becomes, so using it here would hide whether the
    // mapping took place.
    for (DWORD code = 1; code < 1000 && deviceMedium == 0; ++code) {
        const DWORD m = StoMapBidiMediaType(code);
        if (m > 1 && CfgIsMappedValue(ctx, CfgFindItem(ctx, Item::zdmMediaType), m)) deviceMedium = code, medium = m;
    }
    ASSERT_NE(deviceMedium, 0u);
    const CustomMediaRow* table = CfgGetCustomMediaTable();
    ScriptBytes(u"Query80", Words({0}));
    // The second code, 9999, has no mapping and must come out as medium 1.
    ScriptBytes(u"Query81", Words({deviceMedium, 9999}));
    // The names come as one block of zero-terminated strings, one after the other: Card belongs to
    // entry 0 and Gloss to entry 1.
    ScriptBytes(u"Query82", {'C', 'a', 'r', 'd', 0, 'G', 'l', 'o', 's', 's', 0});
    ScriptBytes(u"Query83", Words({128, 0}));
    struct Case {
        const char* name;
        LONG count;  // what the filling query of code 80 answers (-1: it fails)
        ULONG_PTR dataNum;
    };
    // Fixes the maximum at 16, a number that differs from the scripted counts 2, 0 and 20. A
    // failed count must give this maximum as the data count, while a reported 20 is stored as 20.
    CfgSetItemValue(ctx, Item::wdmCustomMediaMaxNum, 16);
    const ULONG_PTR reset = Value(Item::wdmCustomMediaMaxNum);
    ASSERT_EQ(reset, 16u);
    const Case cases[] = {{"two entries", 2, 2}, {"none", 0, 0}, {"more than the table holds", 20, 20},
                          {"a failed count", -1, reset}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDword(u"QueryFail80", c.count < 0 ? 1 : 0);
        // The count is scripted apart from the lists: with a count of 20 the answers for codes,
        // names and character sets still hold two entries.
        ScriptDword(u"QueryCount80", c.count < 0 ? 0 : static_cast<DWORD>(c.count));
        // 7 is a leftover value that each case must replace, either with the mapped medium or, for
        // no entries and for a failed count, with 1.
        CfgSetItemValue(ctx, table[0].quotaItemId, 7);
        EXPECT_TRUE(StoQueryCustomMedia(&s, ctx));
        EXPECT_EQ(Value(Item::wdmCustomMediaDataNum), c.dataNum);
        if (c.count <= 0) {
            EXPECT_EQ(Value(table[0].quotaItemId), 1u) << "the entries are reset";
            continue;
        }
        EXPECT_EQ(Value(table[0].quotaItemId), medium);
        EXPECT_EQ(Text(table[0].nameItemId), u"Card");
        EXPECT_EQ(Value(table[0].nameCharSetItemId), 128u);
        EXPECT_EQ(Value(table[1].quotaItemId), 1u) << "an unmapped medium counts as plain paper";
        EXPECT_EQ(Text(table[1].nameItemId), u"Gloss");
        // Entry 2 has no name in the answer, so it stays empty even when the count says 20.
        EXPECT_EQ(Text(table[2].nameItemId), u"");
    }
    // The handle is closed before the library is freed, since the table's pointers lead into that
    // library. The count of open handles is kept in the registry and can still be read afterwards.
    reinterpret_cast<BidiCloseProc>(s.table[2])(s.handle);
    FreeLibrary(library);
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(BidiQueryTest, LongOrUnterminatedTextsStayInsideTheirFields) {
    // Forty characters without a terminator: the reader must end the text itself.
    ScriptBytes(u"Query8", std::vector<BYTE>(40, 'x'));
    ScriptBytes(u"Item2", std::vector<BYTE>(64, 'e'));
    ScriptBytes(u"Item259", std::vector<BYTE>(100, 'o'));
    ASSERT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    const std::u16string version = Text(Item::zdmSystemVersion);
    EXPECT_FALSE(version.empty());
    // Strictly less than the field size leaves room for the terminator.
    EXPECT_LT(version.size(), ItemSize(CfgFindItem(ctx, Item::zdmSystemVersion)->typeWord));
    // Nothing but x may appear, so no bytes from outside the answer got into the text.
    EXPECT_EQ(version, std::u16string(version.size(), u'x'));
    EXPECT_LT(Text(Item::zdmEmulationVersion).size(), ItemSize(CfgFindItem(ctx, Item::zdmEmulationVersion)->typeWord));
    EXPECT_LT(Text(Item::zdmOther).size(), ItemSize(CfgFindItem(ctx, Item::zdmOther)->typeWord));
}

TEST_F(BidiQueryTest, AnAbsurdAnswerSizeFailsTheQueryAndRestoresSection2) {
    ScriptTrays({3}, {0});
    ScriptBytes(u"Query2", Words({1}));
    // Makes the component announce 4294967280 bytes for the option list while the value holds
    // four. The tray answers before it are valid, so the failure comes after the context has
    // already been changed.
    ScriptDword(u"QuerySize2", 0xFFFFFFF0);
    // Tray 5 is not among the reported trays. Its 1 can survive only if the old state is put back
    // after the clearing.
    CfgSetItemValue(ctx, StoMapTrayInstalled(5), 1);
    CfgSetItemValue(ctx, Item::zdmPrinterMemory, 77);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmSystemVersion), u"old");
    const std::vector<BYTE> before(CfgGetSection2(ctx), CfgGetSection2(ctx) + CfgGetSection2Size());

    EXPECT_FALSE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));

    EXPECT_EQ(Value(StoMapTrayInstalled(5)), 1u) << "the trays were cleared and then restored";
    EXPECT_EQ(Value(StoMapTrayInstalled(3)), 0u);
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 77u);
    EXPECT_EQ(Text(Item::zdmSystemVersion), u"") << "a failed query empties the version texts";
    EXPECT_EQ(Value(Item::zdmBiDirect), 0u);
    // A failed query leaves no record in printer data.
    EXPECT_FALSE(HasPrinterValue(u"BidiFlag"));
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(BidiQueryTest, TheModelCheckDecidesWhichMachinesAreQueried) {
    struct Case {
        const char* name;
        const char* modelsSection;  // the driver's section of the model data INI
        const char16_t* checkOn;    // "bIsBIDISupportForQSVLModel"
        const char16_t* machine;
        bool queried;
    };
    // A list longer than any the reference INIs hold: its last machine is still found.
    std::string longList;
    // The cases below keep a pointer into this string, so it must be complete before they are
    // built and must not change while they are used.
    for (int n = 1; n <= 300; ++n) longList += "Models" + std::to_string(n) + "=QSVL L" + std::to_string(n) + "\r\n";
    // With the check on, a listed machine is queried, and without a list only the driver's own
    // model QSVL T1 is. With the check off, a driver that has a list is not queried, even for the
    // listed QSVL A, while a driver without one queries anything.
    const Case cases[] = {
        {"listed machine", "Models1=QSVL A\r\nModels2=QSVL T2\r\n", u"1", u"QSVL T2", true},
        {"listed last of 300", longList.c_str(), u"1", u"QSVL L300", true},
        {"unlisted machine", "Models1=QSVL A\r\nModels2=QSVL B\r\n", u"1", u"QSVL C", false},
        {"check off with a list", "Models1=QSVL A\r\nModels2=QSVL B\r\n", u"0", u"QSVL A", false},
        {"check off, no list", "", u"0", u"Anything", true},
        {"check on, no list, own model", "", u"1", u"QSVL T1", true},
        {"check on, no list, other model", "", u"1", u"QSVL T9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini",
                                  std::string("[Models]\r\nQSVL Test Driver=QSVL T1\r\n[QSVL Test Driver]\r\n") +
                                      c.modelsSection));
        WritePrivateProfileStringW(StoGetLangSection(ctx), u"bIsBIDISupportForQSVLModel", c.checkOn,
                                   CfgGetIniPath(ctx));
        ScriptStandInText(kScriptKey, u"ModelName", c.machine);
        // Emptied in each round, so that a "start" found afterwards belongs to this case.
        ScriptStandInText(kScriptKey, u"Calls", u"");
        EXPECT_EQ(StoRunBidiQuery(0, ctx) != FALSE, c.queried);
        EXPECT_EQ(Calls().find(u"start") != std::u16string::npos, c.queried);
        EXPECT_EQ(Outstanding(), 0u);
    }
}

TEST_F(BidiQueryTest, FailuresOfTheComponentAreReportedToAnOutsideProgramSession) {
    ApiSession session{};
    // The context now points to a local variable. The pointer is set back to null at the end of
    // the test, because the context is still in use by the fixture after the session is gone.
    ctx->work->apiSession = &session;
    struct Case {
        const char16_t* script;
        DWORD error;
        LONG reported;
    };
    // One failure for each stage: opening, reading the model and starting. The expected numbers
    // are those of StoMapBidiError: 14 gives 201, 10 gives 202, and 5 has no code of its own and
    // gives 200.
    const Case cases[] = {{u"OpenStatus", 14, 201}, {u"ModelStatus", 10, 202}, {u"StartStatus", 5, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.script));
        // -1 is none of the reported codes, so it shows whether the query wrote an error at all.
        session.lastError = -1;
        ScriptDword(c.script, c.error);
        EXPECT_FALSE(StoRunBidiQuery(0, ctx));
        EXPECT_EQ(session.lastError, c.reported);
        EXPECT_EQ(Outstanding(), 0u);
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        // The fault is removed again, otherwise a failure in opening would also stop the later
        // cases before they reach their own stage.
        RegDeleteValueW(k, c.script);
        RegCloseKey(k);
    }
    // A query started already counts as started.
    ScriptDword(u"StartStatus", ERROR_SEM_IS_SET);
    // ERROR_SEM_IS_SET is 102, the one error in the map test that gives code 0. The query must go
    // on, and the session's error must keep its -1.
    session.lastError = -1;
    EXPECT_TRUE(StoRunBidiQuery(0, ctx));
    EXPECT_EQ(session.lastError, -1);
    ctx->work->apiSession = nullptr;
}

TEST_F(BidiQueryTest, NoComponentOrNoBidiOnThePrinterMeansNoQuery) {
    // The printer without bidirectional communication.
    HANDLE plain = AddPrinter(u"Office Plain");
    SettingsContext* other = TablesContext(plain, 0, 4);
    // Set to 1 first, so the 0 afterwards shows that the refused query clears the item itself.
    CfgSetItemValue(other, Item::zdmBiDirect, 1);
    EXPECT_FALSE(StoQueryBidiOptions(other, nullptr, kBidiQueryAuto));
    EXPECT_EQ(CfgGetItemValue(other, Item::zdmBiDirect), 0u);

    // The component's initialisation answers 0 but fills its table: the table is used.
    ScriptDword(u"InitAnswerZero", 1);
    EXPECT_TRUE(StoProbeBidiComponent(ctx, 0));
    EXPECT_TRUE(StoRunBidiQuery(0, ctx));
    // Taken back before the next fault is scripted, so that each initialisation fault is tested
    // alone.
    ScriptDword(u"InitAnswerZero", 0);

    // The component's initialisation refuses and leaves its table empty.
    ScriptDword(u"InitStatus", 5);
    EXPECT_FALSE(StoProbeBidiComponent(ctx, 0));
    EXPECT_FALSE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));

    // Turned off in the settings INI: nothing is asked, the answer is success.
    WritePrivateProfileStringW(StoGetLangSection(ctx), u"bIsBIDISupportForQSVL", u"0", CfgGetIniPath(ctx));
    // The successful run above has written to the log; without emptying it the check for no calls
    // would fail.
    ScriptStandInText(kScriptKey, u"Calls", u"");
    // InitStatus still makes the component refuse, so success here can only come from the setting
    // being looked at before the component is needed.
    EXPECT_TRUE(StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto));
    EXPECT_EQ(Value(Item::zdmBiDirect), 0u);
    EXPECT_EQ(Calls(), u"");
}

TEST_F(BidiQueryTest, EnsureTakesARecordedQueryAndQueriesOnlyWhenAllowed) {
    // The answers are ready from the start, so the first refusal is due to the FALSE argument and
    // not to a failing component.
    ScriptTrays({3}, {0});
    // Nothing on record and no query allowed.
    EXPECT_FALSE(StoEnsureBidiOptions(ctx, FALSE));
    EXPECT_EQ(Calls(), u"");
    // Allowed: the query runs and is recorded in printer data.
    EXPECT_TRUE(StoEnsureBidiOptions(ctx, TRUE));
    EXPECT_TRUE(StoIsBidiFlagSet(printer, ctx));
    // On record now: no second query.
    ScriptStandInText(kScriptKey, u"Calls", u"");
    // Cleared by hand while the record in printer data stays. Ensure must set it back to 1 from
    // that record, with the log still empty.
    CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    EXPECT_TRUE(StoEnsureBidiOptions(ctx, TRUE));
    EXPECT_EQ(Calls(), u"");
    EXPECT_EQ(Value(Item::zdmBiDirect), 1u);
}

}  // namespace
