// The shell's special folders: the user's folders follow the user name, an unknown folder id is
// refused, and a missing folder is found only when its creation is asked for.
#include "machine_root.h"

#include <platform/shlobj.h>

namespace {

// Checks which path SHGetFolderPathW gives for a folder id, when it creates the folder, and what a
// refused call leaves in the buffer. IsFolder asks the file system directly, so the tests can tell
// a returned path from a folder that really exists.
class ShellFoldersTest : public MachineRootTest {
protected:
    static bool IsFolder(const std::u16string& path) {
        const DWORD a = GetFileAttributesW(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

TEST_F(ShellFoldersTest, AnswersEachFolderByIdCreatingItOnlyWhenAsked) {
    struct Case {
        int csidl;
        const char16_t* folder;
    };
    const Case cases[] = {
        {CSIDL_PERSONAL, u"C:\\Users\\user\\Documents"},
        {CSIDL_APPDATA, u"C:\\Users\\user\\AppData\\Roaming"},
        {CSIDL_LOCAL_APPDATA, u"C:\\Users\\user\\AppData\\Local"},
        {CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
        {CSIDL_SYSTEM, u"C:\\Windows\\System32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csidl);
        WCHAR path[MAX_PATH] = u"stale";
        // A folder that already exists would be found without the flag, so the refusal is tested
        // only for a missing one. It must clear the stale text and create nothing.
        if (!IsFolder(c.folder)) {
            EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
            EXPECT_EQ(std::u16string(path), u"");
            EXPECT_FALSE(IsFolder(c.folder));
        }
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(std::u16string(path), c.folder);
        EXPECT_TRUE(IsFolder(c.folder));
        // The folder now exists, so the plain id is enough.
        EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(std::u16string(path), c.folder);
    }
}

TEST_F(ShellFoldersTest, TheDocumentsFolderFollowsTheUserAndUnknownIdsAreRefused) {
    PlatSetUserName(u"anna");
    WCHAR path[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\anna\\Documents");

    // Six characters include the terminator, so the buffer holds old text that the refusal below
    // must clear.
    std::copy_n(u"stale", 6, path);
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
    EXPECT_EQ(std::u16string(path), u"");
    // The folder was created above, so only the null buffer can cause this refusal.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, nullptr), E_INVALIDARG);
}

}  // namespace
