// Printer data and registry values of the user-interface driver: names, types and sizes as the
// spooler stores them, the print-log defaults, the default font table, the locked values and
// the refusal of values of the wrong size.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/font_lists.h"
#include "settings/item_access.h"
#include "setup/printer_data.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

// Checks, through an installed test printer, what the driver's setup and settings code stores as
// printer data and registry values and how it reads them back. A fixture test starts with an open
// printer and a settings context made from it; it then either seeds raw values and calls a reading
// function, or calls a writing function and compares the stored type and bytes. The printer's
// data, the context's items and some HKEY_LOCAL_MACHINE keys carry state between the steps of a
// test, so many steps first delete a value or overwrite it with a marker, to show that the call
// under test made the change.
constexpr char16_t kPdCopier[] = u"Office Copier";
constexpr char16_t kPdDriver[] = u"QSVL Reference Driver";

// One printer data value as read back. Until a read fills it, it stands for a value that does not
// exist.
struct JcPdValue {
    DWORD status = ERROR_FILE_NOT_FOUND;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    // Keeps a stored terminator as a visible last character, so a test can tell whether one was
    // written: "QSVLGR.DLL" stored with its terminator gives 11 characters, not 10. An odd last
    // byte is dropped.
    std::u16string text() const {
        std::u16string t(bytes.size() / 2, u'\0');
        std::memcpy(t.data(), bytes.data(), t.size() * 2);
        return t;
    }
};

// Holds one open printer and one context for the length of a test; both belong to the fixture, and
// tests must not release them.
class JcPdPrinterDataTest : public UiEntryPrinterTest {
protected:
    // The order matters: the printer must be installed before it can be opened, and the context is
    // made from the open handle. A failed assertion here keeps the test body from running, so the
    // tests use both members without checking them.
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        Install(kPdCopier);
        printer_ = Open(kPdCopier);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
    }
    // Runs even when SetUp stopped half way, so the context may still be null. The context goes
    // before the printer handle it was created with.
    void TearDown() override {
        if (ctx_ != nullptr) CfgDestroyContext(ctx_);
        ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }
    // Reads in a single call with a fixed buffer. A value over 20000 bytes therefore comes back as
    // an error status without bytes, not as a cut value.
    JcPdValue Value(const std::u16string& name) const {
        JcPdValue v;
        DWORD needed = 0;
        v.bytes.assign(20000, 0);
        v.status = GetPrinterDataW(printer_, const_cast<LPWSTR>(name.c_str()), &v.type, v.bytes.data(),
                                   static_cast<DWORD>(v.bytes.size()), &needed);
        // On success the needed size is the size of the stored value, so the bytes end up exactly
        // as long as the spooler holds them. After a failure the buffer is emptied, so its zero
        // fill is not taken for data.
        v.bytes.resize(v.status == ERROR_SUCCESS ? needed : 0);
        return v;
    }
    bool Has(const std::u16string& name) const { return Value(name).status == ERROR_SUCCESS; }
    // The vector is taken by value because the spooler call wants a pointer to writable bytes. A
    // failed assertion leaves only this helper; the calling test goes on.
    void SetBinary(const std::u16string& name, std::vector<BYTE> bytes) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name.c_str()), REG_BINARY, bytes.data(),
                                  static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    // Replaces the printer's driver record with these file names.
    static void Redriver(const std::u16string& driverPath, const std::u16string& helpFile) {
        // The driver name stays the one the test printer uses, so the next call that looks up the
        // printer's driver sees the new paths.
        PlatDriverSpec d;
        d.name = kPdDriver;
        d.driverPath = driverPath;
        d.dataFile = u"C:\\Models\\QSVLC4525.PPD";
        d.configFile = u"qsvlui.dll";
        d.helpFile = helpFile;
        ASSERT_TRUE(PlatAddPrinterDriver(d));
    }
    // Builds one half of a font table row: the font name followed by zeros up to the fixed half
    // size. The name is copied without its terminator, so it must be shorter than the half for the
    // zeros to end it.
    static std::vector<BYTE> Half(const char16_t* text) {
        std::vector<BYTE> half(kFontTableHalfSize, 0);
        std::memcpy(half.data(), text, std::char_traits<char16_t>::length(text) * 2);
        return half;
    }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;
};

// ---- Text values -----------------------------------------------------------------------

TEST_F(JcPdPrinterDataTest, DriverFileNamesAreWrittenWithTheirTerminatorRules) {
    // The record holds a full path, while the value checked below holds only the file part,
    // "QSVLGR.DLL".
    Redriver(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QSVLGR.DLL", u"QSVLUS.HLP");
    ASSERT_TRUE(UiWriteDriverFileNames(printer_, ctx_));
    // These two values are stored without a closing zero, unlike DriverGRFileName below, so
    // whoever reads them has to go by the stored size.
    for (const char16_t* unterminated : {u"SPLUserModePrinterDriver", u"DriverIniFileName"}) {
        const JcPdValue v = Value(unterminated);
        if (v.status != ERROR_SUCCESS) continue;  // a name the model does not carry is skipped
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        // Needed before back() is called, which has no meaning on an empty string.
        ASSERT_GE(v.bytes.size(), 2u);
        EXPECT_NE(v.text().back(), u'\0') << "written without its terminator";
    }
    const JcPdValue gr = Value(u"DriverGRFileName");
    EXPECT_EQ(gr.text(), std::u16string(u"QSVLGR.DLL") + u'\0');
    const JcPdValue ed = Value(u"DriverEDFileName");
    EXPECT_EQ(ed.status, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ed.type, static_cast<DWORD>(REG_SZ));
}

TEST_F(JcPdPrinterDataTest, NameMarkerAndDriverNameComeFromThePrinter) {
    ASSERT_TRUE(UiWritePrinterNameMarker(printer_));
    ASSERT_TRUE(UiWriteDriverName(printer_));
    EXPECT_EQ(Value(u"QSVLPrinterName").text(), std::u16string(kPdCopier) + u'\0');
    EXPECT_EQ(Value(u"DriverName").text(), std::u16string(kPdDriver) + u'\0');

    // The marker fill shows that the reader writes the terminator itself: without one the
    // comparison would run on into the # characters.
    WCHAR name[261];
    std::fill(std::begin(name), std::end(name), u'#');
    ASSERT_TRUE(UiReadPrinterNameMarker(printer_, name));
    EXPECT_EQ(std::u16string(name), kPdCopier);

    // Without a buffer the name goes into the context's saved printer name; with neither a
    // buffer nor a context there is nowhere to put it.
    std::fill(std::begin(ctx_->work->savedPrinterName), std::end(ctx_->work->savedPrinterName), u'#');
    ASSERT_TRUE(UiReadPrinterNameMarker(printer_, nullptr, ctx_));
    EXPECT_EQ(std::u16string(ctx_->work->savedPrinterName), kPdCopier);
    EXPECT_FALSE(UiReadPrinterNameMarker(printer_, nullptr));
}

TEST_F(JcPdPrinterDataTest, NameMarkerLongerThanItsBufferIsRefused) {
    // With its terminator the name takes 401 characters, against the 261 of the buffer below.
    const std::u16string longName(400, u'N');
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"QSVLPrinterName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(longName.c_str())),
                              static_cast<DWORD>((longName.size() + 1) * 2)),
              static_cast<DWORD>(ERROR_SUCCESS));
    // The old text must survive, which shows that a name too long is refused whole and not copied
    // in part.
    WCHAR name[261] = u"kept";
    EXPECT_FALSE(UiReadPrinterNameMarker(printer_, name));
    EXPECT_EQ(std::u16string(name), u"kept");
}

TEST_F(JcPdPrinterDataTest, HelpFileNameIsTheFilePartAndReadsBackBounded) {
    // This time the help file carries a folder, and only its file part may reach the printer data.
    // The writer finds the printer through the context; the reader is given the handle.
    Redriver(u"QSVLGR.DLL", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QSVLUS.HLP");
    ASSERT_TRUE(UiWriteHelpFileName(ctx_));
    WCHAR help[MAX_PATH] = {};
    ASSERT_TRUE(UiGetHelpFileNameFor(help, MAX_PATH, printer_));
    EXPECT_EQ(std::u16string(help), u"QSVLUS.HLP");
    // "QSVLUS.HLP" needs 11 characters with its terminator, so five cannot hold it.
    WCHAR small[5];
    std::fill(std::begin(small), std::end(small), u'#');
    EXPECT_FALSE(UiGetHelpFileNameFor(small, 5, printer_)) << "a name that does not fit is refused";
    EXPECT_FALSE(UiGetHelpFileNameFor(nullptr, MAX_PATH, printer_));
    EXPECT_FALSE(UiGetHelpFileNameFor(help, 0, printer_));
}

TEST_F(JcPdPrinterDataTest, LogFileNameReplacesTheDriverFilesExtension) {
    struct Row {
        const char16_t* driverPath;
        const char16_t* logName;
    };
    // The folder is cut off first, then the text after the last dot is replaced. A dot in the
    // folder name therefore plays no part, and "qsvl.gr.dll" keeps its first dot and gives
    // "qsvl.gr.log". A file name without a dot is replaced as a whole, so "QSVLGR" gives just
    // "log".
    const Row rows[] = {
        {u"C:\\drivers\\QSVLGR.DLL", u"QSVLGR.log"},
        {u"QSVLGR", u"log"},
        {u"C:\\dir.v2\\qsvl.gr.dll", u"qsvl.gr.log"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.logName, row.logName + std::char_traits<char16_t>::length(row.logName)));
        Redriver(row.driverPath, u"");
        ASSERT_TRUE(UiWriteLogFileName(1, ctx_));
        EXPECT_EQ(Value(u"LogFileName").text(), std::u16string(row.logName) + u'\0');
    }
    // The last row left its log name behind; it has to go before the call with 0 can show that it
    // writes none.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"LogFileName"));
    EXPECT_TRUE(UiWriteLogFileName(0, ctx_));
    EXPECT_FALSE(Has(u"LogFileName")) << "without the print log only the defaults are made sure of";
}

// ---- Registry values -------------------------------------------------------------------

std::u16string JcPdRegText(const char16_t* key, const char16_t* name, DWORD* type = nullptr) {
    // A key that cannot be opened and a value that cannot be read give the same "<missing>" text.
    // The type is handed out only once the key is open; before that the caller's variable keeps
    // its content.
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return u"<missing>";
    WCHAR text[600] = {};
    // The size offered is one character less than the zeroed buffer, so the text ends in a zero
    // even when the stored value has no terminator.
    DWORD size = sizeof text - 2, t = 0;
    const LONG status = RegQueryValueExW(h, name, nullptr, &t, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(h);
    if (type != nullptr) *type = t;
    return status == ERROR_SUCCESS ? std::u16string(text) : u"<missing>";
}

TEST_F(JcPdPrinterDataTest, PrintLogDefaultsFillOnlyWhatIsMissingOrEmpty) {
    constexpr char16_t kKey[] = u"Software\\MELVO\\PrintLog";
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first call also has to create the key if it is not there, since the test opens it right
    // afterwards.
    ASSERT_TRUE(UiEnsurePrintLogDefaults());
    DWORD type = 0;
    EXPECT_EQ(JcPdRegText(kKey, u"LogFileDirectory", &type), std::u16string(windows) + u"\\temp\\PrintLog");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    DWORD size = 0;
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    DWORD bytes = sizeof size;
    ASSERT_EQ(RegQueryValueExW(h, u"MaxLogFileSize", nullptr, &type, reinterpret_cast<BYTE*>(&size), &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    // The size limit filled in when none is stored.
    EXPECT_EQ(size, 64u);

    // An administrator's own values stay; an empty folder is filled again.
    const DWORD own = 512;
    RegSetValueExW(h, u"MaxLogFileSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&own), sizeof own);
    // 16 bytes are the seven characters of the folder and the terminator, two bytes each.
    RegSetValueExW(h, u"LogFileDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"D:\\logs"), 16);
    ASSERT_TRUE(UiEnsurePrintLogDefaults());
    EXPECT_EQ(JcPdRegText(kKey, u"LogFileDirectory"), u"D:\\logs");
    // Two bytes are the terminator alone: the value exists but its text is empty, which counts as
    // missing.
    RegSetValueExW(h, u"LogFileDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
    ASSERT_TRUE(UiEnsurePrintLogDefaults());
    EXPECT_EQ(JcPdRegText(kKey, u"LogFileDirectory"), std::u16string(windows) + u"\\temp\\PrintLog");
    // The query uses this variable for both the buffer size and the size returned, so it is set
    // again before each use.
    bytes = sizeof size;
    RegQueryValueExW(h, u"MaxLogFileSize", nullptr, &type, reinterpret_cast<BYTE*>(&size), &bytes);
    // The administrator's 512 has outlived both later calls, including the one that filled in the
    // folder again.
    EXPECT_EQ(size, 512u);
    RegCloseKey(h);
}

TEST_F(JcPdPrinterDataTest, SaveDeviceSetupIsOnWhenItsFirst16BitsAreOne) {
    struct Row {
        DWORD value;
        BOOL on;
    };
    // Only the low word counts, and it must be exactly one: 0x10001 has the low word 1 and is on,
    // while 2 is not zero and is still off.
    for (const Row& row : {Row{1, TRUE}, Row{0x10001, TRUE}, Row{2, FALSE}, Row{0, FALSE}}) {
        BYTE bytes[4];
        std::memcpy(bytes, &row.value, 4);
        ASSERT_TRUE(UiWriteMachineRegValue(u"Software\\MELVO\\QsvlDrvCustomSetup", u"SaveDeviceSetup", bytes, 4,
                                           REG_DWORD));
        EXPECT_EQ(UiIsSaveDeviceSetup(ctx_), row.on) << row.value;
    }
}

TEST_F(JcPdPrinterDataTest, DriverRegistryTextTakesNoMoreThanTheText) {
    // The size given is an upper limit in bytes. 4000 is far more than "abc" needs, and the value
    // must still end with the text instead of taking in memory behind it.
    ASSERT_TRUE(UiWriteDriverRegValue(u"Sample", u"abc", 4000));
    EXPECT_EQ(JcPdRegText(u"SOFTWARE\\MELVO\\QsvlDrv", u"Sample"), u"abc");
    // Six bytes are three characters, so "abcdef" is cut to "abc". The zeroed buffer of
    // JcPdRegText supplies the end of the text, so this does not show whether a terminator was
    // stored.
    ASSERT_TRUE(UiWriteDriverRegValue(u"Cut", u"abcdef", 6));
    EXPECT_EQ(JcPdRegText(u"SOFTWARE\\MELVO\\QsvlDrv", u"Cut"), u"abc");
}

// ---- Words and settings by field name --------------------------------------------------

// The permission word is written with the caller's size, as given.
TEST_F(JcPdPrinterDataTest, PermissionIsWrittenWithTheCallersSize) {
    // The last four bytes are not zero, so a write of eight bytes can be told from a four-byte
    // write padded with zeros.
    const BYTE word[8] = {7, 0, 0, 0, 9, 9, 9, 9};
    EXPECT_FALSE(UiWritePermission(printer_, nullptr, 4));
    EXPECT_FALSE(Has(u"Permission"));
    struct Case {
        DWORD size;
        std::vector<BYTE> stored;
    };
    // The type stays REG_DWORD even for two or eight bytes. Each round overwrites the value of the
    // one before, and the last, shorter write must leave none of the eight bytes behind.
    const Case cases[] = {{2, {7, 0}}, {8, {7, 0, 0, 0, 9, 9, 9, 9}}, {4, {7, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(UiWritePermission(printer_, word, c.size));
        const JcPdValue v = Value(u"Permission");
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(v.bytes, c.stored);
    }
}

TEST_F(JcPdPrinterDataTest, AuthenticationModeIsReadAsFourBytes) {
    // 99 is a marker: a read that fails must leave the caller's variable alone.
    DWORD mode = 99;
    EXPECT_FALSE(UiGetAuthenticationMode(printer_, &mode));
    EXPECT_EQ(mode, 99u);
    struct Case {
        DWORD type;
        std::vector<BYTE> stored;
        bool read;
        DWORD mode;
    } cases[] = {
        {REG_BINARY, {2, 1, 0, 0}, true, 0x102},
        {REG_BINARY, {1, 0}, true, 1},  // fewer bytes: the rest reads as 0
        {REG_DWORD, {3, 0, 0, 0}, true, 3},
        {REG_BINARY, {1, 0, 0, 0, 0}, false, 99},  // more than the four bytes read
    };
    // The stored type does not matter, only the size does. The bytes are read lowest first, so {2,
    // 1, 0, 0} gives 2 + 1 * 256 = 0x102; five bytes do not fit and the read fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"AuthenticationMode"), c.type, const_cast<BYTE*>(c.stored.data()),
                                  static_cast<DWORD>(c.stored.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        // Set again in each round, so that a refused read shows as 99 and not as the mode of the
        // round before.
        mode = 99;
        EXPECT_EQ(UiGetAuthenticationMode(printer_, &mode) != FALSE, c.read);
        EXPECT_EQ(mode, c.mode);
    }
    EXPECT_FALSE(UiGetAuthenticationMode(printer_, nullptr));
}

TEST_F(JcPdPrinterDataTest, SettingsMoveThroughPrinterDataUnderTheirFieldNames) {
    ItemDescriptor* owner = CfgFindItem(ctx_, Item::zdmOwnerName);
    ASSERT_NE(owner, nullptr);
    CfgSetItemString(ctx_, owner, u"Someone");
    ASSERT_TRUE(UiWriteSettingToPrinterData(printer_, ctx_, owner));
    const JcPdValue v = Value(u"zdmOwnerName");
    // The whole fixed field of the setting is stored, not just the seven characters of its text.
    EXPECT_EQ(v.bytes.size(), static_cast<size_t>(ItemSize(owner->typeWord)));
    // Emptied first, so that the name found afterwards can only have come from the printer data.
    CfgSetItemString(ctx_, owner, u"");
    ASSERT_TRUE(UiReadSettingFromPrinterData(printer_, ctx_, owner));
    WCHAR text[32] = {};
    CfgGetItemString(ctx_, owner, text);
    EXPECT_EQ(std::u16string(text), u"Someone");
    EXPECT_FALSE(UiReadSettingFromPrinterData(printer_, ctx_, nullptr));
    EXPECT_FALSE(UiWriteSettingToPrinterData(printer_, ctx_, nullptr));
}

TEST(JcPdIniText, BracketsBecomeCommas) {
    // Brackets are replaced one for one in place, so the text keeps its length of nine characters
    // and neighbouring brackets give neighbouring commas.
    WCHAR text[] = u"[a]b[[c]]";
    UiSanitizeIniValue(text);
    EXPECT_EQ(std::u16string(text), u",a,b,,c,,");
    // There is no result to compare; it is enough that the call returns.
    UiSanitizeIniValue(nullptr);
}

// ---- Fonts -----------------------------------------------------------------------------

TEST_F(JcPdPrinterDataTest, DefaultFontTableLoadsItsRows) {
    // The count is a two-byte number, low byte first. Rows are numbered from 1, and each is split
    // over two values: the TrueType name and the device font that replaces it.
    SetBinary(u"DefFontTableNum", {2, 0});
    SetBinary(u"TTFontDefTable1", Half(u"Arial"));
    SetBinary(u"DevFontDefTable1", Half(u"Helvetica"));
    SetBinary(u"TTFontDefTable2", Half(u"Times New Roman"));
    SetBinary(u"DevFontDefTable2", Half(u"Times"));
    ASSERT_TRUE(UiLoadDefaultFontTables(printer_, ctx_));
    ASSERT_EQ(CfgGetItemValue(ctx_, Item::zdmFontTableNum), 2u);
    SIZE_T size = 0;
    // The setting does not hold the rows themselves but a number that has to be resolved to reach
    // them and their size.
    const auto* rows = static_cast<const BYTE*>(
        CfgResolveFontList(static_cast<DWORD>(CfgGetItemValue(ctx_, Item::zdmFontTable)), &size));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(size, 2 * kFontTableRowSize);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(rows)), u"Arial");
    // Skips the first row and the first half of the second, which lands on the device font of row
    // 2.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(rows + kFontTableRowSize + kFontTableHalfSize)),
              u"Times");
}

TEST_F(JcPdPrinterDataTest, DefaultFontTableCountDecidesTheAnswer) {
    struct Row {
        std::vector<BYTE> count;  // empty: no "DefFontTableNum"
        BOOL answer;
    };
    // No row values are seeded here, so any count above zero fails at its first row. A count of
    // zero and a missing count both succeed, as there is nothing to load.
    const Row rows[] = {
        {{0, 0}, TRUE},   // an empty default table
        {{}, TRUE},       // no default table
        {{1}, FALSE},     // a one-byte count is a count: its row cannot be read
        {{3, 0}, FALSE},  // rows that cannot be read
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count.size());
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"DefFontTableNum"));
        if (!row.count.empty()) SetBinary(u"DefFontTableNum", row.count);
        // A stale count that every outcome has to clear: after a failure too, the context must not
        // claim rows it does not have.
        CfgSetItemValue(ctx_, Item::zdmFontTableNum, 9);
        EXPECT_EQ(UiLoadDefaultFontTables(printer_, ctx_), row.answer);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmFontTableNum), 0u);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmFontTable), 0u);
    }
}

TEST_F(JcPdPrinterDataTest, DeletingFontTablesFollowsLastFontTableNum) {
    // Three complete pairs, one more than the count used below, so that the end of the deletion
    // can be seen.
    for (const char16_t* name : {u"TTFontTable1", u"DevFontTable1", u"TTFontTable2", u"DevFontTable2",
                                 u"TTFontTable3", u"DevFontTable3"})
        SetBinary(name, Half(u"x"));
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"LastFontTableNum"));
    EXPECT_TRUE(UiDeleteFontTables(printer_));
    EXPECT_TRUE(Has(u"TTFontTable1")) << "no LastFontTableNum: nothing deleted";
    // A count stored in a single byte is accepted. With 2, the pairs 1 and 2 go and pair 3 stays,
    // although it exists.
    SetBinary(u"LastFontTableNum", {2});
    EXPECT_TRUE(UiDeleteFontTables(printer_));
    EXPECT_FALSE(Has(u"TTFontTable1"));
    EXPECT_FALSE(Has(u"DevFontTable2"));
    EXPECT_TRUE(Has(u"TTFontTable3"));
    EXPECT_TRUE(Has(u"DevFontTable3"));
}

TEST_F(JcPdPrinterDataTest, DefaultFontTableIsWrittenOnlyOnce) {
    // Only a missing count lets the function write the model's table.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"DefFontTableNum"));
    ASSERT_TRUE(UiWriteDefaultFontTableOnce(printer_, ctx_));
    const JcPdValue first = Value(u"DefFontTableNum");
    ASSERT_EQ(first.bytes.size(), 2u) << "the model's table is the default table";
    // A default table already present stays, whatever the size of its count.
    for (const std::vector<BYTE>& count : {std::vector<BYTE>{0, 0}, std::vector<BYTE>{5}}) {
        // The count alone decides whether a table is present, so neither an empty table {0, 0} nor
        // a one-byte count {5} without rows is overwritten.
        SetBinary(u"DefFontTableNum", count);
        ASSERT_TRUE(UiWriteDefaultFontTableOnce(printer_, ctx_));
        EXPECT_EQ(Value(u"DefFontTableNum").bytes, count);
    }
}

// ---- Locks -----------------------------------------------------------------------------

TEST_F(JcPdPrinterDataTest, LockedValuesAreWrittenOnlyForTheLocksThatAreOn) {
    const char16_t* const all[] = {u"LockTrayData", u"LockMediaData", u"LockPrnMethodData", u"LockColorData",
                                   u"LockNUPPOSTKindData", u"LockNUPTypeData", u"LockDuplexTypeData"};
    struct Row {
        WORD lockBit;
        std::vector<std::u16string> written;
    };
    // One lock can cover more than one value: the N-up kind lock writes both the kind and the
    // type.
    const Row rows[] = {
        {Item::zdmLock000InfoBitDuplex, {u"LockDuplexTypeData"}},
        {Item::zdmLock000InfoBitTray, {u"LockTrayData"}},
        {Item::zdmLock000InfoBitNupKind, {u"LockNUPPOSTKindData", u"LockNUPTypeData"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lockBit);
        // Values written for the previous row would otherwise be taken for this row's.
        for (const char16_t* name : all) DeletePrinterDataW(printer_, const_cast<LPWSTR>(name));
        // Relies on the lock ids following one another without a break from the first byte's bits
        // to the second's. A model need not have every one of them, hence the lookup before each
        // write.
        for (WORD id = Item::zdmLock000InfoBitDefault; id <= Item::zdmLock001InfoBit7; ++id)
            if (CfgFindItem(ctx_, id) != nullptr) CfgSetItemValue(ctx_, id, 0);
        CfgSetItemValue(ctx_, row.lockBit, 1);
        ASSERT_TRUE(UiWriteLockedValues(printer_, ctx_));
        for (const char16_t* name : all) {
            const bool expected = std::find(row.written.begin(), row.written.end(), name) != row.written.end();
            const JcPdValue v = Value(name);
            // Ten characters are within the shortest of the names and still tell them apart in the
            // message.
            EXPECT_EQ(v.status == ERROR_SUCCESS, expected) << std::string(name, name + 10);
            if (expected) EXPECT_EQ(v.bytes.size(), 4u);
        }
    }
}

TEST_F(JcPdPrinterDataTest, LockedDuplexValueReadsBackThroughTheStore) {
    CfgSetItemValue(ctx_, Item::zdmLock000InfoBitDuplex, 1);
    CfgSetItemValue(ctx_, Item::zdmDuplexType, 2);
    ASSERT_TRUE(UiWriteLockedValues(printer_, ctx_));
    // Changed after writing, so that the 2 expected below must come from the stored value. The
    // writer and the loader have to agree on its name and format, and the loader restores it while
    // the duplex lock is on.
    CfgSetItemValue(ctx_, Item::zdmDuplexType, 0);
    ASSERT_TRUE(StoLoadLockValues(printer_, ctx_));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmDuplexType), 2u);
}

TEST_F(JcPdPrinterDataTest, LockDefaultDataNeedsTheLockCopy) {
    // The pointer is taken out only for the refusal check and put back before anything else uses
    // the context, so the context still has its copy when TearDown destroys it.
    BYTE* copy = ctx_->work->lockDevmode;
    ctx_->work->lockDevmode = nullptr;
    EXPECT_FALSE(UiWriteLockDefaultData(printer_, ctx_));
    EXPECT_FALSE(Has(u"LockDefaultData"));
    ctx_->work->lockDevmode = copy;
    if (copy == nullptr) GTEST_SKIP() << "this context has no lock copy";
    ASSERT_TRUE(UiWriteLockDefaultData(printer_, ctx_));
    // The whole device mode buffer is stored, whatever part of it is in use.
    EXPECT_EQ(Value(u"LockDefaultData").bytes.size(), static_cast<size_t>(kDevmodeBufferSize));
    EXPECT_TRUE(UiReadLockDefaultData(printer_, ctx_));
}

TEST_F(JcPdPrinterDataTest, LockInfoBitsReadOnlyTheirTwoBytes) {
    // One value is a single byte, the other is two bytes long, to show that only the one-byte form
    // is accepted.
    SetBinary(u"zdmLock000InfoBit", {0x5});
    SetBinary(u"zdmLock001InfoBit", {0x1, 0x2});
    BYTE bits = 0;
    // The id picks the value to read: the first lock id of a byte stands for the entire byte.
    ASSERT_TRUE(UiReadLockInfoBits(printer_, &bits, Item::zdmLock000InfoBitDefault));
    EXPECT_EQ(bits, 0x5);
    EXPECT_FALSE(UiReadLockInfoBits(printer_, &bits, Item::zdmLock001InfoBitColor)) << "two bytes: refused";
    // An id further inside the byte is refused, even though the value that holds its bit is stored
    // and readable.
    EXPECT_FALSE(UiReadLockInfoBits(printer_, &bits, Item::zdmLock000InfoBitTray));
    EXPECT_FALSE(UiReadLockInfoBits(printer_, nullptr, Item::zdmLock000InfoBitDefault));
}

// A print server's lock bits are read as the packed bytes the server keeps: every bit of
// both bytes reaches its setting.
TEST_F(JcPdPrinterDataTest, AServersPackedLockBitsReachEveryLockSetting) {
    // The first byte has every bit set and the second only its lowest, so the test sees both that
    // all bits arrive and that a clear bit stays off.
    SetBinary(u"zdmLock000InfoBit", {0xFF});
    SetBinary(u"zdmLock001InfoBit", {0x01});
    for (WORD id = Item::zdmLock000InfoBitDefault; id <= Item::zdmLock001InfoBit7; ++id) CfgSetItemValue(ctx_, id, 0);
    UiTakeServerLocks(printer_, ctx_);
    for (WORD id = Item::zdmLock000InfoBitDefault; id <= Item::zdmLock000InfoBitResolution; ++id)
        EXPECT_EQ(CfgGetItemValue(ctx_, id), 1u) << id;
    // The lowest bit of the second byte is the colour lock; the next bit is clear, and so is its
    // setting.
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLock001InfoBitColor), 1u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLock001InfoBit1), 0u);

    // Without the server's values the bits are left as they were.
    ASSERT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"zdmLock000InfoBit")), static_cast<DWORD>(ERROR_SUCCESS));
    // The earlier call left this lock on. It is cleared by hand, and with the first byte's value
    // deleted the next call must not turn it on again.
    CfgSetItemValue(ctx_, Item::zdmLock000InfoBitTray, 0);
    UiTakeServerLocks(printer_, ctx_);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLock000InfoBitTray), 0u);
}

}  // namespace
