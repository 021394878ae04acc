// What the platform reads from the host is a regular file of bounded size: a FIFO, a device,
// a folder or a link to one of them is refused at once, through every reader (INI functions,
// file handles, copies), and a file past its kind's
// size limit is refused without being read.
#include "machine_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

constexpr const char16_t* kName = u"C:\\Windows\\Temp\\odd.ini";
constexpr const char16_t* kFolder = u"C:\\Windows\\Temp";

enum class Odd { Fifo, DevZeroLink, Folder, FolderLink, FifoLink };

// Puts a thing of the given kind at kName's host path, in place of what was there.
void Plant(Odd kind) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\Temp\\seed.txt", "x"));
    const std::string path = HostPathOf(kFolder) + "/odd.ini";
    const std::string aside = HostPathOf(kFolder) + "/aside";
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
    ::unlink(aside.c_str());
    ::rmdir(aside.c_str());
    switch (kind) {
        case Odd::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Odd::DevZeroLink: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
        case Odd::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); break;
        case Odd::FolderLink:
            ASSERT_EQ(::mkdir(aside.c_str(), 0700), 0);
            ASSERT_EQ(::symlink(aside.c_str(), path.c_str()), 0);
            break;
        case Odd::FifoLink:
            ASSERT_EQ(::mkfifo(aside.c_str(), 0600), 0);
            ASSERT_EQ(::symlink(aside.c_str(), path.c_str()), 0);
            break;
    }
}

const char* NameOf(Odd kind) {
    switch (kind) {
        case Odd::Fifo: return "FIFO";
        case Odd::DevZeroLink: return "link to /dev/zero";
        case Odd::Folder: return "folder";
        case Odd::FolderLink: return "link to a folder";
        case Odd::FifoLink: return "link to a FIFO";
    }
    return "?";
}

class HostReadsTest : public MachineRootTest {};

// Each reader on each odd kind: refused with an error, the thing left in place. A reader
// that blocked or read without end would hang the test (and its time-out fails it).
TEST_F(HostReadsTest, FifosDevicesAndFoldersAreRefusedByEveryReader) {
    const Odd kinds[] = {Odd::Fifo, Odd::DevZeroLink, Odd::Folder, Odd::FolderLink, Odd::FifoLink};
    for (const Odd kind : kinds) {
        SCOPED_TRACE(NameOf(kind));
        Plant(kind);
        const bool folder = kind == Odd::Folder || kind == Odd::FolderLink;

        char16_t buffer[64] = u"#";
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"fallback", buffer, 64, kName), 0u);
        EXPECT_EQ(buffer[0], u'\0');
        EXPECT_EQ(GetLastError(), folder ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, kName), 7u);
        // A write must not replace the thing with a file of its own either.
        EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", kName));

        HANDLE file = CreateFileW(kName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (!folder) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
        file = CreateFileW(kName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);

        EXPECT_FALSE(CopyFileW(kName, u"C:\\Windows\\Temp\\copy.ini", FALSE));
        EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\Temp\\copy.ini"), INVALID_FILE_ATTRIBUTES);

        struct stat st {};
        EXPECT_EQ(::lstat((HostPathOf(kFolder) + "/odd.ini").c_str(), &st), 0) << "left in place";
    }
}

// An INI file past the INI size limit is refused, not read (the file is sparse: its size
// costs no disk); one within it is read as usual.
TEST_F(HostReadsTest, AnIniPastItsSizeLimitIsRefused) {
    ASSERT_TRUE(WriteRootFile(kName, "[S]\r\nK=v\r\n"));
    char16_t buffer[16] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buffer, 16, kName), 1u);
    EXPECT_EQ(std::u16string(buffer), u"v");

    const std::string host = HostPathOf(kName);
    ASSERT_EQ(::truncate(host.c_str(), (64 << 20) + 1), 0);
    buffer[0] = u'#';
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"fallback", buffer, 16, kName), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"w", kName)) << "a file it cannot read is not rewritten";
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (64 << 20) + 1);
}

}  // namespace
