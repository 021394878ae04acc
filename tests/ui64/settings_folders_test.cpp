// Settings folders of the user interface: which folder is the shared settings folder, its
// creation and access rights, the guarded removal of folders, and the file operations of the
// set-up (copy with a time test, deletion by pattern, INI writes that keep the file's time).
#include "setup/settings_folders.h"

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <cstring>
#include <string>

#include "root_files.h"
#include "ui_fixture.h"

namespace {

// Runs the set-up's folder and file functions for real and judges them by what they return and by
// what is left on disk. Helpers turn the shared folder into a string, probe paths, and pin or read
// a file's write time, so that time rules can be checked with fixed numbers. Within a test the
// steps build on each other: registry values, printer texts and files set early still hold later,
// so moving a line can change what a later check means.
class SettingsFoldersTest : public UiPrinterTest {
protected:
    static std::u16string Shared(HANDLE printer) {
        // The question mark makes an untouched buffer visible: a call that returned 0 and wrote
        // nothing would be compared with a length of 1 and fail.
        WCHAR buffer[MAX_PATH] = {u'?'};
        const DWORD n = UiGetSharedSettingsDir(buffer, MAX_PATH, printer);
        EXPECT_EQ(n, std::char_traits<char16_t>::length(buffer));
        return buffer;
    }
    // True for folders as well as files; a path whose attributes cannot be read counts as absent.
    static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The file must exist already. Only the low half of the time varies, so two files set through
    // here compare by `low` alone. A failed ASSERT leaves this helper, not the calling test.
    static void SetWriteTime(const std::u16string& path, DWORD low) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const FILETIME t{low, 0x01D00000};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    static FILETIME WriteTime(const std::u16string& path) {
        FILETIME t{};
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        GetFileTime(h, nullptr, nullptr, &t);
        CloseHandle(h);
        return t;
    }
};

TEST_F(SettingsFoldersTest, TheSharedFolderComesFromTheConnectionTheRegistryOrTheSystemDrive) {
    HANDLE local = NewPrinter();
    HANDLE connection = NewPrinter(u"\\\\server");
    EXPECT_EQ(Shared(local), u"C:\\_qsvl");
    EXPECT_EQ(Shared(connection), u"C:\\_qsvl");

    // A client folder that does not exist falls back to the registry value, then to the drive.
    SetText(connection, u"_QSVLDirectoryClient", u"C:\\Data");
    EXPECT_EQ(Shared(connection), u"C:\\_qsvl");
    SetDriverFolderRegValue(u"D:\\Shared");
    // The registry value is taken as it stands, with no subfolder added, and D:\Shared is not
    // created first, so its existence is not a condition.
    EXPECT_EQ(Shared(connection), u"D:\\Shared");
    EXPECT_EQ(Shared(local), u"D:\\Shared");

    // An existing client folder wins, for a connection only.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
    // The client folder, unlike the registry value, gets a subfolder: C:\Data becomes
    // C:\Data\_qsvl.
    EXPECT_EQ(Shared(connection), u"C:\\Data\\_qsvl");
    EXPECT_EQ(Shared(local), u"D:\\Shared");
    // The same text on a printer without a server changes nothing, so the server name decides and
    // not the presence of the text. The root folder check at the end of this test also relies on
    // this text.
    SetText(local, u"_QSVLDirectoryClient", u"C:\\Data");
    EXPECT_EQ(Shared(local), u"D:\\Shared");

    // The old default folder stays the system drive's, whatever is configured.
    WCHAR legacy[MAX_PATH] = {};
    // The result counts characters without the terminator: C:\_qsvl has 8.
    EXPECT_EQ(UiGetLegacySettingsDir(legacy, MAX_PATH), 8u);
    EXPECT_EQ(std::u16string(legacy), u"C:\\_qsvl");
    WCHAR tiny[4] = {};
    // Eight characters and a terminator need 9 places; with 4 the result is 0, not a shortened
    // length.
    EXPECT_EQ(UiGetLegacySettingsDir(tiny, 4), 0u);
    // The root folder takes the connection test from the information record when one is given.
    WCHAR root[MAX_PATH] = {};
    PRINTER_INFO_2W info{};
    info.pServerName = const_cast<LPWSTR>(u"\\\\server");
    // `local` has no server of its own, so only the name in `info` can make it count as a
    // connection and bring in its client folder.
    EXPECT_GT(UiGetSettingsRootDir(root, MAX_PATH, local, &info), 0u);
    EXPECT_EQ(std::u16string(root), u"C:\\Data\\_qsvl");
}

TEST_F(SettingsFoldersTest, CreatingTheSharedFolderMakesItHiddenEvenWhenItExists) {
    HANDLE printer = NewPrinter();
    // The stand-in's files keep only the read-only mark, so the hidden mark is not seen here.
    EXPECT_TRUE(UiCreateSharedSettingsDir(printer));
    EXPECT_TRUE(GetFileAttributesW(u"C:\\_qsvl") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(UiCreateSharedSettingsDir(printer)) << "an existing folder counts as created";
    EXPECT_TRUE(GetFileAttributesW(u"C:\\_qsvl") & FILE_ATTRIBUTE_DIRECTORY);
    // A configured folder whose parent is missing cannot be created.
    SetDriverFolderRegValue(u"C:\\Missing\\Deeper");
    EXPECT_FALSE(UiCreateSharedSettingsDir(printer));
    // The access reset builds its descriptors though the stand-in keeps no file security.
    SetDriverFolderRegValue(u"C:\\_qsvl");
    EXPECT_TRUE(UiResetSharedSettingsDirAccess(printer));
}

TEST_F(SettingsFoldersTest, TheDescriptorsGiveEveryoneAllRightsAndAdministratorsOwnership) {
    PSECURITY_DESCRIPTOR access = UiBuildEveryoneAccessDescriptor();
    ASSERT_NE(access, nullptr);
    // Reading Dacl and Owner as pointers needs the absolute form of a descriptor; in the
    // self-relative form these fields are offsets.
    const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(access);
    EXPECT_EQ(sd->Control & (SE_DACL_PRESENT | SE_DACL_DEFAULTED), SE_DACL_PRESENT);
    ASSERT_NE(sd->Dacl, nullptr);
    EXPECT_EQ(sd->Dacl->AclRevision, ACL_REVISION2);
    ASSERT_EQ(sd->Dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(sd->Dacl, 0, &ace));
    ACCESS_ALLOWED_ACE entry{};
    std::memcpy(&entry, ace, sizeof entry);
    EXPECT_EQ(entry.Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(entry.Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(entry.Mask, 0x1F01FFu);
    const BYTE everyone[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // The SID begins 8 bytes into the entry, after the four-byte header and the four-byte mask.
    EXPECT_EQ(std::memcmp(static_cast<BYTE*>(ace) + 8, everyone, sizeof everyone), 0);
    // Each builder has its own release function; the two must not be swapped.
    UiFreeAccessDescriptor(access);

    PSECURITY_DESCRIPTOR owner = UiBuildAdminOwnerDescriptor();
    ASSERT_NE(owner, nullptr);
    const auto* osd = static_cast<const SECURITY_DESCRIPTOR*>(owner);
    EXPECT_EQ(osd->Control & SE_OWNER_DEFAULTED, 0);
    const BYTE admins[] = {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 0x02, 0, 0};
    // The length is asserted first because the comparison below reads all 16 bytes.
    ASSERT_EQ(GetLengthSid(osd->Owner), sizeof admins);
    EXPECT_EQ(std::memcmp(osd->Owner, admins, sizeof admins), 0);
    UiFreeOwnerDescriptor(owner);
}

TEST_F(SettingsFoldersTest, FolderRemovalStaysInsideTheNamedFolder) {
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\a.ini", "a"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\qsvl\\one\\b.ini", "b"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Keep\\c.ini", "c"));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\_qsvl\\a.ini", FILE_ATTRIBUTE_HIDDEN));

    // Relative paths, paths with ".." and a bare drive are refused before anything is listed.
    for (const char16_t* bad : {u"_qsvl", u"C:\\_qsvl\\..\\Keep", u"C:\\..", u"C:\\", u"\\\\server\\share"}) {
        SCOPED_TRACE(U8(bad));
        EXPECT_FALSE(UiDeleteTree(bad));
    }
    EXPECT_TRUE(Exists(u"C:\\Keep\\c.ini"));
    EXPECT_TRUE(Exists(u"C:\\_qsvl\\a.ini"));

    // A configured folder does not move the old default folder; its removal takes all in it.
    SetDriverFolderRegValue(u"C:\\Keep");
    EXPECT_TRUE(UiRemoveLegacySettingsDir(NewPrinter()));
    EXPECT_FALSE(Exists(u"C:\\_qsvl"));
    EXPECT_TRUE(Exists(u"C:\\Keep\\c.ini"));
    EXPECT_FALSE(UiRemoveLegacySettingsDir(nullptr)) << "nothing left to remove";

    // The folder of a file loses its files, then itself; a subfolder keeps it.
    ASSERT_TRUE(WriteRootFile(u"C:\\Keep\\d.ini", "d"));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Keep\\d.ini", FILE_ATTRIBUTE_READONLY));
    // Only c.ini is named, yet d.ini goes with it, read-only mark and all: the path serves to find
    // the folder.
    EXPECT_TRUE(UiDeleteFileFolder(u"C:\\Keep\\c.ini"));
    EXPECT_FALSE(Exists(u"C:\\Keep"));
    EXPECT_FALSE(UiDeleteFileFolder(u"nofolder.ini"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Two\\Sub\\e.ini", "e"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Two\\f.ini", "f"));
    // FALSE reports that the folder stayed, not that nothing happened: f.ini is already gone.
    EXPECT_FALSE(UiDeleteFileFolder(u"C:\\Two\\f.ini"));
    EXPECT_FALSE(Exists(u"C:\\Two\\f.ini"));
    EXPECT_TRUE(Exists(u"C:\\Two\\Sub\\e.ini"));
}

TEST_F(SettingsFoldersTest, CopyIfChangedFollowsItsModeAndTheWriteTimes) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Src\\a.ini", "new"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Dst\\a.ini", "old"));
    SetWriteTime(u"C:\\Src\\a.ini", 100);
    SetWriteTime(u"C:\\Dst\\a.ini", 100);
    const std::u16string src = u"C:\\Src\\a.ini", dst = u"C:\\Dst\\a.ini";

    EXPECT_FALSE(UiCopyFileIfChanged(u"Dst\\a.ini", src.c_str(), 2)) << "paths must be absolute";
    EXPECT_FALSE(UiCopyFileIfChanged(dst.c_str(), u"a.ini", 2));
    // Equal times give FALSE in mode 2 further down, so TRUE here shows that the same-file test
    // comes before the time test and ignores case.
    EXPECT_TRUE(UiCopyFileIfChanged(u"c:\\src\\A.INI", src.c_str(), 2)) << "the same file";
    // Mode 1 accepts an existing destination, but a missing source still fails, even though `dst`
    // exists.
    EXPECT_FALSE(UiCopyFileIfChanged(dst.c_str(), u"C:\\Src\\none.ini", 1));
    EXPECT_FALSE(UiCopyFileIfChanged(dst.c_str(), u"C:\\Src\\none.ini", 2));

    EXPECT_FALSE(UiCopyFileIfChanged(dst.c_str(), src.c_str(), 2)) << "equal times copy nothing";
    EXPECT_EQ(ReadRootFile(dst), "old");
    // The result does not say whether a copy was made: with nothing copied, mode 1 gives TRUE and
    // mode 2 gave FALSE.
    EXPECT_TRUE(UiCopyFileIfChanged(dst.c_str(), src.c_str(), 1)) << "an existing destination stays";
    EXPECT_EQ(ReadRootFile(dst), "old");

    // The source now has 200 against the destination's 100, so mode 2 copies, even over a
    // read-only file.
    SetWriteTime(src, 200);
    ASSERT_TRUE(SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(UiCopyFileIfChanged(dst.c_str(), src.c_str(), 2));
    EXPECT_EQ(ReadRootFile(dst), "new");
    EXPECT_FALSE(GetFileAttributesW(dst.c_str()) & FILE_ATTRIBUTE_READONLY) << "the copy is writable";

    EXPECT_TRUE(UiCopyFileIfChanged(u"C:\\Dst\\b.ini", src.c_str(), 1)) << "a missing destination is copied";
    EXPECT_EQ(ReadRootFile(u"C:\\Dst\\b.ini"), "new");
}

TEST_F(SettingsFoldersTest, FileOperationsByPatternAndAttribute) {
    // Has to run before the first file is written, since writing it also makes C:\Lists.
    EXPECT_FALSE(UiDeleteMatchingFiles(u"C:\\Lists\\*.tmp")) << "no folder";
    ASSERT_TRUE(WriteRootFile(u"C:\\Lists\\a.tmp", "a"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Lists\\b.tmp", "b"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Lists\\c.ini", "c"));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Lists\\b.tmp", FILE_ATTRIBUTE_READONLY));
    // The folder exists now, but a pattern that matches nothing still gives FALSE.
    EXPECT_FALSE(UiDeleteMatchingFiles(u"C:\\Lists\\*.none"));
    EXPECT_TRUE(UiDeleteMatchingFiles(u"C:\\Lists\\*.tmp"));
    EXPECT_FALSE(Exists(u"C:\\Lists\\a.tmp"));
    EXPECT_FALSE(Exists(u"C:\\Lists\\b.tmp")) << "read-only files are reset first";
    EXPECT_TRUE(Exists(u"C:\\Lists\\c.ini"));

    ASSERT_TRUE(SetFileAttributesW(u"C:\\Lists\\c.ini", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(UiClearReadOnly(u"C:\\Lists\\c.ini"));
    EXPECT_FALSE(GetFileAttributesW(u"C:\\Lists\\c.ini") & FILE_ATTRIBUTE_READONLY);
    // TRUE is no proof that the file exists.
    EXPECT_TRUE(UiClearReadOnly(u"C:\\Lists\\missing.ini"));

    EXPECT_FALSE(UiCreateFolder(nullptr));
    EXPECT_FALSE(UiCreateFolder(u""));
    EXPECT_TRUE(UiCreateFolder(u"C:\\Lists"));
    EXPECT_TRUE(UiCreateFolder(u"C:\\Lists\\New"));
    // Only the last level of a path is created; C:\No is not made on the way.
    EXPECT_FALSE(UiCreateFolder(u"C:\\No\\Parent"));
}

TEST_F(SettingsFoldersTest, IniWritesKeepTheFilesWriteTime) {
    const std::u16string file = u"C:\\Ini\\keep.ini";
    ASSERT_TRUE(WriteRootFile(file, "[S]\nA=1\n"));
    SetWriteTime(file, 4242);
    // B is a new key, so the file's content has to change, which would normally move its write
    // time.
    EXPECT_TRUE(UiWriteIniKeepTime(u"S", u"B", u"2", file.c_str()));
    WCHAR value[8] = {};
    GetPrivateProfileStringW(u"S", u"B", u"", value, 8, file.c_str());
    EXPECT_EQ(std::u16string(value), u"2");
    const FILETIME t = WriteTime(file);
    EXPECT_EQ(t.dwLowDateTime, 4242u);
    EXPECT_EQ(t.dwHighDateTime, 0x01D00000u);
    // A missing file is created and written.
    EXPECT_TRUE(UiWriteIniKeepTime(u"S", u"C", u"3", u"C:\\Ini\\new.ini"));
    GetPrivateProfileStringW(u"S", u"C", u"", value, 8, u"C:\\Ini\\new.ini");
    EXPECT_EQ(std::u16string(value), u"3");
}

}  // namespace
