// Process creation: a script of the machine root runs in the folder it is given, with the
// command line's words, and its handle waits and answers its exit code; files that are not
// programs, missing files and missing folders fail with their codes.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/process_control.h>
#include <platform/windows.h>

#include <sys/stat.h>

#include <string>

#include "machine_root.h"

namespace {

class ProcessTest : public MachineRootTest {
protected:
    // The list of starts outlives a single test, so it is emptied here; the tests that count its
    // entries rely on that.
    void SetUp() override { PlatClearProcessStarts(); }

    // A file of the root with the given text, executable when asked.
    static void PutFile(const std::u16string& path, const std::string& text, bool executable) {
        ASSERT_TRUE(WriteRootFile(path, text));
        // The mode is set on the host file, so the path is mapped first. The execute bit is what
        // separates a program from a plain file in the failure cases below.
        ASSERT_EQ(::chmod(HostPathOf(path).c_str(), executable ? 0755 : 0644), 0);
    }

    // The command line is taken by value because CreateProcessW wants a writable buffer, which a
    // string literal is not.
    static BOOL Start(LPCWSTR program, std::u16string commandLine, LPCWSTR folder, PROCESS_INFORMATION& pi,
                      WORD show = SW_HIDE) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // wShowWindow counts only when this flag is set.
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
        commandLine.push_back(0);
        return CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &pi);
    }
};

TEST_F(ProcessTest, AScriptRunsInItsFolderWithItsWordsAndItsHandleAnswersTheExitCode) {
    // The script writes to a relative name, so where out.txt turns up shows the folder it ran in.
    // The bar between the two words shows where the command line was split.
    PutFile(u"C:\\Tools\\write.sh", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > out.txt\nexit 7\n", true);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
    PROCESS_INFORMATION pi{};
    // The path differs in case from the file on disk. The first word of the command line is the
    // program's own name, so "two words" arrives as $1 without its quotes and last as $2.
    ASSERT_TRUE(Start(u"C:\\tools\\WRITE.SH", u"write.sh \"two words\" last", u"C:\\Work", pi));
    EXPECT_NE(pi.hProcess, nullptr);
    EXPECT_NE(pi.hThread, nullptr);
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    // Asked only after the wait, since a process that is still running answers STILL_ACTIVE
    // instead of its code.
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    // The thread handle stands for the same, ended process.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ReadRootFile(u"C:\\Work\\out.txt").value_or(""), "two words|last");
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    // The handle is gone after the first close, so a second one is refused.
    EXPECT_FALSE(CloseHandle(pi.hProcess));

    const std::vector<PlatProcessStart> starts = PlatGetProcessStarts();
    ASSERT_EQ(starts.size(), 1u);
    // The record keeps the program's path as the caller spelled it, not as the disk does.
    EXPECT_EQ(starts[0].program, u"C:\\tools\\WRITE.SH");
    EXPECT_EQ(starts[0].currentDirectory, u"C:\\Work");
    EXPECT_EQ(starts[0].startupFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(starts[0].showWindow, SW_HIDE);
}

TEST_F(ProcessTest, ARunningProcessAnswersStillActiveAndABoundedWaitTimesOut) {
    // The script loops until a file named go appears in its folder, so the test decides when it
    // ends and the checks before that do not depend on timing.
    PutFile(u"C:\\Tools\\wait.sh", "#!/bin/sh\nwhile [ ! -f go ]; do sleep 0.01; done\nexit 0\n", true);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(Start(u"C:\\Tools\\wait.sh", u"", u"C:\\Work", pi));
    // A timeout of 0 only polls: it returns at once while the process runs.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    // Lets the script's loop end; without this file the unbounded wait below would never return.
    ASSERT_TRUE(WriteRootFile(u"C:\\Work\\go", ""));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(ProcessTest, WhatIsNotAProgramOrNotThereFailsWithItsCode) {
    // The three files differ in one respect each: a valid script without the execute bit, an
    // executable file whose content the host cannot run, and a script that would run.
    PutFile(u"C:\\Tools\\plain.sh", "#!/bin/sh\nexit 0\n", false);
    PutFile(u"C:\\Tools\\foreign.exe", "MZ\x90\x00 not a host program", true);
    PutFile(u"C:\\Tools\\ok.sh", "#!/bin/sh\nexit 0\n", true);
    struct Case {
        const char* what;
        const char16_t* program;
        const char16_t* folder;
        DWORD error;
    } cases[] = {
        {"missing file", u"C:\\Tools\\none.exe", nullptr, ERROR_FILE_NOT_FOUND},
        {"missing folder of the file", u"C:\\Nowhere\\none.exe", nullptr, ERROR_PATH_NOT_FOUND},
        {"script without its execute bit", u"C:\\Tools\\plain.sh", nullptr, ERROR_BAD_EXE_FORMAT},
        {"executable that is no host program", u"C:\\Tools\\foreign.exe", nullptr, ERROR_BAD_EXE_FORMAT},
        {"a folder", u"C:\\Tools", nullptr, ERROR_ACCESS_DENIED},
        {"missing current folder", u"C:\\Tools\\ok.sh", u"C:\\Missing", ERROR_DIRECTORY},
    };
    for (const Case& c : cases) {
        PROCESS_INFORMATION pi{};
        // Cleared so that a code left by the case before cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(Start(c.program, u"", c.folder, pi)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // A failed start leaves the caller's structure empty, so there is no handle to close.
        EXPECT_EQ(pi.hProcess, nullptr) << c.what;
    }
    // Only starts that succeed are recorded.
    EXPECT_TRUE(PlatGetProcessStarts().empty());
}

TEST_F(ProcessTest, WithoutAProgramNameTheCommandLineNamesIt) {
    PutFile(u"C:\\Tools\\code.sh", "#!/bin/sh\nexit $1\n", true);
    PROCESS_INFORMATION pi{};
    // The first word, quotes removed, is taken as the program, and the 3 after it becomes $1,
    // which the script uses as its exit code.
    ASSERT_TRUE(Start(nullptr, u"\"C:\\Tools\\code.sh\" 3", nullptr, pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
