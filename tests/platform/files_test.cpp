// File handles: the five dispositions and their last errors, reading and writing, the file
// pointer, sizes, read-only files, folders, and read-only file mappings.
#include "machine_root.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises the Win32 file, file mapping and memory block calls, checking the result of a call
// together with its last error. The file tests mostly seed a file with WriteRootFile, act through
// a handle from Open, and then compare the bytes that ReadRootFile finds at the same path. The
// last error has to be read straight after the call under test, because a later call may replace
// it. The mapping fixture builds on Open and keeps its file handle as a member, while the memory
// tests need no fixture.
class FilesTest : public MachineRootTest {
protected:
    static constexpr const char16_t* kPath = u"C:\\Windows\\Temp\\data.bin";

    // Failure is INVALID_HANDLE_VALUE, not null, so callers compare with that. CreateFileW is the
    // last call made here, so its last error is still there for the caller, who also has to close
    // the handle.
    HANDLE Open(const char16_t* path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        return CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    }
};

TEST_F(FilesTest, DispositionsOnMissingAndExistingFiles) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;  // last error after the call
        // Null means that no file may exist afterwards, while "" means a file that exists and is
        // empty.
        const char* contentAfter;
    };
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " existing" : " missing"));
        // Removes what the previous case left. The result is ignored because there may be nothing
        // to delete.
        DeleteFileW(kPath);
        if (c.exists) {
            ASSERT_TRUE(WriteRootFile(kPath, "old"));
        }
        // No case expects this value, so a row with ERROR_SUCCESS passes only if the open itself
        // resets the last error.
        SetLastError(12345);
        HANDLE h = Open(kPath, GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        const auto content = ReadRootFile(kPath);
        if (c.contentAfter == nullptr) {
            EXPECT_FALSE(content.has_value());
        } else {
            EXPECT_EQ(content.value_or("<none>"), c.contentAfter);
        }
    }
}

// Threads that create one new file at once, with CREATE_ALWAYS or OPEN_ALWAYS, all get it,
// however their looks at the name and their opens interleave (as processes installing the
// same file at once do).
TEST_F(FilesTest, CreatingOneFileAtOnceSucceedsForEveryone) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    // Every thread has to arrive in every round, or the others would wait forever. That is why a
    // failed open is counted and the loop goes on.
    std::barrier start(kThreads);
    std::atomic<int> failures{0};
    std::atomic<DWORD> lastError{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // A new name for each round means the file is missing when the threads are
                // released; with one fixed name only the first round would race to create it.
                const std::string name = "C:\\Windows\\Temp\\race" + std::to_string(round) + ".bin";
                const std::u16string path(name.begin(), name.end());
                start.arrive_and_wait();
                // Even threads use CREATE_ALWAYS and odd ones OPEN_ALWAYS, so four of each compete
                // for a name.
                HANDLE h = Open(path.c_str(), GENERIC_WRITE, t % 2 == 0 ? CREATE_ALWAYS : OPEN_ALWAYS);
                if (h == INVALID_HANDLE_VALUE) {
                    ++failures;
                    // The last error belongs to the thread, so it is copied here for the main
                    // thread to report. Of several failures, the one stored last is shown.
                    lastError = GetLastError();
                } else {
                    CloseHandle(h);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0) << "last error " << lastError.load();
}

TEST_F(FilesTest, MissingFolderIsPathNotFound) {
    EXPECT_EQ(Open(u"C:\\NoFolder\\x.txt", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open(u"C:\\NoFolder\\x.txt", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, WriteReadSeekAndSize) {
    HANDLE h = Open(kPath, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);

    // The write left the pointer at 10. From 2, reading three bytes gives "234" and moves the
    // pointer to 5.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, 3, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "234");
    // 10 - 1 = 9, and the next seek counts from there: 9 - 2 = 7. The two calls depend on their
    // order.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 7u);

    // At the end, a read succeeds with nothing read.
    SetFilePointer(h, 0, nullptr, FILE_END);
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // Before the start is refused and the pointer stays.
    EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    // The target would be 10 - 11 = -1. INVALID_SET_FILE_POINTER can also be the low half of a
    // valid position in a huge file, so the last error is what identifies the failure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

    LARGE_INTEGER distance{}, position{};
    distance.QuadPart = 4;
    // SetEndOfFile cuts at the current pointer, so this seek must come first; it leaves the four
    // bytes "0123".
    ASSERT_TRUE(SetFilePointerEx(h, distance, &position, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 4);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    // No handle may be opened between the two closes, since a new one could get the same value and
    // would then be closed here.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ReadRootFile(kPath).value_or(""), "0123");
}

TEST_F(FilesTest, AccessRightsOfTheHandleAreEnforced) {
    ASSERT_TRUE(WriteRootFile(kPath, "abc"));
    HANDLE reader = Open(kPath, GENERIC_READ, OPEN_EXISTING);
    DWORD done = 0;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(reader);

    HANDLE writer = Open(kPath, GENERIC_WRITE, OPEN_EXISTING);
    char c;
    EXPECT_FALSE(ReadFile(writer, &c, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(writer);
}

TEST_F(FilesTest, ReadOnlyFilesRefuseWriting) {
    ASSERT_TRUE(WriteRootFile(kPath, "keep"));
    ASSERT_TRUE(SetFileAttributesW(kPath, FILE_ATTRIBUTE_READONLY));
    // The last two dispositions would empty the file, so the final check for "keep" also shows
    // that the refusal comes before any truncation.
    for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        EXPECT_EQ(Open(kPath, GENERIC_WRITE, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    HANDLE h = Open(kPath, GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(ReadRootFile(kPath).value_or(""), "keep");
}

TEST_F(FilesTest, FoldersOpenOnlyWithBackupSemantics) {
    EXPECT_EQ(Open(u"C:\\Windows", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Access 0 asks for neither reading nor writing, and the handle must still serve GetFileTime.
    HANDLE h = Open(u"C:\\Windows", 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME written{};
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    // A FILETIME counts 100 ns steps from 1601, so a present-day time has a nonzero high half;
    // zero would mean the field was not filled.
    EXPECT_NE(written.dwHighDateTime, 0u);
    CloseHandle(h);
}

TEST_F(FilesTest, FileTimesCanBeSetAndCompared) {
    ASSERT_TRUE(WriteRootFile(kPath, "x"));
    HANDLE h = Open(kPath, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    // The third field is the day of the week, so 17 is the day of the month. The 250 milliseconds
    // must survive too, as the times are compared for equality.
    SYSTEMTIME st{2020, 5, 0, 17, 8, 30, 15, 250};
    FILETIME wanted{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &wanted));
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &wanted));
    FILETIME got{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
    EXPECT_EQ(CompareFileTime(&got, &wanted), 0);
    CloseHandle(h);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(kPath, GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &wanted), 0);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FilesTest, DeleteOnCloseRemovesTheFile) {
    HANDLE h = Open(kPath, GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Shows that the file exists while the handle is open, so its absence below is the work of the
    // close.
    EXPECT_NE(GetFileAttributesW(kPath), INVALID_FILE_ATTRIBUTES);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(kPath), INVALID_FILE_ATTRIBUTES);
}

class FileMappingTest : public FilesTest {
protected:
    // Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value. The
    // zero maximum size stands for the file's current size. The caller closes the mapping, while
    // file_ is left to TearDown.
    HANDLE MapFile(const std::string& content) {
        EXPECT_TRUE(WriteRootFile(kPath, content));
        file_ = Open(kPath, GENERIC_READ, OPEN_EXISTING);
        return CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    }
    void TearDown() override {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

TEST_F(FileMappingTest, ViewShowsTheFileAndOutlivesItsHandles) {
    HANDLE mapping = MapFile("mapped bytes");
    ASSERT_NE(mapping, nullptr);
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    CloseHandle(mapping);
    CloseHandle(file_);
    // Keeps TearDown from closing the handle a second time.
    file_ = INVALID_HANDLE_VALUE;
    EXPECT_EQ(std::string(view, 12), "mapped bytes");
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first unmap ended the view, so the same address no longer names one.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST_F(FileMappingTest, EmptyFileCannotBeMapped) {
    EXPECT_EQ(MapFile(""), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
}

TEST_F(FileMappingTest, ReadOnlyMappingRefusesWritableViewsAndOddOffsets) {
    // 70000 bytes reach past 65536, the allocation granularity, so a nonzero offset can be valid.
    HANDLE mapping = MapFile(std::string(70000, 'z'));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // 4096 is a page boundary but not a multiple of 65536, so the offset is refused.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    // One byte more than the mapping holds.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 70001), nullptr);
    const void* tail = MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0);
    ASSERT_NE(tail, nullptr);
    // Length 0 maps to the end: 70000 - 65536 = 4464 bytes, the last at index 4463.
    EXPECT_EQ(static_cast<const char*>(tail)[70000 - 65536 - 1], 'z');
    UnmapViewOfFile(tail);
    CloseHandle(mapping);
}

TEST(MemoryTest, BlocksAreZeroFilledAndSized) {
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    // GMEM_FIXED does not request zeroing, yet this test requires zeros, so callers here may
    // depend on them.
    EXPECT_TRUE(std::all_of(block, block + 100, [](BYTE b) { return b == 0; }));
    // A nonzero fill separates kept bytes from new ones: after growing, byte 99 is still 0xAB and
    // bytes 100 to 199 are zero.
    std::memset(block, 0xAB, 100);
    block = static_cast<BYTE*>(GlobalReAlloc(block, 200, GMEM_MOVEABLE));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[99], 0xAB);
    EXPECT_TRUE(std::all_of(block + 100, block + 200, [](BYTE b) { return b == 0; }));
    // GlobalFree returns null on success and the handle it was given on failure.
    EXPECT_EQ(GlobalFree(block), nullptr);

    // A size of zero still yields a real block, which has to be freed.
    void* local = LocalAlloc(LPTR, 0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(LocalSize(local), 0u);
    EXPECT_EQ(LocalFree(local), nullptr);

    void* heap = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 16);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, heap), 16u);
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, heap));
}

TEST(MemoryTest, ForeignPointersAreRefused) {
    // Passing an address 16 bytes in leaves zeroed bytes of the array in front of it, should the
    // call look there for a block header.
    alignas(16) BYTE notABlock[64] = {};
    EXPECT_EQ(GlobalFree(notABlock + 16), notABlock + 16);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace
