// Facts of the machine: version records and tests, terminal server, user and computer names,
// and the locale.
#include "machine_root.h"

namespace {

// Asks the Win32 calls for facts about the machine and compares them with the defaults and with
// values set through the Plat functions. A test usually reads a default first, then sets the fact
// and asks again, so the order of the calls within a test matters. Many checks concern buffer
// sizes: what a call reports on success, what it asks for when the buffer is too small, and
// whether the terminator is counted.
class OsFactsTest : public MachineRootTest {};

TEST_F(OsFactsTest, VersionRecordsOfBothSizes) {
    OSVERSIONINFOW plain{};
    // The size field tells the call which of the two records it was given, so it has to be set
    // first.
    plain.dwOSVersionInfoSize = sizeof plain;
    ASSERT_TRUE(GetVersionExW(&plain));
    EXPECT_EQ(plain.dwMajorVersion, 10u);
    EXPECT_EQ(plain.dwMinorVersion, 0u);
    EXPECT_EQ(plain.dwBuildNumber, 19045u);
    EXPECT_EQ(plain.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));

    PlatSetOsVersion(5, 2, 3790, VER_NT_SERVER);
    PlatSetServicePack(2, 0, u"Service Pack 2");
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    // The extended record begins with the same fields as the plain one, which is what makes the
    // cast work; the size says that the further fields are there to be filled.
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 2u);
    EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
    EXPECT_EQ(ex.wServicePackMajor, 2);
    EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 2");

    OSVERSIONINFOW wrong{};
    // Matches neither record: the plain one has 276 bytes and the extended one 284.
    wrong.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExW(&wrong));
}

TEST_F(OsFactsTest, TerminalServerSuiteFollowsTheFact) {
    auto isTerminalServer = [] {
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof info;
        info.wSuiteMask = VER_SUITE_TERMINAL;
        // VER_AND asks that the suites named in the mask be present. The mask is built before the
        // check runs, so the last error read by the caller is that of the check.
        return VerifyVersionInfoW(&info, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_AND)) != FALSE;
    };
    EXPECT_FALSE(isTerminalServer());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
    PlatSetTerminalServer(true);
    EXPECT_TRUE(isTerminalServer());
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex));
    EXPECT_TRUE(ex.wSuiteMask & VER_SUITE_TERMINAL);
    // Resetting the state takes the fact back to its default.
    PlatResetState();
    EXPECT_FALSE(isTerminalServer());
}

TEST_F(OsFactsTest, VersionComparisons) {
    auto atLeast = [](DWORD major, DWORD minor, WORD servicePack) {
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof info;
        info.dwMajorVersion = major;
        info.dwMinorVersion = minor;
        info.wServicePackMajor = servicePack;
        // Each call adds the condition for one field to the mask passed in, so the result has to
        // be handed on from call to call.
        ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
        mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
        return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
    };
    EXPECT_TRUE(atLeast(6, 0, 0));
    EXPECT_TRUE(atLeast(10, 0, 0));
    // The major versions are equal at 10, so the minor ones decide, and 0 is less than 1.
    EXPECT_FALSE(atLeast(10, 1, 0));
    PlatSetOsVersion(6, 1, 7601);
    PlatSetServicePack(1, 0, u"Service Pack 1");
    // The machine is 6.1 with service pack 1: 6 is above 5, so minor 9 and service pack 5 are not
    // looked at.
    EXPECT_TRUE(atLeast(5, 9, 5)) << "a higher major version wins over lower parts";
    EXPECT_TRUE(atLeast(6, 1, 1));
    EXPECT_FALSE(atLeast(6, 1, 2));

    OSVERSIONINFOEXW server{};
    server.dwOSVersionInfoSize = sizeof server;
    server.wProductType = VER_NT_WORKSTATION;
    EXPECT_TRUE(VerifyVersionInfoW(&server, VER_PRODUCT_TYPE, VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL)));
    // Each field has three bits in the mask, placed by its type bit: the minor version in bits 0
    // to 2, the major version in bits 3 to 5. VER_GREATER_EQUAL is 3, so both together give 24 + 3
    // = 27.
    EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION | VER_MINORVERSION, VER_GREATER_EQUAL), (3ULL << 3) | 3ULL);
}

TEST_F(OsFactsTest, UserAndComputerNamesWithTheirSizeRules) {
    WCHAR buffer[32];
    DWORD size = 32;
    ASSERT_TRUE(GetUserNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"user");
    EXPECT_EQ(size, 5u) << "the user name counts its terminator";
    PlatSetUserName(u"Hanako");
    // size is both input and output, so it is set again before each call. "Hanako" needs six
    // characters and a terminator, and the failed call reports those 7.
    size = 3;
    EXPECT_FALSE(GetUserNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 7u);

    size = 32;
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"QSVL-PC");
    EXPECT_EQ(size, 7u) << "the computer name does not";
    // On failure the computer name does count its terminator: "QSVL-PC" has 7 characters, success
    // reports 7, and the size asked for here is 8.
    size = 2;
    EXPECT_FALSE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 8u);
}

TEST_F(OsFactsTest, LocaleAnswers) {
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    // PRIMARYLANGID keeps the low ten bits, so 0x0409 becomes 0x09, English without its region.
    EXPECT_EQ(PRIMARYLANGID(GetSystemDefaultLangID()), LANG_ENGLISH);
    auto info = [](LCID lcid, LCTYPE type) {
        WCHAR buffer[32];
        const int n = GetLocaleInfoW(lcid, type, buffer, 32);
        // The returned length includes the terminator, so one is taken off. Zero means failure and
        // becomes a text that no locale value equals.
        return n ? std::u16string(buffer, n - 1) : u"<failed>";
    };
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"1");
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE), u"English");
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), u"1252");
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
    EXPECT_EQ(info(0x0407, LOCALE_SDECIMAL), u",");
    EXPECT_EQ(info(0x0411, LOCALE_ICOUNTRY), u"81");

    PlatSetLocaleCountry(u"55");
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"55");
    // The flag passes over the value set by the user and gives the locale's own country code.
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE), u"1");
    PlatSetAnsiCodePage(932);
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), u"932");
    PlatSetUserLocale(0x0411);
    // The language follows the new locale, while the country set above stays in force, as the
    // checks below show.
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE), u"Japanese");

    // With no buffer the call only tells the size needed: "55" and its terminator make 3, one more
    // than tiny holds.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
    WCHAR tiny[2];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, tiny, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    DWORD number = 0;
    // With this flag the buffer receives a DWORD instead of text. Its size is still counted in
    // WCHARs, so four bytes are passed, and reported, as 2.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), 2),
              2);
    EXPECT_EQ(number, 55u);
    // The error is about the locale and not about the small buffer, so an unsupported locale can
    // be told from a lack of room.
    EXPECT_EQ(GetLocaleInfoW(0x0413, LOCALE_ICOUNTRY, tiny, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
