// The platform's file traffic: a write of the bytes a file holds already leaves the file as
// it is (same inode, same times, no temporary file left), whichever writer does it; a file
// read before is read again as soon as any process changes it, in place or by a rename; a
// folder that exists is left alone.
#include "machine_root.h"

#include <platform/atomic_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Inode and modification time of every file under the root.
struct Identity {
    ino_t inode = 0;
    long long modifiedNs = 0;
    bool operator==(const Identity& o) const { return inode == o.inode && modifiedNs == o.modifiedNs; }
};

std::map<std::string, Identity> Snapshot(const std::string& root) {
    std::map<std::string, Identity> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        files[entry.path().string()] =
            Identity{st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

// Sets a file's times back by an hour, as for a file written long before this process.
void Age(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    const timespec when{st.st_mtim.tv_sec - 3600, st.st_mtim.tv_nsec};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void AgeAll(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) Age(entry.path().string());
}


class FileTrafficTest : public MachineRootTest {
protected:
    HANDLE AddPrinter() {
        PlatPrinterSpec spec;
        spec.name = u"P";
        spec.driver.name = u"D";
        spec.driver.driverPath = u"qsvlgr.dll";
        EXPECT_TRUE(PlatAddPrinter(spec));
        HANDLE printer = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &printer, nullptr));
        return printer;
    }
};

// Each writer, asked twice for the same content: the second time no file under the root
// changes, even when every file is old (its times would show any rewrite).
TEST_F(FileTrafficTest, WritingWhatIsThereChangesNoFile) {
    HANDLE printer = AddPrinter();
    ASSERT_NE(printer, nullptr);
    struct Writer {
        const char* name;
        std::function<bool(DWORD)> write;  // writes content that depends on the value only
    };
    const Writer writers[] = {
        {"SetPrinterDataW",
         [&](DWORD v) {
             return SetPrinterDataW(printer, const_cast<LPWSTR>(u"Copies"), REG_DWORD, reinterpret_cast<BYTE*>(&v),
                                    sizeof v) == ERROR_SUCCESS;
         }},
        {"WritePrivateProfileStringW",
         [](DWORD v) {
             const std::u16string text = v == 1 ? u"one" : u"two";
             return WritePrivateProfileStringW(u"Section", u"Key", text.c_str(), u"C:\\Windows\\Temp\\QXTEST.ini") !=
                    FALSE;
         }},
        {"RegSetValueExW",
         [](DWORD v) {
             HKEY key = nullptr;
             if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Traffic", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
                 return false;
             const bool ok = RegSetValueExW(key, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) ==
                             ERROR_SUCCESS;
             RegCloseKey(key);
             return ok;
         }},
        {"QsvlWriteFileAtomicW",
         [](DWORD v) {
             const std::string bytes = v == 1 ? "first" : "other";
             return QsvlWriteFileAtomicW(u"C:\\Windows\\Temp\\out.bin", bytes.data(), DWORD(bytes.size())) != FALSE;
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(w.write(1));
        AgeAll(RootPath());
        const auto before = Snapshot(RootPath());
        ASSERT_TRUE(w.write(1));
        EXPECT_EQ(Snapshot(RootPath()), before) << "the same content again rewrote or added a file";
        ASSERT_TRUE(w.write(2));
        EXPECT_NE(Snapshot(RootPath()), before) << "new content was not written";
    }
    ClosePrinter(printer);
}

// A value read from a file, then the file changed behind the reader's back: the next read
// sees the change, whether the file was rewritten in place at the same size with its times
// put back, or replaced by a rename with a file of the same size and times.
TEST_F(FileTrafficTest, AFileChangedByAnotherWriterIsReadAgain) {
    constexpr const char16_t* kIni = u"C:\\Windows\\Temp\\QXSEEN.ini";
    const std::string host = HostPathOf(u"C:\\Windows\\Temp") + "/QXSEEN.ini";
    const auto put = [&](const std::string& text) {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out << text;
    };
    const auto read = [&] {
        char16_t buffer[32] = {};
        GetPrivateProfileStringW(u"S", u"K", u"", buffer, 32, kIni);
        return std::u16string(buffer);
    };
    struct stat old {};
    put("[S]\nK=aaaa\n");
    Age(host);
    ASSERT_EQ(::stat(host.c_str(), &old), 0);
    ASSERT_EQ(read(), u"aaaa");
    ASSERT_EQ(read(), u"aaaa");

    // In place, same size, the old modification time put back.
    put("[S]\nK=bbbb\n");
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    EXPECT_EQ(read(), u"bbbb");

    // A new file renamed over it, same size and times.
    Age(host);
    ASSERT_EQ(::stat(host.c_str(), &old), 0);
    ASSERT_EQ(read(), u"bbbb");
    const std::string aside = host + ".new";
    {
        std::ofstream out(aside, std::ios::binary);
        out << "[S]\nK=cccc\n";
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, aside.c_str(), times, 0), 0);
    ASSERT_EQ(::rename(aside.c_str(), host.c_str()), 0);
    EXPECT_EQ(read(), u"cccc");

    // Removed: the value is gone.
    ASSERT_EQ(::unlink(host.c_str()), 0);
    EXPECT_EQ(read(), u"");
}

// A target that holds the bytes but not the mode asked for is written: the mode is part of
// what a private write must leave behind.
TEST_F(FileTrafficTest, SameBytesWithAnotherModeAreWritten) {
    const std::string host = RootPath() + "/secret.bin";
    ASSERT_TRUE(PlatWriteFileAtomic(host, "key", nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    ASSERT_NE(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(PlatWritePrivateFileAtomic(host, "key", nullptr));
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const ino_t inode = st.st_ino;
    ASSERT_TRUE(PlatWritePrivateFileAtomic(host, "key", nullptr));
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode) << "nothing to change: the file stays";
}

}  // namespace
