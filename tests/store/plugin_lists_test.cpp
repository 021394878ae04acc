// Plug-in lists from the registry and the driver directory's plug-in INI, and the three
// plug-in queries of the device-mode merge.
#include "store/plugin_lists.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_paths.h"

namespace {

// Load repeats this folder as its narrow default argument, so the two have to be changed together.
constexpr char16_t kDriverDir[] = u"C:\\drv";

// A plug-in as AddRegistryPlugin writes it. An empty name or install path means that the value is
// not written at all, while both numbers are written even when they are 0.
struct RegPlugin {
    std::u16string id;
    std::u16string name;
    std::u16string installPath;
    DWORD forceRaw = 0;
    DWORD perPrinter = 0;
};

// An install path as the source gives it, and the path the record must carry (null: absent).
struct PathCase {
    const char16_t* value;
    const char* path;
};

// The fixture owns one list at a time. Load frees the previous list before it takes the next, and
// TearDown frees the last, so a reference from Record is dead after the next Load.
class PluginListTest : public StoreContextTest {
protected:
    void SetUp() override {
        StoreContextTest::SetUp();
        // The folder may be left from an earlier test, so finding it there already is accepted.
        ASSERT_TRUE(CreateDirectoryW(kDriverDir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override {
        StoFreePluginList(list);
        StoreContextTest::TearDown();
    }

    // The size is in bytes and counts the terminator: a text of 5 characters is stored as 12
    // bytes. A failed assertion leaves only this helper, and the calling test goes on.
    static void SetText(HKEY key, const char16_t* name, const std::u16string& text) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
    }
    static void AddRegistryPlugin(const std::u16string& category, const RegPlugin& p) {
        HKEY key = nullptr;
        // The category follows the root without a separator, so the root constant has to end in a
        // backslash itself.
        const std::u16string path = std::u16string(kStoPluginRegistryRoot) + category + u"\\" + p.id;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        if (!p.name.empty()) SetText(key, u"Name", p.name);
        if (!p.installPath.empty()) SetText(key, u"InstallPath", p.installPath);
        RegSetValueExW(key, u"ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&p.forceRaw), 4);
        RegSetValueExW(key, u"PerPrinter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&p.perPrinter), 4);
        RegCloseKey(key);
    }
    // The same file holds two kinds of section: one named after the category with Count and the
    // numbered ids, and one named after each plug-in id with its values. The path must be full,
    // because a bare name would make Windows write into its own directory.
    static void SetIni(const std::u16string& section, const std::u16string& key, const std::u16string& value,
                       const std::u16string& dir = kDriverDir) {
        const std::u16string path = dir + u"\\QSVLPLUG.ini";
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()));
    }
    // Lists the INI ids of a category in key order.
    static void SetIniIds(const std::u16string& category, const std::vector<std::u16string>& ids,
                          const std::u16string& dir = kDriverDir) {
        // Count includes the empty ids, whose keys are left out. Three ids with an empty one in
        // the middle give Count=3, PluginID0 and PluginID2.
        SetIni(category, u"Count", U16(std::to_string(ids.size())), dir);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (!ids[i].empty()) SetIni(category, u"PluginID" + U16(std::to_string(i)), ids[i], dir);
    }

    // Category and folder are 8-bit texts here, while the registry and the INI are filled with
    // wide ones, so the loader has to convert between the two.
    PluginList* Load(const char* category = "iQSVLFilter", const char* dir = "C:\\drv") {
        StoFreePluginList(list);
        list = StoLoadPluginList(category, dir);
        return list;
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        if (list == nullptr) return ids;
        // A record without an id would show up as "(none)" in the comparison instead of building a
        // string from null.
        for (DWORD i = 0; i < list->count; ++i) ids.push_back(list->records[i]->id ? list->records[i]->id : "(none)");
        return ids;
    }
    // Neither the list nor the index is checked here, so a test must first assert that Load gave a
    // list with enough records.
    const PluginRecord& Record(DWORD i) const { return *list->records[i]; }
    // Loads the list and compares each record's install path with its case, in order.
    template <std::size_t N>
    void ExpectInstallPaths(const PathCase (&cases)[N]) {
        // Cases and records are paired by position, so the count is asserted before any record is
        // touched. A failure here returns to the test and does not end it.
        ASSERT_NE(Load(), nullptr);
        ASSERT_EQ(list->count, N);
        for (std::size_t i = 0; i < N; ++i) {
            SCOPED_TRACE(U8(cases[i].value));
            if (cases[i].path == nullptr)
                EXPECT_EQ(Record(static_cast<DWORD>(i)).installPath, nullptr);
            else
                EXPECT_STREQ(Record(static_cast<DWORD>(i)).installPath, cases[i].path);
        }
    }

    PluginList* list = nullptr;
};

using Names = std::vector<std::string>;

// Nothing to list gives null and not an empty list, so a caller has to test the pointer before it
// reads the count.
TEST_F(PluginListTest, NoSourceGivesNoList) {
    EXPECT_EQ(Load(), nullptr);
    SetIni(u"iQSVLFilter", u"Count", u"0");
    AddRegistryPlugin(u"UIControl", {u"com.other.category"});
    EXPECT_EQ(Load(), nullptr) << "count 0 and another category's plug-ins name nothing";
    EXPECT_EQ(Load(nullptr), nullptr);
    EXPECT_EQ(Load(""), nullptr);
}

TEST_F(PluginListTest, RegistryRecordsCarryTheirValuesAndComeBeforeTheIni) {
    AddRegistryPlugin(u"iQSVLFilter", {u"a.first", u"First filter", u"D:\\plugins\\first.dll", 1, 0});
    // The empty name and path leave both values unwritten. The record then carries null for them,
    // not an empty text, as the checks on record 1 show.
    AddRegistryPlugin(u"iQSVLFilter", {u"b.second", u"", u"", 0, 7});
    SetIniIds(u"iQSVLFilter", {u"c.third"});
    SetIni(u"c.third", u"Name", u"Third");
    SetIni(u"c.third", u"InstallPath", u"filter.dll");
    SetIni(u"c.third", u"ForceRAW", u"1");
    SetIni(u"c.third", u"PerPrinter", u"2");

    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Ids(), (Names{"a.first", "b.second", "c.third"}));
    EXPECT_STREQ(Record(0).name, "First filter");
    EXPECT_STREQ(Record(0).installPath, "D:\\plugins\\first.dll") << "the registry's path is used unchanged";
    EXPECT_EQ(Record(0).forceRaw, 1u);
    EXPECT_EQ(Record(1).name, nullptr);
    EXPECT_EQ(Record(1).installPath, nullptr);
    EXPECT_EQ(Record(1).perPrinter, 7u);
    EXPECT_STREQ(Record(2).name, "Third");
    EXPECT_STREQ(Record(2).installPath, "C:\\drv\\filter.dll");
    EXPECT_EQ(Record(2).forceRaw, 1u);
    EXPECT_EQ(Record(2).perPrinter, 2u);
}

TEST_F(PluginListTest, AnIdInBothSourcesIsListedOnceWithTheRegistryValues) {
    // The two ids differ only in case and still count as one plug-in. The record keeps the
    // registry's spelling, and the INI's name for it is dropped.
    AddRegistryPlugin(u"iQSVLFilter", {u"com.qsvl.Filter", u"From registry", u"R:\\f.dll"});
    SetIniIds(u"iQSVLFilter", {u"COM.QSVL.FILTER", u"com.qsvl.extra"});
    SetIni(u"COM.QSVL.FILTER", u"Name", u"From INI");

    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Ids(), (Names{"com.qsvl.Filter", "com.qsvl.extra"}));
    EXPECT_STREQ(Record(0).name, "From registry");
    EXPECT_EQ(list->count, 2u);
}

TEST_F(PluginListTest, AnEmptyIniIdIsSkipped) {
    // A gap does not end the list: with Count=3 and no PluginID1, the walk still reaches PluginID2
    // and gives two records.
    SetIniIds(u"iQSVLFilter", {u"id.zero", u"", u"id.two"});
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Ids(), (Names{"id.zero", "id.two"}));
}

TEST_F(PluginListTest, ARegistryKeyThatCannotBeOpenedIsLeftOut) {
    // The middle name has no 8-bit form: its key is enumerated but cannot be opened by it.
    AddRegistryPlugin(u"iQSVLFilter", {u"a.one"});
    AddRegistryPlugin(u"iQSVLFilter", {u"b.\u0416\u0436"});
    AddRegistryPlugin(u"iQSVLFilter", {u"c.three"});
    SetIniIds(u"iQSVLFilter", {u"d.ini"});
    ASSERT_NE(Load(), nullptr);
    // Four plug-ins are named and three can be read. The count must give the records that were
    // filled, since Ids and other readers walk up to it.
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(Ids(), (Names{"a.one", "c.three", "d.ini"}));
}

TEST_F(PluginListTest, TextsOverTwoHundredFiftyCharactersCountAsAbsent) {
    // The limit is exact: 250 characters are kept whole, and 251 are treated as no value and not
    // cut. With the three characters of "X:\", 247 more make 250 and 248 make 251.
    const std::u16string at(250, u'n');
    const std::u16string over(251, u'n');
    AddRegistryPlugin(u"iQSVLFilter", {u"a.limit", at, u"X:\\" + std::u16string(247, u'p')});
    AddRegistryPlugin(u"iQSVLFilter", {u"b.over", over, u"X:\\" + std::u16string(248, u'p')});
    // An id that is too long drops the whole plug-in, while a name or path that is too long drops
    // just that text. Registry key names may have up to 255 characters, so this key can be created
    // and is left out by the loader alone.
    AddRegistryPlugin(u"iQSVLFilter", {std::u16string(251, u'k')});
    SetIniIds(u"iQSVLFilter", {std::u16string(251, u'i'), u"c.ini"});
    SetIni(u"c.ini", u"Name", over);
    SetIni(u"c.ini", u"InstallPath", over);

    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Ids(), (Names{"a.limit", "b.over", "c.ini"}));
    EXPECT_EQ(std::string(Record(0).name).size(), 250u);
    EXPECT_EQ(std::string(Record(0).installPath).size(), 250u);
    EXPECT_EQ(Record(1).name, nullptr);
    EXPECT_EQ(Record(1).installPath, nullptr);
    EXPECT_EQ(Record(2).name, nullptr);
    EXPECT_EQ(Record(2).installPath, nullptr);
}

// Whatever type a value was registered with, the texts are read as texts and the numbers as
// 32-bit values; a number of another size is 0 and a text without its end still ends.
TEST_F(PluginListTest, RegistryValuesAreReadWhateverTheirType) {
    AddRegistryPlugin(u"iQSVLFilter", {u"a.typed"});
    HKEY key = nullptr;
    const std::u16string path = std::u16string(kStoPluginRegistryRoot) + u"iQSVLFilter\\a.typed";
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The key is captured by reference, so the calls must come before it is closed.
    auto set = [&](const char16_t* name, DWORD type, const void* bytes, DWORD size) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    };
    // The stored size is 22 bytes, 11 characters of two bytes each, so the reader has to supply
    // the end of the text itself.
    const char16_t name[] = u"Binary name";  // stored without its terminator
    set(u"Name", REG_BINARY, name, sizeof name - sizeof(char16_t));
    // The written zero and the literal's own one give the two terminators that close a list of
    // texts.
    const char16_t install[] = u"D:\\plugins\\typed.dll\0";  // a list of one text
    set(u"InstallPath", REG_MULTI_SZ, install, sizeof install);
    const DWORD forceRaw = 1;
    set(u"ForceRAW", REG_BINARY, &forceRaw, sizeof forceRaw);
    // The low four bytes of this value would read as 3 on their own. The expected 0 therefore
    // shows that the size is checked and the value is not cut down.
    const unsigned long long perPrinter = 3;
    set(u"PerPrinter", REG_QWORD, &perPrinter, sizeof perPrinter);
    RegCloseKey(key);

    ASSERT_NE(Load(), nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_STREQ(Record(0).name, "Binary name");
    EXPECT_STREQ(Record(0).installPath, "D:\\plugins\\typed.dll");
    EXPECT_EQ(Record(0).forceRaw, 1u);
    EXPECT_EQ(Record(0).perPrinter, 0u) << "a value of 8 bytes is no 32-bit value";
}

TEST_F(PluginListTest, AnIniInstallPathIsJoinedToTheDriverDirectory) {
    // The INI lies in the driver directory: whatever its value, the path is that directory,
    // a backslash and the value.
    const PathCase cases[] = {
        {u"filter.dll", "C:\\drv\\filter.dll"},
        {u"sub\\filter.dll", "C:\\drv\\sub\\filter.dll"},
        {u"..\\common\\filter.dll", "C:\\drv\\..\\common\\filter.dll"},
        {u"..dll", "C:\\drv\\..dll"},
    };
    // The ids p0 to p3 tie case number i to record number i, which the comparison by position
    // relies on. A ".." stays in the joined path as written and is not resolved, and "..dll" is an
    // ordinary name that happens to start with two dots.
    std::vector<std::u16string> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i) ids.push_back(u"p" + U16(std::to_string(i)));
    SetIniIds(u"iQSVLFilter", ids);
    for (std::size_t i = 0; i < std::size(cases); ++i) SetIni(ids[i], u"InstallPath", cases[i].value);

    ExpectInstallPaths(cases);
}

TEST_F(PluginListTest, ARegisteredInstallPathIsTakenUnchangedWhenItNamesTheLibraryFully) {
    // A drive with a slash of either kind, or a server and share, names the library fully. For the
    // others only the path is dropped: the record stays, so the count still equals the number of
    // cases.
    const PathCase cases[] = {
        {u"D:\\plugins\\first.dll", "D:\\plugins\\first.dll"},
        {u"c:\\drv\\..dll", "c:\\drv\\..dll"},
        {u"D:\\plugins\\..\\shared\\first.dll", "D:\\plugins\\..\\shared\\first.dll"},
        {u"\\\\server\\share\\first.dll", "\\\\server\\share\\first.dll"},
        {u"D:/plugins/first.dll", "D:/plugins/first.dll"},
        // Relative names would be looked up along the library search order.
        {u"first.dll", nullptr},
        {u"plugins\\first.dll", nullptr},
        {u"D:first.dll", nullptr},
        {u"\\first.dll", nullptr},
        {u"\\\\\\first.dll", nullptr},
    };
    // The ids r0 to r9 sort in the order of the cases. Where keys are enumerated by name, an
    // eleventh id r10 would come between r1 and r2 and break the pairing by position.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        AddRegistryPlugin(u"iQSVLFilter", {u"r" + U16(std::to_string(i)), u"", cases[i].value});
    ExpectInstallPaths(cases);
}

TEST_F(PluginListTest, AnOddIniCountIsBounded) {
    SetIniIds(u"iQSVLFilter", {u"only"});
    // A negative count gives no list even though PluginID0 is there. With the huge count the
    // missing keys are passed over, so the one stored id is the whole result.
    SetIni(u"iQSVLFilter", u"Count", u"-3");
    EXPECT_EQ(Load(), nullptr);
    SetIni(u"iQSVLFilter", u"Count", u"2000000000");
    ASSERT_NE(Load(), nullptr) << "a huge count reads a bounded number of keys";
    EXPECT_EQ(Ids(), (Names{"only"}));
}

TEST_F(PluginListTest, FreeingAcceptsNone) {
    StoFreePluginList(nullptr);
    StoFreeIdList(nullptr);
    // The list, its array and the text are separate blocks from the C allocator, and the test
    // frees none of them itself: they pass to StoFreeIdList. The cleared array leaves the second
    // entry null although the count includes it.
    auto* ids = static_cast<StoIdList*>(std::calloc(1, sizeof(StoIdList)));
    ids->count = 2;
    ids->ids = static_cast<char**>(std::calloc(2, sizeof(char*)));
    ids->ids[0] = static_cast<char*>(std::malloc(4));
    StoFreeIdList(ids);  // the second entry is none
}

// ---- The identification UI -----------------------------------------------------------

class IdentPluginTest : public PluginListTest {
protected:
    // The bytes are laid out by hand with the lowest first, so a count of 2 becomes 2, 0, 0, 0.
    void SetCount(DWORD n) {
        SetValue(u"PluginIDCount", REG_DWORD,
                 {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                  static_cast<BYTE>(n >> 24)});
    }
    // The vector starts zeroed and is sized for the text and its terminator, two bytes per
    // character.
    void SetAssigned(int index, const std::u16string& id) {
        std::vector<BYTE> bytes((id.size() + 1) * sizeof(WCHAR));
        std::memcpy(bytes.data(), id.c_str(), bytes.size());
        SetValue(u"PluginID" + U16(std::to_string(index)), REG_SZ, bytes);
    }
    // SetIni puts its own backslash before the file name, so one at the end of the folder is taken
    // off first.
    std::u16string DriverDir() {
        std::u16string dir = CfgGetDriverDir(ctx);
        if (!dir.empty() && dir.back() == u'\\') dir.pop_back();
        return dir;
    }
};

TEST_F(IdentPluginTest, AssignedWhenAnyReadableValueHoldsTheIdExactly) {
    const std::u16string ident = U16(kStoIdentPluginId);
    EXPECT_EQ(std::string(kStoIdentPluginId).size(), 19u);
    EXPECT_FALSE(StoIsIdentPluginAssigned(ctx)) << "no count";

    SetCount(2);
    SetAssigned(0, u"com.other.plugin");
    SetAssigned(1, ident);
    EXPECT_TRUE(StoIsIdentPluginAssigned(ctx));

    SetCount(1);
    EXPECT_FALSE(StoIsIdentPluginAssigned(ctx)) << "only values below the count are searched";

    SetCount(2);
    // This text has the same 19 characters as the id, so nothing but the case can make the
    // comparison fail.
    SetAssigned(1, U16("COM.QSVL.IDENTUI.V1"));
    EXPECT_FALSE(StoIsIdentPluginAssigned(ctx)) << "the comparison is exact";

    SetAssigned(1, ident);
    // PluginID1 still holds the right id, but the search stops at index 0 and never gets there. A
    // gap in the INI list is skipped instead, so the two walks must not be merged without care.
    ASSERT_EQ(DeletePrinterDataW(printer, const_cast<LPWSTR>(u"PluginID0")), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(StoIsIdentPluginAssigned(ctx)) << "a missing value ends the search";

    EXPECT_FALSE(StoIsIdentPluginAssigned(nullptr));
}

TEST_F(IdentPluginTest, ThePathComesFromTheIdentUiListOfTheDriverDirectory) {
    char path[510];
    // The fill makes the terminator visible as something the failing call wrote. The function is
    // given no size, so the length of the buffer is an agreement between it and its callers.
    std::memset(path, 'x', sizeof path);
    EXPECT_FALSE(StoGetIdentPluginPath(ctx, path));
    EXPECT_EQ(path[0], '\0');

    const std::u16string dir = DriverDir();
    ASSERT_FALSE(dir.empty());
    SetIniIds(u"IdentUI", {u"com.other.ident", u"COM.QSVL.IdentUI.v1"}, dir);
    // The other plug-in does have a path, yet the call must fail: the path has to come from the
    // record with the expected id, not from the first one in the list.
    SetIni(u"com.other.ident", u"InstallPath", u"other.dll", dir);
    EXPECT_FALSE(StoGetIdentPluginPath(ctx, path)) << "listed without an install path";

    SetIni(u"COM.QSVL.IdentUI.v1", u"InstallPath", u"ident\\ident.dll", dir);
    // Without a buffer the call only answers whether there is a path.
    EXPECT_TRUE(StoGetIdentPluginPath(ctx, nullptr));
    ASSERT_TRUE(StoGetIdentPluginPath(ctx, path));
    EXPECT_EQ(std::string(path), U8(dir) + "\\ident\\ident.dll");
}

TEST_F(IdentPluginTest, UiControlWithoutPluginsClearsBothTakeOvers) {
    // All four items start at 1, so both what the query clears and what it leaves alone can be
    // seen.
    Set(Item::zdmFuncSelectCopyProtect, 1);
    Set(Item::zdmFuncSelectWaterMark, 1);
    Set(Item::zdmFunc2SelectUICtrlCopyGuard, 1);
    Set(Item::zdmFunc2SelectUICtrlWaterMark, 1);
    StoQueryUiControlPlugins(ctx);
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlCopyGuard), 0u);
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlWaterMark), 0u);
    EXPECT_EQ(Value(Item::zdmFuncSelectCopyProtect), 1u) << "copy protection stays";
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 1u) << "watermark stays";
}

// ---- User-interface control plug-ins -------------------------------------------------

class UiControlPluginTest : public IdentPluginTest {
protected:
    // A plug-in listed in the driver directory's INI under its file name, backed by the test
    // plug-in library (which answers by that name).
    void AddPlugins(const std::vector<std::u16string>& fileNames) {
        const std::u16string dir = DriverDir();
        std::vector<std::u16string> ids;
        for (const std::u16string& file : fileNames) {
            ids.push_back(u"com.test." + file);
            // The bare file name is joined to the driver directory when the list is loaded, which
            // leads to the file written just below.
            SetIni(ids.back(), u"InstallPath", file, dir);
            // A name with "missing" in it gets its INI entries but neither a file nor a module, so
            // it is listed and cannot be loaded. For the others the file holds mere filler text,
            // and the registration links the name to the real test library.
            if (file.find(u"missing") == std::u16string::npos) {
                ASSERT_TRUE(WriteRootFile(dir + u"\\" + file, "placeholder"));
                ASSERT_TRUE(PlatRegisterModule(file, kPluginLibrary));
            }
        }
        // The ids are listed in the order of the file names, and that is the order in which the
        // plug-ins are meant to be asked.
        SetIniIds(u"UIControl", ids, dir);
    }
    // Both take-over items start at 1, so a 0 after the query was written by the query and is not
    // a leftover.
    void Start(ULONG_PTR copyProtect, ULONG_PTR waterMark) {
        Set(Item::zdmFuncSelectCopyProtect, copyProtect);
        Set(Item::zdmFuncSelectWaterMark, waterMark);
        Set(Item::zdmFunc2SelectUICtrlCopyGuard, 1);
        Set(Item::zdmFunc2SelectUICtrlWaterMark, 1);
    }
    // The test plug-in library the test build made.
    static const char* PluginLibrary() {
        // The static string lives until the program ends, which keeps the returned pointer valid
        // for all tests of this fixture.
        static const std::string path = BuiltLibrary("qsvl_uictrl_test_plugin");
        return path.c_str();
    }
    void SetUp() override {
        IdentPluginTest::SetUp();
        kPluginLibrary = PluginLibrary();
        if (kPluginLibrary == nullptr) GTEST_SKIP() << "the test plug-in library is not built";
    }
    // Set in SetUp and read by AddPlugins. It points into the static string of PluginLibrary and
    // must not be freed.
    const char* kPluginLibrary = nullptr;
};

TEST_F(UiControlPluginTest, OnlyTheOfferedFunctionIsTakenOver) {
    // The test library answers by its file name: "wm" stands for a watermark offer and "cg" for a
    // copy guard offer. The first plug-in here offers neither, so the query has to go on to the
    // second.
    AddPlugins({u"ui1.dll", u"ui2wm.dll"});
    Start(1, 1);
    StoQueryUiControlPlugins(ctx);
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlWaterMark), 1u) << "watermark offered by the second plug-in";
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 0u) << "the driver's own watermark is cleared";
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlCopyGuard), 0u);
    EXPECT_EQ(Value(Item::zdmFuncSelectCopyProtect), 1u) << "copy protection left as it was";
}

TEST_F(UiControlPluginTest, FailingPluginsOfferNothingAndAnOfferStands) {
    // The copy guard offered first is not undone by a later plug-in that does not offer it.
    AddPlugins({u"ui_cg.dll", u"missing_cgwm.dll", u"noopen_cgwm.dll", u"noiface_cgwm.dll", u"ui_plain.dll"});
    Start(1, 1);
    StoQueryUiControlPlugins(ctx);
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlCopyGuard), 1u);
    EXPECT_EQ(Value(Item::zdmFuncSelectCopyProtect), 0u);
    // Three of the failing plug-ins carry "wm" in their names. If the offer of one that failed
    // were counted, this item would be 1 and the driver's own watermark would be cleared.
    EXPECT_EQ(Value(Item::zdmFunc2SelectUICtrlWaterMark), 0u);
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 1u);
}

}  // namespace
