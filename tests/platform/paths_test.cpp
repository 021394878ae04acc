// Windows paths inside the machine root: drive mapping, separators, names without case,
// the current directory, and the paths that are refused.
#include "machine_root.h"

#include <filesystem>

namespace {

class PathsTest : public MachineRootTest {};

// Each drive letter becomes a lower-case folder drive_c or drive_d under the root, and the rest of
// the path follows with forward slashes.
TEST_F(PathsTest, DrivesMapIntoTheRoot) {
    EXPECT_EQ(HostPathOf(u"C:\\Windows\\System32"), RootPath() + "/drive_c/Windows/System32");
    EXPECT_EQ(HostPathOf(u"d:\\Data\\x.txt"), RootPath() + "/drive_d/Data/x.txt");
    // Forward slashes are taken like backslashes, and a separator at the end is dropped, so the
    // result never depends on how a folder was written.
    EXPECT_EQ(HostPathOf(u"C:/Windows/System32/"), RootPath() + "/drive_c/Windows/System32");
    EXPECT_EQ(HostPathOf(u"C:\\"), RootPath() + "/drive_c");
    EXPECT_EQ(HostPathOf(u"\\\\?\\C:\\Windows"), RootPath() + "/drive_c/Windows");
}

TEST_F(PathsTest, ExistingNamesMatchWithoutCase) {
    // Every component is looked up by itself and takes the spelling on disk: SPOOL becomes spool,
    // X64 becomes x64. The expected text therefore depends on the folder names the machine root is
    // set up with.
    EXPECT_EQ(HostPathOf(u"c:\\WINDOWS\\system32\\SPOOL\\Drivers\\X64\\3"),
              RootPath() + "/drive_c/Windows/System32/spool/drivers/x64/3");
    // A name that does not exist keeps the case it is given.
    EXPECT_EQ(HostPathOf(u"C:\\windows\\NewFile.TXT"), RootPath() + "/drive_c/Windows/NewFile.TXT");
}

TEST_F(PathsTest, CreatedFileKeepsItsCaseAndIsFoundInAnyCase) {
    HANDLE h = CreateFileW(u"C:\\Windows\\Temp\\MixedCase.Ini", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The host is asked directly for the exact spelling, past the platform's own lookup, so this
    // checks the name that was stored. The next check goes through the API with another case.
    EXPECT_TRUE(std::filesystem::exists(RootPath() + "/drive_c/Windows/Temp/MixedCase.Ini"));
    EXPECT_NE(GetFileAttributesW(u"c:\\windows\\temp\\MIXEDCASE.INI"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PathsTest, RelativePathsStartAtTheCurrentDirectory) {
    WCHAR buffer[MAX_PATH];
    // "C:\Windows\System32" has 3 + 7 + 1 + 8 = 19 characters; on success the terminator is not
    // counted. The relative paths below rest on this starting directory.
    ASSERT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 19u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32");
    EXPECT_EQ(HostPathOf(u"spool\\x.txt"), RootPath() + "/drive_c/Windows/System32/spool/x.txt");
    EXPECT_EQ(HostPathOf(u"..\\win.ini"), RootPath() + "/drive_c/Windows/win.ini");
    // A leading separator without a drive means the root of the current drive, not the current
    // directory.
    EXPECT_EQ(HostPathOf(u"\\Temp"), RootPath() + "/drive_c/Temp");

    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Windows\\Temp"));
    EXPECT_EQ(HostPathOf(u"a.txt"), RootPath() + "/drive_c/Windows/Temp/a.txt");
    // A drive without a separator is relative: C: is the current drive, so its current directory
    // applies, while D: has none set here and starts at its root.
    EXPECT_EQ(HostPathOf(u"C:b.txt"), RootPath() + "/drive_c/Windows/Temp/b.txt");
    EXPECT_EQ(HostPathOf(u"D:b.txt"), RootPath() + "/drive_d/b.txt");

    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\NoSuchFolder"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The reset brings the starting directory back: 19 characters again, where C:\Windows\Temp
    // would give 15.
    PlatResetState();
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 19u);
}

TEST_F(PathsTest, CurrentDirectoryAnswersTheSizeNeededWhenShort) {
    WCHAR small[5];
    EXPECT_EQ(GetCurrentDirectoryW(5, small), 20u);  // 19 characters and the terminator
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), 20u);
}

TEST_F(PathsTest, RefusedPaths) {
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    // From C:\Windows\System32 two steps up reach C:\, so the third ".." in the second case would
    // leave the drive.
    const Case cases[] = {
        {u"C:\\..\\etc\\passwd", ERROR_PATH_NOT_FOUND},   // above the drive
        {u"..\\..\\..\\x", ERROR_PATH_NOT_FOUND},          // the same, from the current directory
        {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},      // UNC
        {u"C:\\Windows\\a<b", ERROR_INVALID_NAME},
        {u"C:\\Windows\\a|b\\c", ERROR_INVALID_NAME},
        {u"C:\\Windows\\*.ini", ERROR_INVALID_NAME},      // wildcards only where a search allows them
        {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.path));
        EXPECT_FALSE(PlatHostPath(c.path).has_value());
        // Neighbouring cases can expect the same code, so the last error is cleared first;
        // otherwise a code left by the previous case could pass for this one.
        SetLastError(0);
        EXPECT_EQ(CreateFileW(c.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(PathsTest, DotsAndTrailingDotsCollapse) {
    // The single dot vanishes, System32 and the ".." after it cancel out, and the final separator
    // goes.
    EXPECT_EQ(HostPathOf(u"C:\\Windows\\.\\System32\\..\\Temp\\"), RootPath() + "/drive_c/Windows/Temp");
    EXPECT_EQ(HostPathOf(u"C:\\Windows\\file.txt. "), RootPath() + "/drive_c/Windows/file.txt");
}

TEST_F(PathsTest, FullPathNameIsNormalisedWithoutTouchingTheDisk) {
    WCHAR buffer[MAX_PATH];
    LPWSTR filePart = nullptr;
    const DWORD n = GetFullPathNameW(u"..\\Fonts\\arial.ttf", MAX_PATH, buffer, &filePart);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Fonts\\arial.ttf");
    EXPECT_EQ(n, 26u);
    // The pointer leads into buffer, so the file part must be compared before the next call is
    // handed the same buffer.
    ASSERT_NE(filePart, nullptr);
    EXPECT_EQ(std::u16string(filePart), u"arial.ttf");
    // The full name C:\Windows\System32\x.dat has 19 + 1 + 5 = 25 characters, 26 with the
    // terminator. The 26 above is a written length without it, so the two numbers agree only by
    // chance.
    EXPECT_EQ(GetFullPathNameW(u"x.dat", 4, buffer, nullptr), 26u);  // needed size with terminator
}

}  // namespace
