// Registry: round trips of every value type, the two-call size protocol, enumeration,
// deletion, rights of a key handle, and the hive files other processes read.
#include "machine_root.h"

#include <platform/control.h>
#include <platform/registry_values.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sys/wait.h>

namespace {

// Exercises the platform's registry calls from outside, through key handles and through the text
// file that holds the HKEY_LOCAL_MACHINE hive under the test's root directory. Tests usually make
// a key with Create, write through its handle and read back through the same handle or a second
// one, comparing raw bytes with the help of Bytes. Some go past the API and write the hive file
// directly, to see how the platform treats damaged text or a change it did not make itself. Key
// handles are plain HKEYs with no owner object, so each test closes those it opened.
class RegistryTest : public MachineRootTest {
protected:
    // Opens the key with full access, making it and any missing parents. A failure is recorded
    // with EXPECT, because ASSERT cannot be used in a function that returns a value; the test then
    // goes on with a null handle. The caller closes the key.
    HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }
    // The size is in bytes, so sizeof on a char16_t array takes in the terminator. A null pointer
    // with size 0 gives an empty vector.
    static std::vector<BYTE> Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const BYTE*>(data);
        return std::vector<BYTE>(p, p + size);
    }
};

// Writes all cases through one handle, closes it, and reads them through a second handle opened
// with different letter case. Type, size and bytes must all come back unchanged, and the file must
// hold the expected text.
TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheHiveFile) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Maker\\Driver");
    const char16_t text[] = u"C:\\Program Files\\x";
    const char16_t expand[] = u"%SystemRoot%\\y";
    const char16_t multi[] = u"one\0two\0";  // with the literal's own terminator: one\0two\0\0
    const DWORD dword = 0x12345678;
    const ULONGLONG qword = 0x0102030405060708ULL;
    const BYTE binary[] = {0, 1, 2, 0xFE, 0xFF};
    // Two units without a terminator, 4 bytes. The read must report 4, not 6, so no terminator may
    // be added to a REG_SZ on the way in or out.
    const char16_t unterminated[] = {u'a', u'b'};
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    const std::vector<Case> cases = {
        {u"Text", REG_SZ, Bytes(text, sizeof text)},
        {u"Expand", REG_EXPAND_SZ, Bytes(expand, sizeof expand)},
        {u"Multi", REG_MULTI_SZ, Bytes(multi, sizeof multi)},
        {u"Number", REG_DWORD, Bytes(&dword, 4)},
        {u"Big", REG_QWORD, Bytes(&qword, 8)},
        {u"Blob", REG_BINARY, Bytes(binary, sizeof binary)},
        {u"Odd", REG_SZ, Bytes(unterminated, sizeof unterminated)},  // kept exactly as given
        {u"", REG_SZ, Bytes(u"default", 16)},
        {u"Empty", REG_BINARY, {}},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    RegCloseKey(key);

    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\MAKER\\driver", 0, KEY_READ, &reader), ERROR_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        DWORD type = 0, size = 0;
        // With a null data pointer the call only reports type and size, which then sizes the
        // buffer for the second call.
        ASSERT_EQ(RegQueryValueExW(reader, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.data.size());
        // The spare byte keeps the vector non-empty for the zero-length value. An empty vector's
        // data() may be null, which would turn the second call into another size query.
        std::vector<BYTE> got(size + 1);
        ASSERT_EQ(RegQueryValueExW(reader, c.name, nullptr, &type, got.data(), &size), ERROR_SUCCESS);
        got.resize(size);
        EXPECT_EQ(got, c.data);
    }
    RegCloseKey(reader);

    // The hive is a readable text file.
    std::ifstream hive(RootPath() + "/registry/HKEY_LOCAL_MACHINE.txt");
    const std::string content((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
    // In the file a key header has single backslashes, while quoted text has them doubled. The
    // header also keeps the letter case used at creation, not that of the later open.
    EXPECT_NE(content.find("[SOFTWARE\\Maker\\Driver]"), std::string::npos);
    EXPECT_NE(content.find("\"Text\"=sz:\"C:\\\\Program Files\\\\x\""), std::string::npos);
    EXPECT_NE(content.find("\"Number\"=dword:12345678"), std::string::npos);
    EXPECT_NE(content.find("\"Multi\"=multi:\"one\",\"two\""), std::string::npos);
}

// The value is ten digits and a terminator: 11 units, 22 bytes. A 4-byte buffer must be refused,
// yet the call still fills in the type and the needed size, so that a caller can allocate and
// retry.
TEST_F(RegistryTest, TwoCallSizeProtocol) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker");
    const char16_t value[] = u"0123456789";
    ASSERT_EQ(RegSetValueExW(key, u"V", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value), ERROR_SUCCESS);
    DWORD type = 0, size = 4;
    BYTE small[4] = {};
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof value);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A data buffer without a size pointer is refused, since the call could not know how much it
    // may write.
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, CreateReportsDispositionAndOpenFindsOnlyExistingKeys) {
    DWORD disposition = 0;
    // One call makes A, B and C. The next two calls prove it: B already exists as a parent, and C
    // is found relative to b's handle, both under lower-case names.
    HKEY a = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\A\\B\\C", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    HKEY b = Create(HKEY_LOCAL_MACHINE, u"software\\a\\b", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    HKEY c = Create(b, u"c", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nope", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    // HKEY_CURRENT_USER is a hive of its own.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\A", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    for (HKEY k : {a, b, c}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // The loop above has closed this handle already, so a second close must report an error.
    EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
}

// Sub-keys come back sorted by name although zeta is made first, while values keep their order of
// creation. The test also covers the end of each list, short buffers and the totals for the key.
TEST_F(RegistryTest, EnumerationOfKeysAndValues) {
    HKEY root = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Enum");
    for (const char16_t* sub : {u"zeta", u"Alpha", u"beta"}) RegCloseKey(Create(root, sub));
    const DWORD one = 1, two = 2;
    RegSetValueExW(root, u"Second", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
    RegSetValueExW(root, u"First", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);

    std::vector<std::u16string> keys;
    WCHAR name[64];
    for (DWORD i = 0;; ++i) {
        // The length goes in as capacity and comes out as the name's length without terminator, so
        // it is reset on each pass. Otherwise the 4 left by beta would be too small for zeta,
        // which needs 5 units with its terminator.
        DWORD length = 64;
        const LONG status = RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(length, std::char_traits<char16_t>::length(name));
        keys.emplace_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"zeta"}));
    // Alpha needs 6 units with its terminator, so a capacity of 3 is refused.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyExW(root, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    // Values come in the order they were made.
    DWORD length = 64, type = 0, data = 0, size = 4;
    ASSERT_EQ(RegEnumValueW(root, 0, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Second");
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(data, 2u);
    // Two bytes cannot hold a DWORD. The call must fail and put the needed size, 4, back into the
    // variable.
    size = 2;
    length = 64;
    EXPECT_EQ(RegEnumValueW(root, 1, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    length = 64;
    EXPECT_EQ(RegEnumValueW(root, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // Name maxima count characters without the terminator: 5 from Alpha and 6 from Second. The
    // value maximum is in bytes, 4 for a DWORD.
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                               &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(maxSubKey, 5u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 6u);
    EXPECT_EQ(maxValue, 4u);
    RegCloseKey(root);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del\\Child");
    const DWORD v = 5;
    RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    // The value was set as v and is deleted as V, so value names ignore case too. The second
    // delete shows that it is really gone.
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_FILE_NOT_FOUND);
    // A key with sub-keys stays; a leaf goes, and its open handle notices.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\del\\CHILD"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del\\Child"), ERROR_FILE_NOT_FOUND);
    // This succeeds only now that Child is gone; the same call was denied above.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyHandleCannotWrite) {
    // The key is made with full access and closed, then opened again for reading. The refusals
    // below therefore come from the rights of the handle, not from the key.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ro"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ro", 0, KEY_READ, &key), ERROR_SUCCESS);
    const DWORD v = 1;
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

// Several values set in one change of the hive: all of them, or none when one is refused.
TEST_F(RegistryTest, SeveralValuesAreSetTogetherOrNotAtAll) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Many");
    const DWORD old = 7;
    // Sets a DWORD that the batch below replaces under another spelling, count, and with another
    // type.
    ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old), 4), ERROR_SUCCESS);
    // The line breaks inside the text must survive storage in a hive file that is itself made of
    // lines.
    const char16_t text[] = u"one\ntwo\n";
    const ULONGLONG count = 9;
    const QsvlRegValue values[] = {
        {u"Log", REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text},
        {u"count", REG_QWORD, reinterpret_cast<const BYTE*>(&count), sizeof count},  // replaces, type too
        {u"Empty", REG_BINARY, nullptr, 0},
    };
    ASSERT_EQ(QsvlRegSetValuesW(key, values, 3), ERROR_SUCCESS);
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Many", 0, KEY_READ, &reader), ERROR_SUCCESS);
    for (const QsvlRegValue& v : values) {
        SCOPED_TRACE(U8(v.name));
        BYTE data[64] = {};
        DWORD size = sizeof data;
        DWORD type = 0;
        ASSERT_EQ(RegQueryValueExW(reader, v.name, nullptr, &type, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(Bytes(data, size), Bytes(v.data, v.size));
    }
    DWORD valueCount = 0;
    ASSERT_EQ(RegQueryInfoKeyW(reader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Three, not four: count took the place of Count instead of being added beside it.
    EXPECT_EQ(valueCount, 3u);

    // Refused: no data for a size, a read-only handle, a deleted key. Nothing is set.
    const DWORD five = 5;
    // The valid entry comes first on purpose. If values were stored one by one, Before would
    // already be set when NoData is refused, and the query below would find it.
    const QsvlRegValue bad[] = {
        {u"Before", REG_DWORD, reinterpret_cast<const BYTE*>(&five), 4},
        {u"NoData", REG_DWORD, nullptr, 4},
    };
    EXPECT_EQ(QsvlRegSetValuesW(key, bad, 2), ERROR_NOACCESS);
    EXPECT_EQ(QsvlRegSetValuesW(reader, bad, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(QsvlRegSetValuesW(key, nullptr, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(QsvlRegSetValuesW(nullptr, bad, 1), ERROR_INVALID_HANDLE);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExW(reader, u"Before", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A count of zero is a success that changes nothing.
    EXPECT_EQ(QsvlRegSetValuesW(key, values, 0), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Many"), ERROR_SUCCESS);
    EXPECT_EQ(QsvlRegSetValuesW(key, values, 1), ERROR_KEY_DELETED);
    RegCloseKey(reader);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndLeftAlone) {
    const std::string hive = RootPath() + "/registry/HKEY_LOCAL_MACHINE.txt";
    // No registry call has run yet in this test, so the directory may not exist, and ofstream does
    // not create directories.
    std::filesystem::create_directories(RootPath() + "/registry");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the registry reads it.
    std::ofstream(hive) << "[SOFTWARE]\nthis is not a value line\n";
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key), ERROR_BADDB);
    // Creating a key would mean rewriting the hive. It must fail instead, since a rewrite could
    // lose the lines that were not understood; the comparison below checks that the text is
    // unchanged.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BADDB);
    std::ifstream in(hive);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "[SOFTWARE]\nthis is not a value line\n");
}

TEST_F(RegistryTest, AnotherProcessSeesTheWrite) {
    // This handle is opened before the fork and read after the child has written, so it must not
    // answer from what it saw at opening.
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared");
    const pid_t child = fork();
    if (child == 0) {
        const DWORD v = 77;
        HKEY k = nullptr;
        const bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", 0, KEY_WRITE, &k) == ERROR_SUCCESS &&
                        RegSetValueExW(k, u"FromChild", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) ==
                            ERROR_SUCCESS;
        // _exit ends the child at once. Returning would run the rest of the test and the fixture's
        // clean-up a second time, in the child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"FromChild", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 77u);
    RegCloseKey(key);
}

// Follows V through changes made behind the platform's back: 1 to 2 and 2 to 3 inside the scope.
// Reads in the scope keep the earlier look until a platform write, and the end of the scope brings
// back a fresh look for each read.
TEST_F(RegistryTest, AReadScopeReadsAHiveOnceUntilAWrite) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Scoped");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const std::string hive = RootPath() + "/registry/HKEY_LOCAL_MACHINE.txt";
    // A failed read gives 0xFFFFFFFF, which no step here stores, so it cannot pass for a real
    // value.
    auto value = [&](const char16_t* name) {
        DWORD v = 0, size = 4;
        return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS
                   ? v
                   : 0xFFFFFFFFu;
    };
    // Another writer, past the platform: V's line changes in place.
    auto elsewhere = [&](DWORD from, DWORD to) {
        std::ifstream in(hive, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        char was[32], now[32];
        // The hive writes a DWORD as eight hex digits, so 1 becomes 00000001 and the new line has
        // the same length as the old one.
        std::snprintf(was, sizeof was, "\"V\"=dword:%08x", from);
        std::snprintf(now, sizeof now, "\"V\"=dword:%08x", to);
        const size_t at = text.find(was);
        // A failed ASSERT leaves only this lambda; the test itself carries on.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, std::strlen(was), now);
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << text;
    };
    {
        PlatPrinterReadScope scope;
        EXPECT_EQ(value(u"V"), 1u);
        elsewhere(1, 2);
        EXPECT_EQ(value(u"V"), 1u) << "the scope's first look stands";
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Scoped", 0, KEY_READ, &opened), ERROR_SUCCESS);
        RegCloseKey(opened);
        const DWORD seven = 7;
        // The write has to start from the file as it is now. Built on the scope's older copy, it
        // would put V back to 1, and the next check would not see 2.
        ASSERT_EQ(RegSetValueExW(key, u"W", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
        EXPECT_EQ(value(u"V"), 2u) << "a write through the platform makes the next read look again";
        EXPECT_EQ(value(u"W"), 7u);
        elsewhere(2, 3);
        EXPECT_EQ(value(u"V"), 2u);
    }
    EXPECT_EQ(value(u"V"), 3u) << "outside any scope every read looks at the file";
    RegCloseKey(key);
}

TEST_F(RegistryTest, HexDataOfEveryByteRoundTripsAndDamagedHexIsRefused) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Hex");
    std::vector<BYTE> every(256);
    // Covers each byte value from 0 to 255 once, so both hex digits pass through their whole
    // range.
    for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<BYTE>(i);
    ASSERT_EQ(RegSetValueExW(key, u"Every", 0, REG_BINARY, every.data(), 256), ERROR_SUCCESS);
    std::vector<BYTE> back(256);
    DWORD size = 256;
    ASSERT_EQ(RegQueryValueExW(key, u"Every", nullptr, nullptr, back.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(back, every);
    RegCloseKey(key);

    const std::string hive = RootPath() + "/registry/HKEY_LOCAL_MACHINE.txt";
    struct Case {
        const char* data;
        bool readable;
        std::vector<BYTE> bytes;
    };
    // Digits may be of either case, and no digits mean an empty value. An odd count or a character
    // that is no hex digit, in either place of a pair, is refused. Bytes 0x80 and 0xFF are
    // negative where char is signed, which a digit lookup must cope with. The last literal is
    // split because "\xff0" would be read as one escape.
    const std::vector<Case> cases = {
        {"0A0b", true, {0x0A, 0x0B}},
        {"", true, {}},
        {"0g", false, {}},
        {"g0", false, {}},
        {"abc", false, {}},
        {"0 ", false, {}},
        {"0\x80", false, {}},
        {"\xff" "0", false, {}},
    };
    for (const Case& c : cases) {
        // Replaces the whole hive for each case, so one damaged line cannot affect the next case.
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << "[SOFTWARE\\Hex]\n\"V\"=hex(3):" << c.data << "\n";
        HKEY reader = nullptr;
        // Damage in a value already shows when the key is opened, not first when the value is
        // queried.
        const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Hex", 0, KEY_READ, &reader);
        if (!c.readable) {
            EXPECT_EQ(opened, ERROR_BADDB) << c.data;
            continue;
        }
        ASSERT_EQ(opened, ERROR_SUCCESS) << c.data;
        // Eight bytes are more than any case holds, and they give the empty value a real buffer
        // too; the returned size then trims the vector.
        std::vector<BYTE> got(8);
        DWORD gotSize = 8;
        EXPECT_EQ(RegQueryValueExW(reader, u"V", nullptr, nullptr, got.data(), &gotSize), ERROR_SUCCESS) << c.data;
        got.resize(gotSize);
        EXPECT_EQ(got, c.bytes) << c.data;
        RegCloseKey(reader);
    }
}

}  // namespace
