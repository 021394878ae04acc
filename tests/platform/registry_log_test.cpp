// Call logs kept in the registry (QsvlRegAppendLogW): what the log holds after its lines, and
// when the hive file gets them. A logging component must not replace the hive once per call,
// yet every reader (of this process at once, of another once this one starts it or ends)
// sees every line.
#include "machine_root.h"

#include <platform/registry_values.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Log Test";

class RegistryLogTest : public MachineRootTest {
protected:
    void SetUp() override {
        // The key and a scripted value the logging component reads between its calls.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD answer = 3;
        ASSERT_EQ(RegSetValueExW(key, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&answer), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::string HivePath() const { return RootPath() + "/registry/HKEY_LOCAL_MACHINE.txt"; }

    std::string HiveText() const {
        std::ifstream in(HivePath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ino_t HiveInode() const {
        struct stat st {};
        return ::stat(HivePath().c_str(), &st) == 0 ? st.st_ino : 0;
    }

    static LSTATUS Log(const char16_t* line, DWORD outstanding, DWORD mostLines = 500) {
        const QsvlRegValue values[] = {
            {u"Outstanding", REG_DWORD, reinterpret_cast<const BYTE*>(&outstanding), sizeof outstanding}};
        return QsvlRegAppendLogW(HKEY_LOCAL_MACHINE, kKey, u"Calls", line, mostLines, values, 1);
    }

    // The log as a reader of this process sees it; "(none)" when there is no such value.
    static std::u16string ReadLog() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(no key)";
        std::vector<char16_t> text(4096, 0);
        DWORD size = static_cast<DWORD>(text.size() * 2 - 2);
        DWORD type = 0;
        const LSTATUS status = RegQueryValueExW(key, u"Calls", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) return u"(none)";
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        return std::u16string(text.data());
    }

    static DWORD ReadDword(const char16_t* name) {
        HKEY key = nullptr;
        DWORD value = 0xFFFF, size = 4;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
        RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return value;
    }
};

// What the log holds after two lines, by what the value held before; the bound drops the
// oldest lines, those the value held first.
TEST_F(RegistryLogTest, LinesGoAfterTheValuesTextAndTheOldestGoBeyondTheBound) {
    struct Case {
        const char* what;
        std::function<void(HKEY)> before;
        DWORD mostLines;
        std::u16string expected;
    };
    const auto text = [](const char16_t* s) {
        return [s](HKEY key) {
            const std::u16string t(s);
            RegSetValueExW(key, u"Calls", 0, REG_SZ, reinterpret_cast<const BYTE*>(t.c_str()),
                           static_cast<DWORD>((t.size() + 1) * 2));
        };
    };
    const std::vector<Case> cases = {
        {"no value", [](HKEY) {}, 500, u"one\ntwo\n"},
        {"earlier lines", text(u"a\nb\n"), 500, u"a\nb\none\ntwo\n"},
        {"a text without a line end", text(u"partial"), 500, u"partialone\ntwo\n"},
        {"earlier lines past the bound", text(u"a\nb\nc\n"), 3, u"c\none\ntwo\n"},
        {"a bound below the new lines", text(u"a\n"), 1, u"two\n"},
        {"a number in its place",
         [](HKEY key) {
             const DWORD n = 5;
             RegSetValueExW(key, u"Calls", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
         },
         500, u"one\ntwo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        RegDeleteValueW(key, u"Calls");
        c.before(key);
        RegCloseKey(key);
        ASSERT_EQ(Log(u"one", 1, c.mostLines), ERROR_SUCCESS);
        ASSERT_EQ(Log(u"two", 0, c.mostLines), ERROR_SUCCESS);
        EXPECT_EQ(U8(ReadLog()), U8(c.expected));
        EXPECT_EQ(ReadDword(u"Outstanding"), 0u);
    }
}

// Many logged calls leave the hive file as it was, while the component reads its other
// values between them; one write then brings every line and the last count.
TEST_F(RegistryLogTest, ManyCallsReplaceTheHiveOnce) {
    const ino_t before = HiveInode();
    const std::string textBefore = HiveText();
    for (int i = 0; i < 100; ++i) {
        const std::u16string line = u"call " + U16(std::to_string(i));
        ASSERT_EQ(Log(line.c_str(), static_cast<DWORD>(i % 3)), ERROR_SUCCESS);
        ASSERT_EQ(ReadDword(u"Answer"), 3u);
    }
    EXPECT_EQ(HiveInode(), before);
    EXPECT_EQ(HiveText(), textBefore);
    ASSERT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
    EXPECT_NE(HiveInode(), before);
    const std::string hive = HiveText();
    EXPECT_NE(hive.find("\"Calls\"=sz:\"call 0\\ncall 1\\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("call 99\\n\""), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"Outstanding\"=dword:00000000"), std::string::npos) << hive;
    const ino_t written = HiveInode();
    EXPECT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
    EXPECT_EQ(HiveInode(), written) << "nothing kept, nothing written";
}

// Whatever could see a kept line first writes it to the hive file; what cannot, does not.
TEST_F(RegistryLogTest, KeptLinesReachTheHiveBeforeAnythingCouldMissThem) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool writes;
    };
    const auto withKey = [](std::function<void(HKEY)> f) {
        return [f] {
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
            f(key);
            RegCloseKey(key);
        };
    };
    const DWORD one = 1;
    const std::vector<Case> cases = {
        {"a query of the log", withKey([](HKEY k) {
             DWORD size = 0;
             RegQueryValueExW(k, u"calls", nullptr, nullptr, nullptr, &size);
         }),
         true},
        {"a query of the count", withKey([](HKEY k) {
             DWORD size = 0;
             RegQueryValueExW(k, u"OUTSTANDING", nullptr, nullptr, nullptr, &size);
         }),
         true},
        {"an enumeration of the key's values", withKey([](HKEY k) {
             WCHAR name[64];
             DWORD count = 64;
             RegEnumValueW(k, 0, name, &count, nullptr, nullptr, nullptr, nullptr);
         }),
         true},
        {"the key's information", withKey([](HKEY k) {
             DWORD values = 0;
             RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr);
         }),
         true},
        {"a write elsewhere in the hive",
         [&] {
             HKEY key = nullptr;
             ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &key, nullptr),
                       ERROR_SUCCESS);
             RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
             RegCloseKey(key);
         },
         true},
        {"a reset of the machine's state", [] { PlatResetState(); }, true},
        {"a query of another value of the key", [] { EXPECT_EQ(ReadDword(u"Answer"), 3u); }, false},
        {"an opening of the key", withKey([](HKEY) {}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
        const std::string line = std::string("before ") + c.what;
        ASSERT_EQ(Log(U16(line).c_str(), 2), ERROR_SUCCESS);
        EXPECT_EQ(HiveText().find(line), std::string::npos);
        c.act();
        EXPECT_EQ(HiveText().find(line) != std::string::npos, c.writes);
    }
    ASSERT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
}

// A write of the log's own value or a deletion of its key by this process comes after the
// kept lines, so it is not undone by them.
TEST_F(RegistryLogTest, ALaterChangeOfThisProcessWins) {
    ASSERT_EQ(Log(u"old", 1), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, u"Calls"), ERROR_SUCCESS);
    const DWORD zero = 0;
    ASSERT_EQ(RegSetValueExW(key, u"Outstanding", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(U8(ReadLog()), "(none)");
    EXPECT_EQ(ReadDword(u"Outstanding"), 0u);

    ASSERT_EQ(Log(u"gone", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey), ERROR_SUCCESS);
    ASSERT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
    EXPECT_EQ(U8(ReadLog()), "(no key)");

    // The next line makes the key again.
    ASSERT_EQ(Log(u"new", 0), ERROR_SUCCESS);
    EXPECT_EQ(U8(ReadLog()), "new\n");
}

// Other processes: a child logs into the same log and exits; its lines reach the hive at its
// exit, without the lines its parent kept (those are the parent's to write), and the parent's
// lines then go after the child's instead of replacing them.
TEST_F(RegistryLogTest, AnotherProcessSeesTheLinesWhenTheLoggerExitsAndBothKeepTheirLines) {
    ASSERT_EQ(Log(u"parent", 1), ERROR_SUCCESS);
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = Log(u"child", 0) == ERROR_SUCCESS;
        std::exit(ok ? 0 : 1);  // an ordinary end: the kept lines are written
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string hive = HiveText();
    EXPECT_NE(hive.find("\"Calls\"=sz:\"child\\n\""), std::string::npos) << hive;
    EXPECT_EQ(hive.find("parent"), std::string::npos) << hive;
    EXPECT_EQ(U8(ReadLog()), "child\nparent\n");
    EXPECT_EQ(ReadDword(u"Outstanding"), 1u);
}

TEST_F(RegistryLogTest, BadCallsAreRefusedAndKeepNothing) {
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    const DWORD n = 1;
    const QsvlRegValue good[] = {{u"Outstanding", REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4}};
    const QsvlRegValue noData[] = {{u"Outstanding", REG_DWORD, nullptr, 4}};
    const QsvlRegValue noName[] = {{nullptr, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4}};
    struct Case {
        const char* what;
        HKEY key;
        const char16_t* subKey;
        const char16_t* logName;
        const char16_t* line;
        DWORD mostLines;
        const QsvlRegValue* values;
        DWORD count;
        LSTATUS expected;
    };
    const std::vector<Case> cases = {
        {"no line", HKEY_LOCAL_MACHINE, kKey, u"Calls", nullptr, 10, good, 1, ERROR_INVALID_PARAMETER},
        {"no log name", HKEY_LOCAL_MACHINE, kKey, nullptr, u"x", 10, good, 1, ERROR_INVALID_PARAMETER},
        {"no room for a line", HKEY_LOCAL_MACHINE, kKey, u"Calls", u"x", 0, good, 1, ERROR_INVALID_PARAMETER},
        {"values missing", HKEY_LOCAL_MACHINE, kKey, u"Calls", u"x", 10, nullptr, 1, ERROR_INVALID_PARAMETER},
        {"a value without a name", HKEY_LOCAL_MACHINE, kKey, u"Calls", u"x", 10, noName, 1, ERROR_INVALID_PARAMETER},
        {"a value without data", HKEY_LOCAL_MACHINE, kKey, u"Calls", u"x", 10, noData, 1, ERROR_NOACCESS},
        {"a key name with a control character", HKEY_LOCAL_MACHINE, u"SOFTWARE\\a\tb", u"Calls", u"x", 10, good, 1,
         ERROR_INVALID_PARAMETER},
        {"a read-only handle", readOnly, nullptr, u"Calls", u"x", 10, good, 1, ERROR_ACCESS_DENIED},
        {"no handle", nullptr, kKey, u"Calls", u"x", 10, good, 1, ERROR_INVALID_HANDLE},
    };
    const std::string hive = HiveText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QsvlRegAppendLogW(c.key, c.subKey, c.logName, c.line, c.mostLines, c.values, c.count), c.expected);
    }
    RegCloseKey(readOnly);
    EXPECT_EQ(QsvlRegWriteKeptW(), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(), hive);
    EXPECT_EQ(U8(ReadLog()), "(none)");
}

}  // namespace
