// The process environment, the system folders, the last error and the process image name.
#include "machine_root.h"

#include <thread>

namespace {

class EnvironmentTest : public MachineRootTest {
protected:
    // On success the call counts the terminator, so the text is n - 1 characters long. A zero
    // return becomes a marker text that matches none of the expected values, which makes a failure
    // visible in the comparison.
    static std::u16string Expand(const char16_t* text) {
        WCHAR buffer[512];
        const DWORD n = ExpandEnvironmentStringsW(text, buffer, 512);
        return n ? std::u16string(buffer, n - 1) : u"<failed>";
    }
};

TEST_F(EnvironmentTest, ExpandsTheMachineFolders) {
    struct Case {
        const char16_t* text;
        const char16_t* expanded;
    };
    // Names are matched without case, and an unknown name stays in the text with its percent
    // signs. In %NOPE%WINDIR% the second percent sign ends the unknown name and also opens the
    // next one, so WINDIR is still expanded.
    const Case cases[] = {
        {u"%SYSTEMROOT%\\x", u"C:\\Windows\\x"},
        {u"%SystemDrive%\\_qsvl", u"C:\\_qsvl"},
        {u"%WINDIR%", u"C:\\Windows"},
        {u"%TEMP%", u"C:\\Users\\user\\AppData\\Local\\Temp"},
        {u"%USERPROFILE%", u"C:\\Users\\user"},
        {u"%APPDATA%", u"C:\\Users\\user\\AppData\\Roaming"},
        {u"%LOCALAPPDATA%", u"C:\\Users\\user\\AppData\\Local"},
        {u"%ALLUSERSPROFILE%|%PROGRAMDATA%", u"C:\\ProgramData|C:\\ProgramData"},
        {u"%NOT_DEFINED%\\x", u"%NOT_DEFINED%\\x"},
        {u"100% sure", u"100% sure"},
        {u"%%", u"%%"},
        {u"%NOPE%WINDIR%", u"%NOPEC:\\Windows"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        EXPECT_EQ(Expand(c.text), c.expanded);
    }
}

TEST_F(EnvironmentTest, ExpandAnswersTheSizeWithTerminator) {
    // C:\Windows has 10 characters, and the terminator makes 11. A missing buffer, one that is too
    // small and one that fits exactly get the same answer, so the caller has to compare it with
    // the size passed in.
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%WINDIR%", nullptr, 0), 11u);
    WCHAR small[4] = {u'?', u'?', u'?', u'?'};
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%WINDIR%", small, 4), 11u);
    WCHAR exact[11];
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%WINDIR%", exact, 11), 11u);
    EXPECT_EQ(std::u16string(exact), u"C:\\Windows");
}

TEST_F(EnvironmentTest, VariablesFollowTheUserAndCanBeChanged) {
    PlatSetUserName(u"anna");
    EXPECT_EQ(Expand(u"%USERPROFILE%|%USERNAME%"), u"C:\\Users\\anna|anna");
    // The new user's folders must exist on disk as well, not just in the values of the variables.
    EXPECT_NE(GetFileAttributesW(u"C:\\Users\\anna\\AppData\\Local\\Temp"), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(SetEnvironmentVariableW(u"QsvlTest", u"value"));
    WCHAR buffer[16];
    // The variable was set with another spelling, so names are compared without case. On success
    // the count leaves the terminator out: 5 for "value".
    EXPECT_EQ(GetEnvironmentVariableW(u"QSVLTEST", buffer, 16), 5u);
    EXPECT_EQ(std::u16string(buffer), u"value");
    EXPECT_EQ(GetEnvironmentVariableW(u"QSVLTEST", buffer, 5), 6u);  // too small: size with terminator
    // A null value removes the variable, which the next read confirms through the other spelling.
    ASSERT_TRUE(SetEnvironmentVariableW(u"QSVLTEST", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(u"QsvlTest", buffer, 16), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    // The equals sign separates name and value, so it is refused inside a name.
    EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));

    // The host's environment is not the Windows one.
    EXPECT_EQ(GetEnvironmentVariableW(u"HOME", buffer, 16), 0u);

    PlatResetState();
    EXPECT_EQ(Expand(u"%USERNAME%"), u"user");
}

TEST_F(EnvironmentTest, SystemFoldersAndTheirSizeRules) {
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32");
    // The path has 19 characters, so a buffer of 19 has no room for the terminator, and the answer
    // changes from the length to the size needed, 20.
    EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);
    EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 10u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows");
    EXPECT_EQ(GetWindowsDirectoryW(nullptr, 0), 11u);

    const DWORD n = GetTempPathW(MAX_PATH, buffer);
    EXPECT_EQ(std::u16string(buffer, n), u"C:\\Users\\user\\AppData\\Local\\Temp\\");
    EXPECT_EQ(GetTempPathW(3, buffer), n + 1);
    // The buffer still has to hold the path from the first call, so this line also depends on the
    // short call before it leaving the buffer as it was.
    EXPECT_NE(GetFileAttributesW(buffer), INVALID_FILE_ATTRIBUTES);
    // TEMP keeps its value, so the changed answer shows that TMP is consulted before it.
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"C:\\Windows\\Temp"));
    GetTempPathW(MAX_PATH, buffer);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Temp\\");
}

TEST_F(EnvironmentTest, LastErrorBelongsToTheThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1 so that the expected 0 can come only from the new thread's own last error.
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    });
    // Joining first makes seenByOther readable without a race and ensures that the other thread
    // has set its own error before this thread's value is checked.
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(EnvironmentTest, ProcessImageName) {
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 31u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32\\spoolsv.exe");
    // Cut to nSize-1 characters, terminated, answering nSize.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 8), 8u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(buffer), u"C:\\Wind");
    PlatSetProcessImagePath(u"C:\\Program Files\\App\\app.exe");
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Program Files\\App\\app.exe");
}

}  // namespace
