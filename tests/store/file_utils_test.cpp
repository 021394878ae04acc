// File operations: counted byte I/O, time comparison and copies out of the driver directory.
#include <platform/windows.h>

#include "store/file_utils.h"
#include "store_fixture.h"

namespace {

// Exercises the store's file helpers on files the tests create: exact-length reads and writes,
// time comparison, copies out of the driver directory, and deletion. WriteRootFile supplies the
// contents and SetWriteTime then fixes the age order that the comparison and the mode 2 copies
// depend on. Copies are judged by the returned value and by reading the target back, because TRUE
// can also mean that an existing copy was kept.
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class FileUtilsTest : public StoreContextTest {
protected:
    // The words arrive high first, but FILETIME holds the low word first, hence the swapped
    // initialiser. The file must already exist, and sharing is 0, so no other handle may have it
    // open.
    static void SetWriteTime(const std::u16string& name, DWORD high, DWORD low) {
        HANDLE f = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        FILETIME t{low, high};
        EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &t));
        CloseHandle(f);
    }
    static std::u16string Driver(const char16_t* name) { return std::u16string(kDriverDir) + name; }
};

TEST_F(FileUtilsTest, ByteIoReportsShortTransfers) {
    ASSERT_TRUE(WriteRootFile(u"C:\\data.bin", "abcd"));
    HANDLE f = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    EXPECT_EQ(StoReadFileBytes(f, buffer, 2), 2);
    // A short read is an error, not a count: four bytes are asked for, two remain of "abcd", and
    // the answer is -1.
    EXPECT_EQ(StoReadFileBytes(f, buffer, 4), -1) << "only two bytes were left";
    EXPECT_EQ(StoWriteFileBytes(f, "x", 1), -1) << "opened for reading";
    CloseHandle(f);
}

TEST_F(FileUtilsTest, TimeComparisonByMode) {
    ASSERT_TRUE(WriteRootFile(u"C:\\a.txt", "a"));
    ASSERT_TRUE(WriteRootFile(u"C:\\b.txt", "b"));
    SetWriteTime(u"C:\\a.txt", 0x01D00000, 0x80000000);
    SetWriteTime(u"C:\\b.txt", 0x01D00000, 0x80000000);
    EXPECT_TRUE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 0));
    EXPECT_TRUE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 1));
    // One tick below 0x80000000. Compared as signed numbers, the low words would order the other
    // way round.
    SetWriteTime(u"C:\\b.txt", 0x01D00000, 0x7FFFFFFF);  // older by the low word (unsigned)
    EXPECT_FALSE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 0));
    EXPECT_FALSE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 1));
    // The low word is now smaller than a's but the high word is larger, so the high word has to
    // decide first.
    SetWriteTime(u"C:\\b.txt", 0x01D00001, 0x00000000);  // newer by the high word
    EXPECT_TRUE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 1));
    EXPECT_FALSE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\b.txt", 2));
    EXPECT_FALSE(StoCompareFileTimes(u"C:\\a.txt", u"C:\\missing.txt", 1));
}

TEST_F(FileUtilsTest, SystemCopiesAreMadeWhenMissingAndRefreshedWhenOlder) {
    ASSERT_TRUE(WriteRootFile(Driver(u"QXFONT.dat"), "v2"));
    SetWriteTime(Driver(u"QXFONT.dat"), 0x01D00000, 200);
    const std::u16string target = u"C:\\Windows\\System32\\QXFONT.dat";

    ASSERT_TRUE(StoSyncSystemFile(u"QXFONT.dat", nullptr, 1, ctx));
    EXPECT_EQ(ReadRootFile(target), "v2");
    ASSERT_TRUE(WriteRootFile(target, "old"));
    SetWriteTime(target, 0x01D00000, 100);
    EXPECT_TRUE(StoSyncSystemFile(u"QXFONT.dat", nullptr, 1, ctx)) << "mode 1 keeps an existing copy";
    EXPECT_EQ(ReadRootFile(target), "old");

    EXPECT_TRUE(StoSyncSystemFile(u"QXFONT.dat", nullptr, 2, ctx)) << "an older copy is refreshed";
    EXPECT_EQ(ReadRootFile(target), "v2");
    // At 300 against the driver's 200 nothing needs copying; mode 2 then gives the same FALSE as a
    // missing source.
    SetWriteTime(target, 0x01D00000, 300);
    EXPECT_FALSE(StoSyncSystemFile(u"QXFONT.dat", nullptr, 2, ctx)) << "a current copy answers 0";
    EXPECT_FALSE(StoSyncSystemFile(u"MISSING.dat", nullptr, 1, ctx));
}

TEST_F(FileUtilsTest, CopiesFromTheDriverDirectoryRefuseNamesThatLeaveTheirFolder) {
    ASSERT_TRUE(WriteRootFile(Driver(u"QXLIST.ini"), "list"));
    // With no source name given, the last part of the destination selects the file in the driver
    // directory.
    ASSERT_TRUE(StoCopyFromDriverDir(u"C:\\_qsvl\\QXLIST.ini", nullptr, 1, ctx));
    EXPECT_EQ(ReadRootFile(u"C:\\_qsvl\\QXLIST.ini"), "list");
    EXPECT_TRUE(StoCopyFromDriverDir(u"QXLIST.ini", nullptr, 1, ctx)) << "a bare name goes to the system directory";
    EXPECT_EQ(ReadRootFile(u"C:\\Windows\\System32\\QXLIST.ini"), "list");
    // Two steps up from C:\Windows\System32 is C:\, so the next check looks there for a stray
    // copy.
    EXPECT_FALSE(StoCopyFromDriverDir(u"..\\..\\QXLIST.ini", nullptr, 1, ctx));
    EXPECT_FALSE(ReadRootFile(u"C:\\QXLIST.ini").has_value());
    EXPECT_FALSE(StoCopyFromDriverDir(u"C:\\_qsvl\\x.ini", u"..\\..\\..\\win.ini", 1, ctx));

    // A copy whose time equals the driver's file counts as current.
    EXPECT_FALSE(StoCopyFromDriverDir(u"C:\\_qsvl\\QXLIST.ini", nullptr, 2, ctx));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\QXLIST.ini", "changed"));
    SetWriteTime(u"C:\\_qsvl\\QXLIST.ini", 0x01D00000, 5);
    EXPECT_TRUE(StoCopyFromDriverDir(u"C:\\_qsvl\\QXLIST.ini", nullptr, 2, ctx));
    EXPECT_EQ(ReadRootFile(u"C:\\_qsvl\\QXLIST.ini"), "list");
}

TEST_F(FileUtilsTest, DeletionReportsWhetherTheFileIsGone) {
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\x.txt", "x"));
    // DeleteFileW refuses a read-only file, so the deletion succeeds only if the attribute is
    // cleared first.
    SetFileAttributesW(u"C:\\_qsvl\\x.txt", FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(StoDeleteFile(u"C:\\_qsvl\\x.txt"));
    EXPECT_FALSE(StoFileExists(u"C:\\_qsvl\\x.txt"));
    EXPECT_FALSE(StoDeleteFile(u"C:\\_qsvl\\x.txt")) << "attributes of a missing file cannot be reset";
}

}  // namespace
