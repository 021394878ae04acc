// The filter plug-in stand-in, loaded through the module map as the graphics driver loads it:
// the entry table it hands out, the job file with exactly the bytes written, the log with the
// order of the calls, and the scripted failures.
#include <platform/control.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "machine_root.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

const std::string kFilterLibrary = BuiltLibrary("qxfilter");

using GetInterfaceFn = BOOL (*)(DWORD, void**);
using DisposeFn = BOOL (*)(void*);
using OpenFn = BOOL (*)(std::uint64_t*, char**);
using HandleFn = BOOL (*)(std::uint64_t);
using StartDocFn = BOOL (*)(std::uint64_t, HANDLE, DWORD);
using WriteFn = BOOL (*)(std::uint64_t, const void*, DWORD, DWORD*);

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXFILTER";

// Reads the pointer at a byte offset into the table. The copy goes through memcpy because offsets
// such as 4 and 12 are not multiples of eight, so a direct pointer load there would be misaligned.
// A null slot comes back as a null function pointer, which the OmitWrite check relies on.
template <typename Fn>
Fn EntryAt(const void* table, std::size_t offset) {
    void* p = nullptr;
    std::memcpy(&p, static_cast<const BYTE*>(table) + offset, sizeof p);
    return reinterpret_cast<Fn>(p);
}

// Loads the library afresh for a test and holds at most one table at a time in table_. A test
// calls Bind before it uses the entry pointers, which stay null until then.
class QxfilterTest : public MachineRootTest {
protected:
    void SetUp() override {
        // The registration has to come before LoadLibraryW, which finds the built library under
        // this module name. The two spellings differ in case on purpose of the lookup: both must
        // name the same module.
        ASSERT_TRUE(PlatRegisterModule(u"QXFILTER.DLL", kFilterLibrary));
        module_ = LoadLibraryW(u"qxfilter.dll");
        ASSERT_NE(module_, nullptr) << PlatLastModuleError();
        getInterface = reinterpret_cast<GetInterfaceFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "IQSVLGetInterface")));
        dispose = reinterpret_cast<DisposeFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "IQSVLDisposeInterface")));
        ASSERT_TRUE(getInterface && dispose);
    }
    void TearDown() override {
        // The table goes back before the library is freed, since dispose is code inside that
        // library. The null checks matter because TearDown also runs after a failed assertion in
        // SetUp.
        if (table_ != nullptr) dispose(table_);
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Fetches the table and binds its entries.
    void Bind() {
        // ASSERT macros can only be used in a function returning void, so the results go into
        // members instead of being returned.
        ASSERT_TRUE(getInterface(256, &table_));
        ASSERT_NE(table_, nullptr);
        // The offsets follow a packed layout: a 4-byte version, then 8-byte pointers with no
        // padding, giving 4, 4 + 8 = 12, 20 and so on up to 52. They hold only where pointers are
        // eight bytes wide.
        open = EntryAt<OpenFn>(table_, 4);
        close = EntryAt<HandleFn>(table_, 12);
        startDoc = EntryAt<StartDocFn>(table_, 20);
        endDoc = EntryAt<HandleFn>(table_, 28);
        startPage = EntryAt<HandleFn>(table_, 36);
        endPage = EntryAt<HandleFn>(table_, 44);
        write = EntryAt<WriteFn>(table_, 52);
    }

    static void Script(const char16_t* name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    static void ScriptText(const char16_t* name, std::u16string_view text) {
        ScriptStandInText(kScriptKey, name, text);
    }

    // Opens with two fixed names in a list ended by a null pointer; the log shows them joined with
    // a bar. A failed open is only recorded here, so callers that depend on the handle check that
    // it is not 0.
    std::uint64_t Open() {
        char first[] = "C:\\p\\f.dll";
        char last[] = "C:\\drv\\QXSPOOL.DLL";
        char* names[] = {first, last, nullptr};
        std::uint64_t h = 0;
        EXPECT_TRUE(open(&h, names));
        return h;
    }
    BOOL Write(std::uint64_t h, std::string_view bytes) {
        // The count starts at a value no write here could produce, so an entry that left it
        // untouched would be noticed. Success must report the full size and a failure must report
        // 0.
        DWORD written = 0xFFFF;
        const BOOL ok = write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
        EXPECT_EQ(written, ok ? bytes.size() : 0u);
        return ok;
    }

    HMODULE module_ = nullptr;
    void* table_ = nullptr;
    GetInterfaceFn getInterface = nullptr;
    DisposeFn dispose = nullptr;
    OpenFn open = nullptr;
    HandleFn close = nullptr, endDoc = nullptr, startPage = nullptr, endPage = nullptr;
    StartDocFn startDoc = nullptr;
    WriteFn write = nullptr;
    // An arbitrary non-null value; the tests only hand it to startDoc.
    HANDLE printer_ = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x77));
};

TEST_F(QxfilterTest, TableLayout) {
    // Starts non-null so that the check below proves a refused version clears the caller's
    // pointer.
    void* table = reinterpret_cast<void*>(1);
    EXPECT_FALSE(getInterface(255, &table));
    EXPECT_EQ(table, nullptr);
    EXPECT_FALSE(getInterface(256, nullptr));
    Bind();
    DWORD version = 0;
    std::memcpy(&version, table_, 4);
    EXPECT_EQ(version, 256u);
    EXPECT_TRUE(open && close && startDoc && endDoc && startPage && endPage && write);
    EXPECT_FALSE(dispose(reinterpret_cast<void*>(&version)));  // not a table it handed out
}

// Runs one document through the whole call sequence and compares the log line for line. The second
// write comes after endPage, so bytes outside a page must reach the job file too.
TEST_F(QxfilterTest, WritesTheJobAndLogsTheCallOrder) {
    ScriptText(u"JobFile", u"C:\\Jobs\\f.spl");
    Bind();
    const std::uint64_t h = Open();
    ASSERT_NE(h, 0u);
    const DWORD job = AddStandInJob();
    EXPECT_TRUE(startDoc(h, printer_, job));
    EXPECT_TRUE(startPage(h));
    EXPECT_TRUE(Write(h, "head"));
    EXPECT_TRUE(endPage(h));
    EXPECT_TRUE(Write(h, "tail"));
    EXPECT_FALSE(ReadRootFile(u"C:\\Jobs\\f.spl").has_value());  // only the temp file while open
    EXPECT_TRUE(endDoc(h));
    EXPECT_TRUE(close(h));
    EXPECT_TRUE(dispose(table_));
    // Already disposed, so TearDown must not hand the same table back a second time.
    table_ = nullptr;

    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\f.spl"), "headtail");
    for (const auto& entry : std::filesystem::directory_iterator(HostPathOf(u"C:\\Jobs")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // The log lies beside the job file under the same name plus ".log". A write is logged by its
    // byte count, so "head" shows as "Write 4", and the last line is there only because the table
    // was disposed before this read.
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\f.spl.log"),
              "Open names=C:\\p\\f.dll|C:\\drv\\QXSPOOL.DLL\nStartDoc job=" + std::to_string(job) +
                  "\nStartPage\nWrite 4\nEndPage\nWrite 4\nEndDoc\nClose\nDispose\n");
    EXPECT_EQ(StandInJobFile(job), u"C:\\Jobs\\f.spl") << "recorded on the spooler's job";
}

// Default job files are named for the process and counted per document, so processes that
// print at once never share one; they are their owner's only, and the next document opened
// removes those of processes that have ended (with their logs), not those of live ones.
TEST_F(QxfilterTest, DefaultJobFilesAreNamedForTheProcessAndGoOnceItHasEnded) {
    // Two process ids are needed for the planted files: one whose process is gone, and the parent
    // of this test, which is still running.
    const pid_t child = EndedProcessId();
    ASSERT_GT(child, 0);
    const std::u16string ended = u"C:\\QSVL\\Filter\\FILTER1.HOST" + U16(std::to_string(child)) + u".SPL";
    const std::u16string live = u"C:\\QSVL\\Filter\\FILTER1.HOST" + U16(std::to_string(::getppid())) + u".SPL";
    for (const std::u16string& f : {ended, live}) {
        ASSERT_TRUE(WriteRootFile(f, "PIN"));
        ASSERT_TRUE(WriteRootFile(f + u".log", "Open\n"));
    }

    Bind();
    const std::uint64_t a = Open();
    // Both handles are open at once in one process, so the process id alone cannot tell their
    // files apart; the count in the name has to.
    const std::uint64_t b = Open();
    const DWORD jobA = AddStandInJob(), jobB = AddStandInJob();
    EXPECT_TRUE(startDoc(a, printer_, jobA));
    EXPECT_TRUE(startDoc(b, printer_, jobB));
    const std::u16string first = StandInJobFile(jobA), second = StandInJobFile(jobB);
    const std::u16string mine = u".HOST" + U16(std::to_string(::getpid())) + u".SPL";
    for (const std::u16string& f : {first, second}) {
        EXPECT_EQ(f.rfind(u"C:\\QSVL\\Filter\\FILTER", 0), 0u) << U8(f);
        // The min keeps substr within range: for an empty name it takes 0 characters from position
        // 0 and the comparison fails, where 0 minus the suffix length would wrap round and throw.
        EXPECT_EQ(f.substr(f.size() - std::min(f.size(), mine.size())), mine) << U8(f);
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(Write(a, "A"));
    EXPECT_TRUE(Write(b, "B"));
    EXPECT_TRUE(close(a));  // close alone also ends the document
    EXPECT_TRUE(close(b));
    EXPECT_EQ(ReadRootFile(first), "A");
    EXPECT_EQ(ReadRootFile(second), "B");
    struct stat st {};
    ASSERT_EQ(::stat(HostPathOf(first).c_str(), &st), 0);
    // The mask keeps the set-id and sticky bits as well, so the mode must be exactly read and
    // write for the owner.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a job may carry its secrets";
    for (const std::u16string& f : {ended, ended + u".log"})
        EXPECT_FALSE(ReadRootFile(f).has_value()) << U8(f) << ": the file of an ended process is removed";
    for (const std::u16string& f : {live, live + u".log"})
        EXPECT_TRUE(ReadRootFile(f).has_value()) << U8(f) << ": a live process's file stays";
}

// Walks through the scripted faults one after another, setting a switch back to 0 before the next
// step that needs the normal behaviour.
TEST_F(QxfilterTest, ScriptedFailures) {
    ScriptText(u"JobFile", u"C:\\Jobs\\s.spl");
    Script(u"FailGetInterface", 1);
    void* table = nullptr;
    EXPECT_FALSE(getInterface(256, &table));
    EXPECT_EQ(table, nullptr);
    Script(u"FailGetInterface", 0);

    Script(u"OmitWrite", 1);
    Bind();
    EXPECT_EQ(write, nullptr);
    EXPECT_NE(open, nullptr);
    // Bind overwrites table_ below, so the first table is given back here while its pointer is
    // still known.
    EXPECT_TRUE(dispose(table_));
    Script(u"OmitWrite", 0);
    Bind();

    Script(u"FailOpen", 1);
    // Starts at 5 so that the check below shows a refused open setting the handle to 0. The empty
    // name list gives the bare "Open names=" in the log.
    std::uint64_t h = 5;
    char* names[] = {nullptr};
    EXPECT_FALSE(open(&h, names));
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\s.spl.log"), "Open names=\nrefused\n");
    Script(u"FailOpen", 0);

    Script(u"FailEndPage", 1);
    // The limit counts bytes, not calls: "abc" uses up the 3 allowed, and "d" would be the fourth
    // byte, so it fails with nothing written.
    Script(u"FailWriteAfter", 3);
    h = Open();
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(Write(h, "abc"));
    EXPECT_FALSE(Write(h, "d"));
    EXPECT_FALSE(endPage(h));
    // No startDoc was called, yet close still leaves the accepted bytes in the job file.
    EXPECT_TRUE(close(h));
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\s.spl"), "abc");
    // The lines of the refused open are gone, so the later open began a new log. A refused call is
    // still logged, with its outcome.
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\s.spl.log"),
              "Open names=C:\\p\\f.dll|C:\\drv\\QXSPOOL.DLL\nWrite 3\nWrite 1 failed\nEndPage refused\nClose\n");
}

TEST_F(QxfilterTest, UnknownAndClosedHandlesAreRefused) {
    Bind();
    // Starts at 5 to show that a refused write also resets the count.
    DWORD written = 5;
    EXPECT_FALSE(write(0, "a", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(startPage(0x1234));
    EXPECT_FALSE(startDoc(0, printer_, 1));
    EXPECT_FALSE(open(nullptr, nullptr));
    const std::uint64_t h = Open();
    ASSERT_NE(h, 0u);
    // The handle is good here, so the missing count pointer alone is the cause of the refusal.
    EXPECT_FALSE(write(h, "a", 1, nullptr));
    EXPECT_TRUE(close(h));
    EXPECT_FALSE(close(h));
    EXPECT_FALSE(endPage(h));
}

}  // namespace
