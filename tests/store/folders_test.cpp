// The common and per-user settings folders and the settings-file path built in them.
#include "store/folders.h"
#include "store/paths.h"
#include "store_fixture.h"

namespace {

// Checks which folder the settings land in as the registry value, the context's iniPath, the
// Windows version and the terminal-server state change. Each change of version or terminal-server
// state is followed by StoResetHostState, because some of those answers are kept for the process
// and would otherwise be stale. The folder functions return a length in characters, with 0 for
// failure, and Common compares that length with the text it received.
class FoldersTest : public StoreContextTest {
protected:
    std::u16string Common() {
        WCHAR buffer[MAX_PATH] = {};
        const DWORD n = StoGetCommonFolder(buffer, MAX_PATH, ctx);
        EXPECT_EQ(n, std::u16string(buffer).size());
        return buffer;
    }
    static std::u16string Profile() {
        WCHAR buffer[MAX_PATH] = {};
        GetEnvironmentVariableW(u"USERPROFILE", buffer, MAX_PATH);
        return buffer;
    }
    static void SetDriverDirectoryValue(const char16_t* text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size counts bytes and includes the terminator: D:\Shared has 9 characters, so 20
        // bytes are stored, and an empty text still stores 2.
        RegSetValueExW(key, u"_QSVLDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
};

TEST_F(FoldersTest, TheCommonFolderIsTheRegistryFolderElseTheSystemDrivesFolder) {
    EXPECT_EQ(Common(), u"C:\\_qsvl");
    SetDriverDirectoryValue(u"");
    EXPECT_EQ(Common(), u"C:\\_qsvl") << "an empty value does not count";
    SetDriverDirectoryValue(u"D:\\Shared");
    EXPECT_EQ(Common(), u"D:\\Shared");
    WCHAR small[5];
    EXPECT_EQ(StoGetCommonFolder(small, 5, ctx), 0u) << "a folder that does not fit";

    // The registry value still says D:\Shared at this point, so the result also shows that it is
    // ignored before NT 5.
    PlatSetOsVersion(4, 0, 1381);
    StoResetHostState();
    EXPECT_EQ(Common(), u"C:\\Windows\\System32") << "before NT 5";
}

TEST_F(FoldersTest, UserFoldersComeFromTheIniPathElseTheUsersFolders) {
    // 21 is the 20 characters of the path plus its terminator; the folder before the last
    // backslash is 11 long.
    std::char_traits<char16_t>::copy(ctx->work->iniPath, u"E:\\Settings\\QSVL.ini", 21);
    WCHAR buffer[MAX_PATH] = {};
    EXPECT_EQ(StoGetUserFolder(buffer, MAX_PATH, ctx), 11u);
    EXPECT_EQ(std::u16string(buffer), u"E:\\Settings");

    ctx->work->iniPath[0] = 0;
    ASSERT_GT(StoGetUserFolder(buffer, MAX_PATH, ctx), 0u);
    EXPECT_EQ(std::u16string(buffer), Profile() + u"\\AppData\\LocalLow\\_qsvl") << "Windows 6 and later";

    PlatSetOsVersion(5, 1, 2600);
    StoResetHostState();
    ASSERT_GT(StoGetUserFolderNoContext(buffer, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(buffer), Profile() + u"\\_qsvl") << "NT 5";

    PlatSetOsVersion(4, 0, 1381);
    StoResetHostState();
    const std::u16string profile = Profile();
    ASSERT_GT(StoGetUserFolderNoContext(buffer, MAX_PATH), 0u);
    // Only the last part of the profile path is appended: C:\Users\guest would give a folder
    // ending in _qsvl\guest.
    EXPECT_EQ(std::u16string(buffer),
              u"C:\\Windows\\System32\\melvo\\_qsvl\\" + profile.substr(profile.rfind(u'\\') + 1));
}

TEST_F(FoldersTest, SettingsFilesGoToTheUserFolderOnlyOnATerminalServer) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(StoGetUserSettingsFilePath(path, u"D:\\Lists\\office.ini", MAX_PATH, ctx));
    EXPECT_EQ(std::u16string(path), u"C:\\_qsvl\\office.vsr");

    PlatSetOsVersion(5, 1, 2600);
    PlatSetTerminalServer(true);
    StoResetHostState();
    // An iniPath left in place would supply the user folder instead of the profile.
    ctx->work->iniPath[0] = 0;
    ASSERT_TRUE(StoGetUserSettingsFilePath(path, u"office.ini", MAX_PATH, ctx));
    EXPECT_EQ(std::u16string(path), Profile() + u"\\_qsvl\\office.vsr");

    SettingsContext* setup = NewContext(kKindCommonFolder);
    ASSERT_TRUE(StoGetUserSettingsFilePath(path, u"office.ini", MAX_PATH, setup));
    EXPECT_EQ(std::u16string(path), u"C:\\_qsvl\\office.vsr") << "kind bit 0x40000 keeps the common folder";

    // C:\_qsvl\office.vsr takes 19 characters and a terminator, so 10 cannot hold it.
    EXPECT_FALSE(StoGetUserSettingsFilePath(path, u"office.ini", 10, setup)) << "too small a buffer";
}

}  // namespace
