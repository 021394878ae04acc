// The machine-wide installation INI: the installation-data test, the one-shot user-code,
// identity, folder and spool keys, the marks and the hand-over at the next ordinary context.
#include "setup/system_ini.h"

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "setup/setup.h"
#include "ui_fixture.h"

namespace {

// Spelled out in full because the Windows profile functions look for a bare file name in the
// Windows folder instead of at a given place.
constexpr char16_t kSysIni[] = u"C:\\Windows\\System32\\QSVL.ini";
// Several calls under test get only a printer handle and are still expected to read this section,
// so the name has to match the one the printer from NewPrinter() carries.
constexpr char16_t kSection[] = u"UI Printer 0";

// The tests share one pattern: write a small INI section, preset the settings or clear the
// destinations, run one apply call, then read the result back through Windows itself. The static
// helpers read each place a key may end up in (INI, registry, printer data, context items), so a
// wrong destination shows as clearly as a wrong value.
class SysIniTest : public UiPrinterTest {
protected:
    // The base fixture runs first. A failed ASSERT here keeps the test body from running, so the
    // tests use printer_ without checking it.
    void SetUp() override {
        UiPrinterTest::SetUp();
        printer_ = NewPrinter();
        ASSERT_NE(printer_, nullptr);
    }

    // The printer's section of the installation INI holds these lines.
    static void WriteSection(const std::string& lines, const char16_t* path = kSysIni) {
        // The cases rely on this replacing the whole file: a DrvInstSet or BatchInstallDone left
        // by an earlier case would otherwise break the exact key lists expected later. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(WriteRootFile(path, "[UI Printer 0]\r\n" + lines));
    }
    // The default text tells an absent key from one that is present but empty: the first reads as
    // "<missing>", the second as "". Many expectations depend on that difference.
    static std::u16string Key(const char16_t* key, const char16_t* path = kSysIni, const char16_t* section = kSection) {
        WCHAR buffer[300] = {};
        GetPrivateProfileStringW(section, key, u"<missing>", buffer, 300, path);
        return buffer;
    }
    // Every key left in the section, "key=value" joined by ';'.
    static std::u16string Keys(const char16_t* path = kSysIni) {
        WCHAR buffer[4000] = {};
        // The section comes back as strings that each end in a null, and the count leaves out the
        // one extra null at the end. "Keep=1" and "DrvInstSet=1" give 7 + 13 = 20, so the loop
        // visits offsets 0 and 7 and stops at 20.
        const DWORD n = GetPrivateProfileSectionW(kSection, buffer, 4000, path);
        std::u16string all;
        for (DWORD i = 0; i < n; i += static_cast<DWORD>(std::char_traits<char16_t>::length(buffer + i)) + 1) {
            if (!all.empty()) all += u';';
            all += buffer + i;
        }
        return all;
    }
    // With 1 as the fourth argument, creating a context leaves a pending DrvInstSet in place: the
    // hand-over test uses the same arguments and still expects its own call of
    // UiHandOverInstallItems to find the mark set.
    SettingsContext* Context() { return Keep(UiCreateContext(printer_, printer_, nullptr, 1, kUiKindEntry)); }
    static std::u16string Text(SettingsContext* ctx, WORD id) {
        WCHAR buffer[300] = {};
        // The buffer starts zeroed, so an item for which nothing is written reads as an empty
        // string.
        CfgGetItemString(ctx, CfgFindItem(ctx, id), buffer);
        return buffer;
    }
    // This name hides the SetText of the base fixture, which writes printer data. A test that
    // wants that one has to qualify it, as the hand-over test does.
    static void SetText(SettingsContext* ctx, WORD id, const char16_t* text) {
        CfgSetItemString(ctx, CfgFindItem(ctx, id), text);
    }
    // Answers false for a missing key, a missing value or a type other than REG_SZ, and then
    // leaves both outputs as they were. The byte count is the stored size, so callers can check
    // whether the terminator was written too.
    static bool RegText(const char16_t* value, std::u16string* text, DWORD* bytes) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        WCHAR buffer[400] = {};
        DWORD type = 0;
        DWORD size = sizeof buffer;
        // The size goes in as the room in bytes and comes back as the bytes stored:
        // "C:\Data\_qsvl" has 13 characters and gives 28 with its terminator.
        const LONG r = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS || type != REG_SZ) return false;
        *text = buffer;
        *bytes = size;
        return true;
    }
    // Takes the length from the byte count and then strips trailing nulls, so the text compares
    // equal whether or not it was stored with a terminator. The raw count in the last argument
    // still shows which of the two it was.
    bool PrinterText(const char16_t* value, std::u16string* text, DWORD* bytes) const {
        WCHAR buffer[400] = {};
        DWORD type = 0;
        DWORD needed = 0;
        // The size passed is one character short of the buffer, so the last element stays 0. The
        // cast is needed because the API declares the value name as a non-const string.
        if (GetPrinterDataW(printer_, const_cast<LPWSTR>(value), &type, reinterpret_cast<BYTE*>(buffer),
                            sizeof buffer - 2, &needed) != ERROR_SUCCESS || type != REG_SZ)
            return false;
        *text = std::u16string(buffer, needed / 2);
        while (!text->empty() && text->back() == 0) text->pop_back();
        *bytes = needed;
        return true;
    }
    static FILETIME WriteTime(const char16_t* path) {
        FILETIME t{};
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // This is an EXPECT because the fatal ASSERT forms can be used only in functions that
        // return void.
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        GetFileTime(h, nullptr, nullptr, &t);
        CloseHandle(h);
        return t;
    }
    // Gives the file a fixed time far from the present, so that a rewrite which does not restore
    // the time cannot match it by chance.
    static void SetWriteTime(const char16_t* path) {
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The low half comes first in FILETIME. Together the two halves name a moment in late
        // 2014.
        const FILETIME t{0x12345678, 0x01D00000};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    // CreateDirectoryW makes only the last part of a path, so each parent is made first. The scan
    // starts at 3 to skip the drive root: for "C:\aa\bb" it creates "C:\aa" at index 5 and the
    // whole path at 8. A folder that already exists just makes its call fail, which is ignored.
    static void MakeFolders(const std::u16string& path) {
        for (size_t at = 3; at <= path.size(); ++at)
            if (at == path.size() || path[at] == u'\\') CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }

    HANDLE printer_ = nullptr;
};

TEST_F(SysIniTest, PathsAreTheSystemFoldersQsvlIni) {
    // The buffer is seeded with "x" so that an untouched buffer can be told from one the call has
    // filled or emptied.
    WCHAR path[MAX_PATH] = {u'x', 0};
    EXPECT_EQ(std::u16string(UiBuildSystemIniPath(path, MAX_PATH)), kSysIni);
    // A buffer below MAX_PATH characters is left as it was.
    WCHAR small[40] = {u'x', 0};
    // The path has 28 characters and would fit into 40, so it is the stated buffer size that
    // decides and not the length of the path. The call still returns the buffer, here with its old
    // "x".
    EXPECT_EQ(std::u16string(UiBuildSystemIniPath(small, 40)), u"x");
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(std::u16string(UiGetSystemIniPath(ctx)), kSysIni);
}

// What counts as installation data: "*"-default keys count when present (even empty), the
// empty-default keys only when not empty; folder keys of the spool are no installation data.
TEST_F(SysIniTest, InstallationDataByKeyPresenceAndEmptiness) {
    struct Case {
        const char* lines;
        bool data;
    };
    const Case cases[] = {
        {"", false},
        {"SetOwnerID=\r\n", false},
        {"SetUserID=\r\n", false},
        {"DefaultVst=\r\n", false},
        {"SpoolDirectory=C:\\Spool\r\nSpoolDirectoryAll=ON\r\nBatchInstallDone=1\r\nDrvInstSet=1\r\n", false},
        {"SetUserCode=\r\n", true},
        {"SetOwnerID=owner\r\n", true},
        {"SetUserID=ab12\r\n", true},
        {"DefaultVst=x.vst\r\n", true},
        {"QSVLDirectory=\r\n", true},
        {"QSVLDirectoryClient=C:\\Data\r\n", true},
        {"SetAuthenticationMode=1\r\n", true},
        {"SetAuthenticationSecureMode=\r\n", true},
        {"SetAuthenticationNetworkKey=abc\r\n", true},
        {"SetAuthenticationUserName=\r\n", true},
    };
    // One context serves all the cases while the file changes under it, so the context variant has
    // to read the file anew on each call instead of keeping an earlier answer.
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The unrelated key keeps the section from ever being empty in the plain sense, so the
        // answer can only come from the installation keys themselves.
        WriteSection(std::string("Other=1\r\n") + c.lines);
        // This function has the opposite sense of the three below it: TRUE means that no
        // installation data was found.
        EXPECT_EQ(UiIsInstallSectionEmpty(kSysIni, kSection), c.data ? FALSE : TRUE);
        EXPECT_EQ(UiSystemIniHasInstallData(kSection), c.data ? TRUE : FALSE);
        EXPECT_EQ(UiContextSystemIniHasInstallData(ctx), c.data ? TRUE : FALSE);
        EXPECT_EQ(UiSystemIniSectionHasData(printer_), c.data ? TRUE : FALSE);
        EXPECT_FALSE(UiSystemIniHasInstallData(u"UI Printer 9"));
    }
    // A null or empty section name answers FALSE, the same value as for a section with data, so
    // FALSE alone does not prove that data exists.
    EXPECT_FALSE(UiIsInstallSectionEmpty(kSysIni, nullptr));
    EXPECT_FALSE(UiIsInstallSectionEmpty(kSysIni, u""));

    // The model INI of the printer's driver answers the same test for its own section.
    WCHAR model[MAX_PATH] = {};
    ASSERT_NE(UiGetModelIniPath(printer_, model)[0], 0);
    // The installation INI still holds the last case of the table, which is installation data. The
    // FALSE here therefore shows that the model INI is tested on its own.
    EXPECT_FALSE(UiDriverIniHasInstallData(kSection, printer_));
    WriteSection("SetUserCode=\r\n", model);
    EXPECT_TRUE(UiDriverIniHasInstallData(kSection, printer_));
    EXPECT_FALSE(UiDriverIniHasInstallData(u"UI Printer 9", printer_));

    // Without the file nothing holds installation data.
    ASSERT_TRUE(DeleteFileW(kSysIni));
    // The model INI still has its SetUserCode key at this point, so these two calls do not fall
    // back to it.
    EXPECT_FALSE(UiSystemIniHasInstallData(kSection));
    EXPECT_FALSE(UiSystemIniSectionHasData(printer_));
}

TEST_F(SysIniTest, UserCodeDigitsSetItNonDigitsAreDroppedEmptyClearsIt) {
    // Windows profile writes create a missing file but not a missing folder, so the folder of the
    // user preference INI has to be there beforehand.
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    struct Case {
        const char* lines;
        BYTE applied;
        ULONG_PTR use;
        const char16_t* code;
        BYTE printLog;
        const char16_t* userIniCode;  // "UserCode" of the user preference INI afterwards
    };
    // Eight digits are taken; nine digits or a letter are dropped and leave the code at 4321. An
    // empty value counts as applied: it clears both code items, turns the use flag off and writes
    // "0" to the user preference INI. The print log ends at 1 only for the valid code, so an
    // absent or refused key resets it as well.
    const Case cases[] = {
        {"SetUserCode=12345678\r\n", 1, 1, u"12345678", 1, u"<missing>"},
        {"SetUserCode=12a4\r\n", 0, 1, u"4321", 0, u"<missing>"},
        {"SetUserCode=123456789\r\n", 0, 1, u"4321", 0, u"<missing>"},
        {"SetUserCode=\r\n", 1, 0, u"", 0, u"0"},
        {"", 0, 1, u"4321", 0, u"<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Without this, the "0" written for the empty value would still be there when the next
        // case expects no key.
        DeleteFileW(u"C:\\_qsvl\\QXUSER.ini");
        WriteSection(std::string(c.lines) + "Keep=1\r\n");
        SettingsContext* ctx = Context();
        ASSERT_NE(ctx, nullptr);
        // The presets are the opposite of what a cleared code would give: use flag on, both codes
        // 4321, print log on. That makes "left alone" and "cleared" different results.
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, 1);
        CfgWriteUserCodeFix(ctx, 1);
        SetText(ctx, Item::zdmLogCode, u"4321");
        SetText(ctx, Item::zdmUserCode, u"4321");
        CfgWritePrintLog(ctx, 1);
        // 7 is neither of the expected values, so the check below also proves that the call sets
        // the byte to 0 when it applies nothing.
        ctx->work->installUserCodeApplied = 7;
        // The answer is TRUE in all the cases, even without the key. Whether a code was taken
        // shows only in installUserCodeApplied.
        EXPECT_TRUE(UiApplyInstallUserCode(kSysIni, kSection, ctx));
        EXPECT_EQ(ctx->work->installUserCodeApplied, c.applied);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmLogCodeUse), c.use);
        EXPECT_EQ(Text(ctx, Item::zdmLogCode), c.code);
        EXPECT_EQ(Text(ctx, Item::zdmUserCode), c.code);
        EXPECT_EQ(CfgDevmodeGetPrintLog(ctx->devmode), c.printLog);
        EXPECT_EQ(Key(u"UserCode", u"C:\\_qsvl\\QXUSER.ini"), c.userIniCode);
        // The key is gone whatever it held; the section's other keys stay.
        EXPECT_EQ(Keys(), u"Keep=1");
    }
}

TEST_F(SysIniTest, AppliedUserCodeReachesPrinterData) {
    WriteSection("SetUserCode=2468\r\n");
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(UiApplyInstallUserCode(kSysIni, kSection, ctx));
    BYTE use = 0;
    DWORD type = 0;
    DWORD needed = 0;
    // A buffer of one byte is enough only if the value is stored as a single byte; a longer value
    // would fail with ERROR_MORE_DATA.
    ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"UserCodeUse"), &type, &use, 1, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(use, 1);
}

// Each identity key: its effect on the settings, the authentication bits, whether the
// installation mark "DrvInstSet" is written, and that every key is consumed.
TEST_F(SysIniTest, IdentityKeysFollowTheirRules) {
    // The answer and the mark are separate results: a refused value such as "ab-1" answers TRUE
    // because a key was found, yet leaves no DrvInstSet.
    struct Case {
        const char* lines;
        BOOL answer;
        const char16_t* userId;
        const char16_t* owner;
        const char16_t* networkKey;
        const char16_t* userName;
        ULONG_PTR mode;
        ULONG_PTR secure;
        BYTE bits;
        const char16_t* left;  // the section's keys afterwards
    };
    // Sixteen characters are the longest owner name taken; the case with one more letter is
    // dropped and leaves the item empty.
    const char16_t* k16 = u"abcdefghijklmnop";
    // An empty SetUserID is treated as absent: the answer is FALSE and the key stays, the one case
    // here where a key is left behind. The authentication keys act even when empty. An empty
    // network key turns both modes on, and its bits are 0x0F against 0x07 for a valid one; an
    // empty user name gives 0x31 against 0x11. An empty mode or secure mode sets bits but writes
    // no mark.
    const Case cases[] = {
        {"", FALSE, u"", u"", u"", u"", 0, 0, 0, u"Keep=1"},
        {"SetUserID=ab12\r\n", TRUE, u"ab12", u"", u"", u"", 0, 0, 0, u"Keep=1;DrvInstSet=1"},
        {"SetUserID=ab-1\r\n", TRUE, u"", u"", u"", u"", 0, 0, 0, u"Keep=1"},
        {"SetUserID=abcdefghi\r\n", TRUE, u"", u"", u"", u"", 0, 0, 0, u"Keep=1"},
        {"SetUserID=\r\n", FALSE, u"", u"", u"", u"", 0, 0, 0, u"SetUserID=;Keep=1"},
        {"SetOwnerID=abcdefghijklmnop\r\n", TRUE, u"", k16, u"", u"", 0, 0, 0, u"Keep=1;DrvInstSet=1"},
        {"SetOwnerID=abcdefghijklmnopq\r\n", TRUE, u"", u"", u"", u"", 0, 0, 0, u"Keep=1"},
        {"SetOwnerID=Jo Smith-2\r\n", TRUE, u"", u"Jo Smith-2", u"", u"", 0, 0, 0, u"Keep=1;DrvInstSet=1"},
        // A secure mode other than 0 or 1 sets nothing, yet forces the authentication mode on.
        {"SetAuthenticationSecureMode=2\r\nSetAuthenticationMode=0\r\n", TRUE, u"", u"", u"", u"", 1, 0, 0, u"Keep=1"},
        {"SetAuthenticationSecureMode=1\r\n", TRUE, u"", u"", u"", u"", 1, 1, 0x03, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationSecureMode=\r\n", TRUE, u"", u"", u"", u"", 1, 0, 0x03, u"Keep=1"},
        {"SetAuthenticationMode=1\r\n", TRUE, u"", u"", u"", u"", 1, 0, 0x01, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationMode=\r\n", TRUE, u"", u"", u"", u"", 0, 0, 0x01, u"Keep=1"},
        {"SetAuthenticationMode=yes\r\n", TRUE, u"", u"", u"", u"", 0, 0, 0, u"Keep=1"},
        // The network key turns both modes on and consumes their keys.
        {"SetAuthenticationNetworkKey=Key0123\r\nSetAuthenticationSecureMode=0\r\nSetAuthenticationMode=0\r\n", TRUE,
         u"", u"", u"Key0123", u"", 1, 1, 0x07, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationNetworkKey=\r\n", TRUE, u"", u"", u"", u"", 1, 1, 0x0F, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationNetworkKey=bad-key!\r\n", TRUE, u"", u"", u"", u"", 1, 1, 0, u"Keep=1"},
        {"SetAuthenticationUserName=user7\r\n", TRUE, u"", u"", u"", u"user7", 1, 0, 0x11, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationUserName=\r\n", TRUE, u"", u"", u"", u"", 1, 0, 0x31, u"Keep=1;DrvInstSet=1"},
        {"SetAuthenticationUserName=a b\r\n", TRUE, u"", u"", u"", u"", 1, 0, 0, u"Keep=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // "Keep=1" is written after the tested keys, so a newly added DrvInstSet follows it. The
        // expected key lists depend on that order.
        WriteSection(std::string(c.lines) + "Keep=1\r\n");
        SettingsContext* ctx = Context();
        ASSERT_NE(ctx, nullptr);
        // The items and both modes start from known empty values, so anything found afterwards
        // comes from the keys and not from what the new context was loaded with.
        for (WORD id : {Item::zdmUserID, Item::zdmOwnerName, Item::wdmAuthenticationNetworkKey,
                        Item::wdmAuthenticationUserName})
            SetText(ctx, id, u"");
        CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationMode, 0);
        CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationSecureMode, 0);
        // None of the expected results contains these two bits, so the byte has to be set afresh
        // by the call. This holds even for the section without identity keys, where 0 is expected.
        ctx->work->installAuthBits = 0xC0;
        EXPECT_EQ(UiApplyInstallIdentity(kSysIni, kSection, ctx), c.answer);
        EXPECT_EQ(Text(ctx, Item::zdmUserID), c.userId);
        EXPECT_EQ(Text(ctx, Item::zdmOwnerName), c.owner);
        EXPECT_EQ(Text(ctx, Item::wdmAuthenticationNetworkKey), c.networkKey);
        EXPECT_EQ(Text(ctx, Item::wdmAuthenticationUserName), c.userName);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPrnFuncAuthenticationMode), c.mode);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPrnFuncAuthenticationSecureMode), c.secure);
        EXPECT_EQ(ctx->work->installAuthBits, c.bits);
        EXPECT_EQ(Keys(), c.left);
    }
}

// The user code, the network key and the user name are secrets: whatever their value, none is
// left readable in the file once applied.
TEST_F(SysIniTest, SecretsDoNotStayInTheFile) {
    // The user name contains a space and an exclamation mark and is refused, so the test covers a
    // secret that is removed without being applied.
    WriteSection(
        "SetUserCode=97531\r\nSetAuthenticationNetworkKey=NetSecret9\r\nSetAuthenticationUserName=bad name!\r\n"
        "Keep=1\r\n");
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    // Both calls are needed, because each consumes only its own group of keys: the first the user
    // code, the second the network key and the user name.
    UiApplyInstallUserCode(kSysIni, kSection, ctx);
    UiApplyInstallIdentity(kSysIni, kSection, ctx);
    // The raw bytes are searched, since a profile read would show only the keys of one section and
    // miss a secret left elsewhere in the file.
    const std::string text = ReadRootFile(kSysIni).value_or("");
    for (const char* secret : {"97531", "NetSecret9", "bad name!"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // This also guards the search above: a file that had vanished would read as "" there and
    // contain no secret, but it could not give these two keys. The mark comes from the valid
    // network key.
    EXPECT_EQ(Keys(), u"Keep=1;DrvInstSet=1");
}

TEST_F(SysIniTest, DataFolderKeysGoToTheRegistryAndPrinterDataKeepingTheFileTime) {
    // Only folders that exist are taken, so the two good targets are created here, while
    // "C:\Missing" is left out on purpose.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Windows\\Settings", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
    struct Case {
        std::string value;
        const char16_t* registry;  // null: left as it was (absent)
        DWORD bytes;
    };
    const std::u16string longA(100, u'a');
    // Macros are matched without regard to case, and a final backslash is not doubled before
    // "_qsvl". The byte counts include the terminator: "C:\Windows\Settings\_qsvl" has 25
    // characters and gives 52. An empty value is stored as an empty string of 2 bytes, while a
    // missing or relative folder writes nothing.
    const Case cases[] = {
        {"%SYSTEMROOT%\\Settings", u"C:\\Windows\\Settings\\_qsvl", 2 * 25 + 2},
        {"%systemdrive%\\Data\\", u"C:\\Data\\_qsvl", 2 * 13 + 2},
        {"C:\\Data", u"C:\\Data\\_qsvl", 2 * 13 + 2},
        {"", u"", 2},
        {"C:\\Missing", nullptr, 0},
        {"Data", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the value of the case before, which would otherwise make a refused folder look
        // accepted.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv");
        WriteSection("QSVLDirectory=" + c.value + "\r\nKeep=1\r\n");
        // This has to come after WriteSection, which gives the file a new time, and before the
        // call whose effect on the time is measured.
        SetWriteTime(kSysIni);
        const FILETIME before = WriteTime(kSysIni);
        // The answer is TRUE for refused folders too, so only the registry tells whether a folder
        // was taken.
        EXPECT_TRUE(UiApplySystemIniFolderKeys(printer_, kSection));
        std::u16string text;
        DWORD bytes = 0;
        if (c.registry == nullptr) {
            EXPECT_FALSE(RegText(u"_QSVLDirectory", &text, &bytes));
        } else {
            ASSERT_TRUE(RegText(u"_QSVLDirectory", &text, &bytes));
            EXPECT_EQ(text, c.registry);
            EXPECT_EQ(bytes, c.bytes);
        }
        // The key is removed in all the cases, which means that the file was rewritten. Only then
        // does the equal time below prove that the time was put back.
        EXPECT_EQ(Keys(), u"Keep=1");
        const FILETIME after = WriteTime(kSysIni);
        EXPECT_EQ(after.dwLowDateTime, before.dwLowDateTime);
        EXPECT_EQ(after.dwHighDateTime, before.dwHighDateTime);
    }
}

// The folder must leave room for "_qsvl" and the files below it: its length (with the
// backslash) plus 46 stays below 260.
TEST_F(SysIniTest, DataFolderTooLongForItsFilesIsNotTaken) {
    // The two lengths lie on either side of the limit, counted with the final backslash: 213 + 46
    // = 259 is taken, 214 + 46 = 260 is not.
    for (const size_t length : {213u, 214u}) {
        SCOPED_TRACE(length);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv");
        // "C:\" + 100 letters + "\" + the rest, without the final backslash.
        const std::u16string folder =
            u"C:\\" + std::u16string(100, u'a') + u"\\" + std::u16string(length - 105, u'b');
        // 3 + 100 + 1 + (length - 105) makes length - 1, the missing one being the final
        // backslash. A slip in building the name would move the limit unnoticed.
        ASSERT_EQ(folder.size(), length - 1);
        // The folder must really exist, or the longer one would be refused as missing and not for
        // its length.
        MakeFolders(folder);
        WriteSection("QSVLDirectory=" + std::string(folder.begin(), folder.end()) + "\r\n");
        UiApplySystemIniFolderKeys(printer_, kSection);
        std::u16string text;
        DWORD bytes = 0;
        EXPECT_EQ(RegText(u"_QSVLDirectory", &text, &bytes), length + 46 < 260);
        // A folder that is too long is not taken, but its key is consumed all the same and will
        // not be tried again.
        EXPECT_EQ(Key(u"QSVLDirectory"), u"<missing>");
    }
}

TEST_F(SysIniTest, ClientFolderKeyIsTakenForALocalPrinterOnly) {
    // A printer named with a server stands for a connection. Both printers get the same key, so
    // only the kind of printer can make the results differ.
    HANDLE connection = NewPrinter(u"\\\\server");
    const std::string lines = "QSVLDirectoryClient=C:\\Client\r\n";
    for (HANDLE p : {printer_, connection}) {
        const bool local = p == printer_;
        SCOPED_TRACE(local);
        WCHAR name[MAX_PATH] = {};
        UiGetPrinterName(p, name, MAX_PATH);
        // The section carries the printer's own name, which differs for the connection, so
        // WriteSection with its fixed header cannot be used. The name is narrowed character by
        // character, which works for plain ASCII only.
        ASSERT_TRUE(WriteRootFile(kSysIni, "[" + std::string(name, name + std::char_traits<char16_t>::length(name)) +
                                               "]\r\n" + lines));
        UiApplySystemIniFolderKeys(p, name);
        WCHAR buffer[100] = {};
        DWORD type = 0;
        DWORD needed = 0;
        const DWORD r = GetPrinterDataW(p, const_cast<LPWSTR>(u"_QSVLDirectoryClient"), &type,
                                        reinterpret_cast<BYTE*>(buffer), sizeof buffer, &needed);
        EXPECT_EQ(r == ERROR_SUCCESS, local);
        if (local) {
            // Written without its terminator.
            EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
            // "C:\Client" has 9 characters, so 18 bytes means that no terminator was stored. The
            // text below is therefore built with an explicit length.
            EXPECT_EQ(needed, 2u * 9u);
            EXPECT_EQ(std::u16string(buffer, 9), u"C:\\Client");
        }
        // The key is consumed for the connection as well, although nothing was stored there.
        EXPECT_EQ(Key(u"QSVLDirectoryClient", kSysIni, name), u"<missing>");
    }
}

TEST_F(SysIniTest, SpoolKeysChooseRegistryOrPrinterData) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Spool", nullptr));
    struct Case {
        std::string lines;
        const char16_t* registry;  // null: not written
        const char16_t* printerData;
    };
    // Only an exact "ON" selects the registry; "on" or no such key selects the printer data. An
    // empty folder is written to the registry as an empty string, but without "ON" it writes
    // nothing at all. A folder that does not exist reaches neither place.
    const Case cases[] = {
        {"SpoolDirectory=%SystemDrive%\\Spool\r\nSpoolDirectoryAll=ON\r\n", u"C:\\Spool", nullptr},
        {"SpoolDirectory=C:\\Spool\r\nSpoolDirectoryAll=on\r\n", nullptr, u"C:\\Spool"},
        {"SpoolDirectory=C:\\Spool\r\n", nullptr, u"C:\\Spool"},
        {"SpoolDirectory=\r\nSpoolDirectoryAll=ON\r\n", u"", nullptr},
        {"SpoolDirectory=\r\n", nullptr, nullptr},
        {"SpoolDirectory=C:\\NoSuchSpool\r\nSpoolDirectoryAll=ON\r\n", nullptr, nullptr},
        // %SYSTEMROOT% is not a spool macro.
        {"SpoolDirectory=%SYSTEMROOT%\r\nSpoolDirectoryAll=ON\r\n", nullptr, nullptr},
    };
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Both possible destinations are cleared before each case, so that a value written to the
        // wrong one, or left by the case before, is noticed.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv");
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"));
        WriteSection(c.lines + "Keep=1\r\n");
        EXPECT_TRUE(UiApplySpoolDirectoryKeys(kSysIni, kSection, ctx));
        std::u16string text;
        DWORD bytes = 0;
        EXPECT_EQ(RegText(u"SpoolDirectory", &text, &bytes), c.registry != nullptr);
        if (c.registry != nullptr) {
            EXPECT_EQ(text, c.registry);
            // For "C:\Spool" this is 2 * 8 + 2 = 18 bytes, so the terminator is stored here too.
            EXPECT_EQ(bytes, 2 * text.size() + 2);
        }
        EXPECT_EQ(PrinterText(u"SpoolDirectory", &text, &bytes), c.printerData != nullptr);
        if (c.printerData != nullptr) {
            EXPECT_EQ(text, c.printerData);
            EXPECT_EQ(bytes, 2 * text.size() + 2);  // with its terminator
        }
        // SpoolDirectoryAll goes together with the folder key, even when the folder was refused.
        EXPECT_EQ(Keys(), u"Keep=1");
    }
}

TEST_F(SysIniTest, ApplyingTheKeysAnswersByDefaultFileAndMarksADoneInstallation) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    // No file: nothing to apply.
    EXPECT_FALSE(UiApplySystemIniKeys(ctx));

    // Installation data without a default file: the installation counts as done.
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    WriteSection("QSVLDirectoryClient=\r\nSetUserID=id7\r\n");
    // FALSE means here that no default file was named, not that applying failed: the user ID has
    // been taken, as the checks below show.
    EXPECT_FALSE(UiApplySystemIniKeys(ctx));
    // The finished installation is marked in three places: this INI, the context's own INI and the
    // printer data, which UiIsBatchInstallDone reads.
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(u"BatchInstallDone", CfgGetIniPath(ctx)), u"1");
    EXPECT_TRUE(UiIsBatchInstallDone(printer_));
    EXPECT_EQ(Text(ctx, Item::zdmUserID), u"id7");
    EXPECT_EQ(Key(u"SetUserID"), u"<missing>");

    // A named default file: the answer is 1 and the name stays for the default-file step.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"));
    WriteSection("DefaultVst=Office.vst\r\nSetUserCode=1357\r\n");
    EXPECT_TRUE(UiApplySystemIniKeys(ctx));
    EXPECT_EQ(Key(u"DefaultVst"), u"Office.vst");
    EXPECT_EQ(Key(u"BatchInstallDone"), u"<missing>");
    // The printer-data mark of the step before was deleted first, so this FALSE shows that a named
    // default file leaves the installation unfinished.
    EXPECT_FALSE(UiIsBatchInstallDone(printer_));
    EXPECT_EQ(Text(ctx, Item::zdmUserCode), u"1357");
    EXPECT_EQ(Key(u"SetUserCode"), u"<missing>");

    // No installation data: 1, and the spool keys of the model INI and this INI are applied.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Spool", nullptr));
    // Spool keys are no installation data, so this section takes the third path. The same key is
    // put into both INIs because each of them is expected to be consumed.
    WriteSection("SpoolDirectory=C:\\Spool\r\n");
    WriteSection("SpoolDirectory=C:\\Spool\r\n", CfgGetModelDataPath(ctx));
    EXPECT_TRUE(UiApplySystemIniKeys(ctx));
    EXPECT_EQ(Key(u"SpoolDirectory"), u"<missing>");
    EXPECT_EQ(Key(u"SpoolDirectory", CfgGetModelDataPath(ctx)), u"<missing>");
    std::u16string text;
    DWORD bytes = 0;
    EXPECT_TRUE(PrinterText(u"SpoolDirectory", &text, &bytes));
}

TEST_F(SysIniTest, MarksAreReadByTheirValue) {
    struct Case {
        const char* lines;
        BOOL set;
    };
    // Any stored number other than 0 and 32767 counts as set, so 2 answers like 1, and an absent
    // key answers like 0.
    for (const Case& c : {Case{"", FALSE}, Case{"DrvInstSet=0\r\n", FALSE}, Case{"DrvInstSet=32767\r\n", FALSE},
                          Case{"DrvInstSet=1\r\n", TRUE}, Case{"DrvInstSet=2\r\n", TRUE}}) {
        SCOPED_TRACE(c.lines);
        WriteSection(c.lines);
        EXPECT_EQ(UiReadDrvInstSet(kSysIni, kSection), c.set);
    }
    // Resetting writes "0" and keeps the key; it does not remove it.
    EXPECT_TRUE(UiWriteDrvInstSet(kSysIni, kSection, 0));
    EXPECT_EQ(Key(u"DrvInstSet"), u"0");

    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    EXPECT_FALSE(UiIsBatchInstallDone(printer_));
    EXPECT_TRUE(UiWriteBatchInstallDoneEx(kSysIni, kSection, 3, TRUE, ctx));
    EXPECT_EQ(Key(u"BatchInstallDone"), u"3");
    DWORD value = 0;
    // The stored number itself comes back, 3 here, where UiIsBatchInstallDone reduces it to yes or
    // no.
    EXPECT_TRUE(UiReadBatchInstallDone(printer_, &value));
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(UiWriteBatchInstallDoneEx(kSysIni, kSection, 0, TRUE, ctx));
    EXPECT_FALSE(UiIsBatchInstallDone(printer_));
    // Without the printer-data request only the INI changes.
    EXPECT_TRUE(UiWriteBatchInstallDoneEx(kSysIni, kSection, 5, FALSE, ctx));
    // The INI now says 5 while the printer data still holds the 0 from the step before. The FALSE
    // that follows shows that only the printer data decides.
    EXPECT_EQ(Key(u"BatchInstallDone"), u"5");
    EXPECT_FALSE(UiIsBatchInstallDone(printer_));
    // Another writer's value: fewer bytes read with the rest 0, more than four cannot be read.
    struct Stored {
        DWORD type;
        std::vector<BYTE> bytes;
        BOOL done;
    } stored[] = {
        {REG_BINARY, {1, 0}, TRUE}, {REG_BINARY, {0}, FALSE}, {REG_DWORD, {0, 0, 0, 1}, TRUE},
        {REG_BINARY, {1, 0, 0, 0, 0}, FALSE},
    };
    // The type is not looked at, only the bytes. {1, 0} is filled up to 1, and {0, 0, 0, 1} reads
    // as 0x01000000, so the highest byte counts as well. The five-byte value begins with 1 but
    // still answers FALSE.
    for (Stored& s : stored) {
        SCOPED_TRACE(s.bytes.size());
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"), s.type, s.bytes.data(),
                                  static_cast<DWORD>(s.bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(UiIsBatchInstallDone(printer_), s.done);
    }
}

TEST_F(SysIniTest, HandOverRunsOnlyForASetMarkAndResetsIt) {
    // 0x7FFF is the missing value: not a pending hand-over.
    WriteSection("DrvInstSet=32767\r\n");
    // The fourth argument is 0 here, unlike in Context(). The unchanged key afterwards shows that
    // creating this context did not reset the mark.
    ASSERT_NE(Keep(UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry)), nullptr);
    EXPECT_EQ(Key(u"DrvInstSet"), u"32767");
    // A read-only file is still reset.
    WriteSection("DrvInstSet=1\r\n");
    // Printer-data copies of the handed-over items: the secret ones go with the hand-over.
    const struct {
        const char16_t* field;
        bool kept;
    } copies[] = {{u"zdmOwnerName", true},
                  {u"zdmUserID", true},
                  {u"zdmUserCode", false},
                  {u"wdmAuthenticationUserName", false},
                  {u"wdmAuthenticationPassword", false},
                  {u"wdmAuthenticationNetworkKey", false}};
    // The qualified call reaches the base fixture's helper that writes printer data, since the
    // SetText of this class sets context items.
    for (const auto& copy : copies) UiPrinterTest::SetText(printer_, copy.field, u"value7");
    // The attribute is set only after the section has been written, as it would block the test's
    // own write as well.
    ASSERT_TRUE(SetFileAttributesW(kSysIni, FILE_ATTRIBUTE_READONLY));
    SettingsContext* ctx = Keep(UiCreateContext(printer_, printer_, nullptr, 1, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(UiHandOverInstallItems(ctx));
    // The reset gets through although the file was read-only, and it leaves the key with the value
    // 0.
    EXPECT_EQ(Key(u"DrvInstSet"), u"0");
    for (const auto& copy : copies) {
        std::u16string text;
        DWORD bytes = 0;
        // The owner name and the user ID stay in the printer data, while the user code and the
        // three authentication texts are removed.
        EXPECT_EQ(PrinterText(copy.field, &text, &bytes), copy.kept) << U8(copy.field);
    }
    // The mark is 0 by now, so a second call does nothing: one mark allows one hand-over.
    EXPECT_FALSE(UiHandOverInstallItems(ctx));
}

}  // namespace
