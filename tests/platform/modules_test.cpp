// Modules: DLL names reach our shared libraries through the root's module map; a full path
// needs the file in the root; the entry point sees attach and detach; GetProcAddress and
// GetModuleFileNameW answer for the loaded module.
#include "machine_root.h"
#include "test_paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Checks how a module is found, loaded, queried and unloaded through the Win32 calls, with SetUp
// putting the built test library into the map under QXTEST.dll before each test. A test then
// changes the map, the root's files or the environment and loads the module by name or path. The
// library answers back through entries fetched with GetProcAddress and through a log file whose
// path an environment variable gives it. Last errors are read straight after the call that failed,
// since a later call may replace them.
class ModulesTest : public MachineRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(PlatRegisterModule(u"QXTEST.dll", BuiltLibrary("qsvl_plat_test_module"))); }
    // Environment variables belong to the process and would outlive the test: a refusal left
    // switched on would make later loads in the same run fail. TearDown also runs after a failed
    // ASSERT.
    void TearDown() override {
        unsetenv("QSVL_PLAT_TEST_LOG");
        unsetenv("QSVL_PLAT_TEST_FAIL_ATTACH");
    }
};

using IntEntry = int (*)();
using PtrEntry = void* (*)();

// An entry of the type it has; the detour through void(*)() marks the cast as intended.
template <typename F>
F EntryOf(HMODULE module, const char* name) {
    // A missing entry comes through as a null F, so callers compare with nullptr before calling.
    // Nothing checks that F matches the library's own signature.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST_F(ModulesTest, BareNameLoadsThroughTheMap) {
    HMODULE module = LoadLibraryW(u"qxtest");  // ".dll" is implied, case does not matter
    ASSERT_NE(module, nullptr) << PlatLastModuleError();
    auto answer = EntryOf<IntEntry>(module, "PlatTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // The handle is found by a name that differs in case and extension from the one used to load
    // it.
    EXPECT_EQ(GetModuleHandleW(u"QXTEST.DLL"), module);

    WCHAR name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(module, name, MAX_PATH), 0u);
    // The answer is a Windows path in System32 with the caller's spelling and the implied
    // extension, neither the map's "QXTEST.dll" nor the host path of the library.
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\System32\\qxtest.dll");

    // The entry point saw the module's own handle once.
    auto attaches = EntryOf<IntEntry>(module, "PlatTestAttachCount");
    auto handle = EntryOf<PtrEntry>(module, "PlatTestModuleHandle");
    // A second load of a loaded module gives the same handle and does not run attach again, but it
    // counts as a reference of its own.
    HMODULE again = LoadLibraryExW(u"QXTEST.DLL", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_EQ(again, module);
    EXPECT_EQ(attaches(), 1);
    EXPECT_EQ(handle(), module);
    // Two loads need two frees: the module stays after the first and is gone after the second, so
    // a third is refused. The entry pointers lead into the library and must not be called past
    // this point.
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(u"QXTEST.DLL"), nullptr);
    EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(ModulesTest, FullPathNeedsTheFileInTheRoot) {
    const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXTEST.dll";
    // The map knows the name, yet a full path fails while no file stands at that place in the
    // root.
    EXPECT_EQ(LoadLibraryW(path), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // The file holds only a word of text and could not be loaded itself; its presence lets the
    // path through, and the code comes from the mapped library.
    ASSERT_TRUE(WriteRootFile(path, "placeholder"));
    HMODULE module = LoadLibraryW(u"c:\\windows\\system32\\SPOOL\\drivers\\x64\\3\\qxtest.dll");
    ASSERT_NE(module, nullptr) << PlatLastModuleError();
    WCHAR name[MAX_PATH];
    GetModuleFileNameW(module, name, MAX_PATH);
    // The path comes back as the caller spelled it, except for the drive letter: "c:" was asked
    // for and "C:" is reported.
    EXPECT_EQ(std::u16string(name), u"C:\\windows\\system32\\SPOOL\\drivers\\x64\\3\\qxtest.dll");
    FreeLibrary(module);
}

TEST_F(ModulesTest, UnmappedOrUnloadableNamesFail) {
    EXPECT_EQ(LoadLibraryW(u"unknown.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // Registration succeeds although the target does not exist; the failure shows only at the
    // load. The error code is the same as for an unmapped name, so the module error text has to
    // name the host file.
    ASSERT_TRUE(PlatRegisterModule(u"broken.dll", "/nonexistent/libbroken.so"));
    EXPECT_EQ(LoadLibraryW(u"BROKEN.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(PlatLastModuleError().find("libbroken"), std::string::npos);
    ASSERT_TRUE(PlatUnregisterModule(u"qxtest.dll"));
    EXPECT_EQ(LoadLibraryW(u"qxtest.dll"), nullptr);
    // Puts the entry back, this time without its extension, so that the clearing below has
    // something to remove. Without this the last load would fail because of the unregistering
    // above.
    ASSERT_TRUE(PlatRegisterModule(u"qxtest", BuiltLibrary("qsvl_plat_test_module")));
    ASSERT_TRUE(PlatClearModules());
    EXPECT_EQ(LoadLibraryW(u"qxtest.dll"), nullptr);
}

TEST_F(ModulesTest, EntryPointSeesAttachAndDetachAndMayRefuse) {
    const std::string log = RootPath() + "/module.log";
    // Set before the load, because the entry point already writes its first line during attach.
    setenv("QSVL_PLAT_TEST_LOG", log.c_str(), 1);
    HMODULE module = LoadLibraryW(u"QXTEST.dll");
    ASSERT_NE(module, nullptr);
    FreeLibrary(module);
    setenv("QSVL_PLAT_TEST_FAIL_ATTACH", "1", 1);
    EXPECT_EQ(LoadLibraryW(u"QXTEST.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The first load and free give "attach" and "detach". The refused load gives "attach-refused"
    // and still a "detach", as Windows also calls the entry point with detach after a failed
    // attach.
    EXPECT_EQ(text.str(), "attach\ndetach\nattach-refused\ndetach\n");
}

TEST_F(ModulesTest, MapIsReadableText) {
    std::ifstream in(RootPath() + "/modules.map");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(std::string("QXTEST.dll=") + BuiltLibrary("qsvl_plat_test_module")), std::string::npos);
}

// Registering modules the map holds already, in any order, leaves the file as it is; a new
// target replaces its line where it stands.
TEST_F(ModulesTest, RegisteringAgainLeavesTheMapAsItIs) {
    const std::string path = RootPath() + "/modules.map";
    ASSERT_TRUE(PlatRegisterModule(u"QXOTHER.dll", "/lib/other.so"));
    // A time in 2001, so far back that any write today gives the file a different second.
    const timespec old{1000000000, 0};
    const timespec times[2] = {old, old};
    auto read = [&] {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Step {
        const char16_t* name;
        const char* target;
        bool written;
    };
    const std::string test = BuiltLibrary("qsvl_plat_test_module");
    // The steps build on each other. The third names the first module in another case and without
    // extension, so it must count as the same entry; only the last brings a new target.
    const Step steps[] = {
        {u"QXTEST.dll", test.c_str(), false},
        {u"QXOTHER.dll", "/lib/other.so", false},
        {u"qxtest", test.c_str(), false},
        {u"QXTEST.dll", "/lib/moved.so", true},
    };
    for (const Step& s : steps) {
        // Aged again before each step, so that a change seen afterwards belongs to that step
        // alone.
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_TRUE(PlatRegisterModule(s.name, s.target));
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // A file replaced by a new one shows another inode, and one written in place shows a new
        // time; either counts as written.
        const bool written = after.st_ino != before.st_ino || after.st_mtim.tv_sec != old.tv_sec;
        EXPECT_EQ(written, s.written) << "step to " << s.target;
    }
    const std::string text = read();
    const size_t moved = text.find("QXTEST.dll=/lib/moved.so\n");
    EXPECT_NE(moved, std::string::npos) << text;
    EXPECT_LT(moved, text.find("QXOTHER.dll=")) << "the line stays where it was";
    // The search starts one character past the first match, so it can only find a second line for
    // the same name.
    EXPECT_EQ(text.find("QXTEST.dll=", moved + 1), std::string::npos) << "one line a name";
}

}  // namespace
