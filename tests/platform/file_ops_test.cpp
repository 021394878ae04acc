// Names in the file system: attributes, copy, move, delete, folders, searches and temporary
// file names.
#include "machine_root.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

class FileOpsTest : public MachineRootTest {
protected:
    // Collects the names in the order the search delivers them, which the callers compare
    // directly. A search that cannot start gives an empty list.
    static std::vector<std::u16string> Find(const char16_t* pattern) {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern, &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileW has already filled data with the first match, so the body runs before the
        // first call for another one; a plain while loop would lose that name.
        do {
            names.emplace_back(data.cFileName);
        } while (FindNextFileW(find, &data));
        // The loop ends on a FALSE that could also mean a failure; this error tells the two apart.
        // It is read before FindClose, which could change it.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        return names;
    }
};

TEST_F(FileOpsTest, AttributesOfFilesFoldersAndMissingPaths) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\a.txt", "a"));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\A.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Here the folder is missing and not just the last part of the path, and the error has to tell
    // the two cases apart.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Missing\\x.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(SetFileAttributesW(u"C:\\Windows\\a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // The archive bit was set along with read-only but is not reported back, so a caller cannot
    // rely on it here.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\a.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Read-only protects the file from deletion, so the attribute has to be cleared before the
    // delete below can succeed.
    EXPECT_FALSE(DeleteFileW(u"C:\\Windows\\a.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Windows\\a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"C:\\Windows\\a.txt"));
    EXPECT_FALSE(DeleteFileW(u"C:\\Windows\\a.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileOpsTest, CopyHonoursFailIfExistsAndKeepsTheWriteTime) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\src.ini", "new"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\dst.ini", "old"));
    // The target is spelled differently from the file on disk, so the existing file must be found
    // without regard to case. The content check afterwards shows that the refused copy changed
    // nothing.
    EXPECT_FALSE(CopyFileW(u"C:\\Windows\\src.ini", u"C:\\Windows\\DST.ini", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadRootFile(u"C:\\Windows\\dst.ini").value_or(""), "old");

    ASSERT_TRUE(CopyFileW(u"C:\\Windows\\src.ini", u"C:\\Windows\\DST.ini", FALSE));
    EXPECT_EQ(ReadRootFile(u"C:\\Windows\\dst.ini").value_or(""), "new");
    WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
    GetFileAttributesExW(u"C:\\Windows\\src.ini", GetFileExInfoStandard, &a);
    GetFileAttributesExW(u"C:\\Windows\\dst.ini", GetFileExInfoStandard, &b);
    // The target was written before the copy, so equal times mean that the source's write time was
    // carried over.
    EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);

    EXPECT_FALSE(CopyFileW(u"C:\\Windows\\none.ini", u"C:\\Windows\\x.ini", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CopyFileW(u"C:\\Windows\\src.ini", u"C:\\Nowhere\\x.ini", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The flag matters only when the target exists; a new name is copied with it set.
    EXPECT_TRUE(CopyFileW(u"C:\\Windows\\src.ini", u"C:\\Windows\\fresh.ini", TRUE));
}

TEST_F(FileOpsTest, MoveReplacesOnlyWhenAsked) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\one.txt", "1"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\two.txt", "2"));
    EXPECT_FALSE(MoveFileExW(u"C:\\Windows\\one.txt", u"C:\\Windows\\two.txt", 0));
    // A move onto an existing name reports a different error from a copy, which answers
    // ERROR_FILE_EXISTS in the same situation.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(MoveFileExW(u"C:\\Windows\\one.txt", u"C:\\Windows\\TWO.TXT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadRootFile(u"C:\\Windows\\two.txt").value_or(""), "1");
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\one.txt"), INVALID_FILE_ATTRIBUTES);

    // Renaming to another spelling of the same name changes the spelling.
    ASSERT_TRUE(MoveFileExW(u"C:\\Windows\\two.txt", u"C:\\Windows\\Two.Txt", 0));
    // The comparison is exact, so this checks the spelling stored on disk and also that just one
    // entry is left.
    EXPECT_EQ(Find(u"C:\\Windows\\two.*"), std::vector<std::u16string>{u"Two.Txt"});
}

TEST_F(FileOpsTest, FoldersAreMadeAndRemovedWithWindowsErrors) {
    EXPECT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\data", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\Missing\\Sub", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(WriteRootFile(u"C:\\Data\\f.txt", "x"));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // Each removal call refuses the other kind of object with its own error: a folder removal on a
    // file gives ERROR_DIRECTORY, a file deletion on a folder gives ERROR_ACCESS_DENIED.
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\f.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_FALSE(DeleteFileW(u"C:\\Data"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The folder has to be emptied first; its removal was refused above while this file was in it.
    ASSERT_TRUE(DeleteFileW(u"C:\\Data\\f.txt"));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\DATA"));
}

TEST_F(FileOpsTest, SearchMatchesWildcardsWithoutCase) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\S", nullptr));
    // The files are created out of order on purpose for the lists below, which expect sorted
    // results. The sort ignores case: readme comes before Sub, while a plain comparison of
    // character codes would put the capital S first.
    for (const char16_t* name : {u"C:\\S\\b.INI", u"C:\\S\\a.ini", u"C:\\S\\c.txt", u"C:\\S\\readme", u"C:\\S\\a1.ini"})
        ASSERT_TRUE(WriteRootFile(name, "x"));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\S\\Sub", nullptr));

    struct Case {
        const char16_t* pattern;
        std::vector<std::u16string> names;
    };
    // A question mark stands for one character, so ?.ini leaves out a1.ini. The pattern *.* also
    // finds names without a dot, and readme.* finds readme. A pattern without wildcards answers
    // with the stored spelling, Sub for SUB.
    const Case cases[] = {
        {u"C:\\S\\*.ini", {u"a.ini", u"a1.ini", u"b.INI"}},
        {u"C:\\S\\?.ini", {u"a.ini", u"b.INI"}},
        {u"C:\\S\\*", {u".", u"..", u"a.ini", u"a1.ini", u"b.INI", u"c.txt", u"readme", u"Sub"}},
        {u"C:\\S\\*.*", {u".", u"..", u"a.ini", u"a1.ini", u"b.INI", u"c.txt", u"readme", u"Sub"}},
        {u"C:\\S\\readme.*", {u"readme"}},
        {u"c:\\s\\SUB", {u"Sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.pattern));
        EXPECT_EQ(Find(c.pattern), c.names);
    }

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"C:\\S\\Sub", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(find);
    EXPECT_EQ(FindFirstFileW(u"C:\\S\\*.doc", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(u"C:\\NoSuch\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The folder exists, but nothing follows the last backslash, so there is no name to match and
    // the error is file not found, not path not found.
    EXPECT_EQ(FindFirstFileW(u"C:\\S\\", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileOpsTest, DriveRootSearchHasNoDotEntries) {
    // Searches inside C:\S list the dot entries; the root of the drive has no parent and must not.
    // The count for Windows makes sure that the list is not simply empty.
    const auto names = Find(u"C:\\*");
    EXPECT_EQ(std::count(names.begin(), names.end(), u"."), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Windows"), 1);
}

TEST_F(FileOpsTest, TempFileNamesAreUniqueAndCreated) {
    WCHAR folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    std::set<std::u16string> seen;
    for (int i = 0; i < 3; ++i) {
        WCHAR name[MAX_PATH];
        // With 0 as the number the function picks one itself and creates the file. Only the first
        // three characters of the prefix are used, so qsvlx becomes qsv.
        const UINT unique = GetTempFileNameW(folder, u"qsvlx", 0, name);
        ASSERT_NE(unique, 0u);
        EXPECT_TRUE(std::u16string(name).find(u"qsv") != std::u16string::npos);
        EXPECT_TRUE(std::u16string(name).ends_with(u".TMP"));
        EXPECT_NE(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
        // Inserting into the set reports false for a name already in it, so a repeated name fails
        // here.
        EXPECT_TRUE(seen.insert(name).second);
    }
    WCHAR fixed[MAX_PATH];
    // A number given by the caller is returned unchanged and written in hexadecimal, so 0x1F
    // becomes 1F in the name. The two-letter prefix is used as it is, without padding.
    EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp", u"ab", 0x1F, fixed), 0x1Fu);
    EXPECT_EQ(std::u16string(fixed), u"C:\\Windows\\Temp\\ab1F.TMP");
    EXPECT_EQ(GetFileAttributesW(fixed), INVALID_FILE_ATTRIBUTES);  // a given number creates nothing
}

}  // namespace
