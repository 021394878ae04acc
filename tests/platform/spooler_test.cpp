// Spooler: printers added through the control call and AddPrinterW, level-2 information
// with its device mode, the two-call protocol, driver information and the driver directory.
#include "machine_root.h"

#include <platform/spooler_driver.h>
#include <platform/compstui.h>
#include <platform/user_control.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "root_files.h"
#include "test_paths.h"
#include "test_printers.h"
#include "testlib/fake_ui_driver.h"

namespace {

// Returns one block of bytes: the public DEVMODEW followed by `extra` private bytes. The whole
// block is filled with `fill` first and the struct is copied over its front last, so the fill
// survives just in the private part, where tests look for it. The name's length is not checked: it
// must be shorter than dmDeviceName, whose remaining zeros then terminate it.
std::vector<BYTE> MakeDevMode(const char16_t* deviceName, WORD extra, BYTE fill) {
    std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, fill);
    DEVMODEW dm{};
    std::memcpy(dm.dmDeviceName, deviceName, std::char_traits<char16_t>::length(deviceName) * 2);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    // dmSize plus dmDriverExtra equals the size of the returned vector. Tests that need an
    // inconsistent record overwrite these fields afterwards.
    dm.dmDriverExtra = extra;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPaperSize = 9;
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return bytes;
}

// Fixture that gives a test one installed printer, "Office Printer" with the driver "QSVL Color",
// already open in printer_. Tests that count printers include this one, and tests that add more
// printers reuse its driver by name.
class SpoolerTest : public MachineRootTest {
protected:
    void SetUp() override {
        PlatPrinterSpec spec;
        spec.name = u"Office Printer";
        spec.portName = u"IP_10.0.0.5";
        spec.comment = u"second floor";
        spec.location = u"Room 201";
        spec.attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
        // Sixteen private bytes of 0x5A, a mark by which the level-2 test knows that the private
        // part came through whole.
        spec.devMode = MakeDevMode(u"Office Printer", 16, 0x5A);
        spec.driver.name = u"QSVL Color";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = u"model.ppd";
        spec.driver.configFile = u"qsvlui.dll";
        spec.driver.helpFile = u"qsvl.chm";
        spec.driver.dependentFiles = {u"QXDRV.ini", u"res.dll"};
        ASSERT_TRUE(PlatAddPrinter(spec));
        // Opened in another letter case than it was added with, so the whole fixture depends on
        // lookup ignoring case.
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"office printer"), &printer_, nullptr));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the handle may still be
        // null here.
        if (printer_) ClosePrinter(printer_);
    }
    // Runs the two-call protocol on printer_: the first call without a buffer must fail and give
    // the size, the second must fill a buffer of exactly that size and report the same number.
    // Pointers in the returned record can point into the vector itself, so the caller keeps the
    // vector alive while reading them. Returning it moves or elides the vector, which leaves those
    // addresses valid.
    std::vector<BYTE> Info(DWORD level, BOOL (*get)(HANDLE, DWORD, LPBYTE, DWORD, LPDWORD)) {
        DWORD needed = 0;
        EXPECT_FALSE(get(printer_, level, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(needed);
        DWORD again = 0;
        EXPECT_TRUE(get(printer_, level, buffer.data(), needed, &again));
        EXPECT_EQ(again, needed);
        return buffer;
    }
    HANDLE printer_ = nullptr;
};

// Gives GetPrinterDriverW the signature Info expects by fixing the environment argument to null.
// The driver test shows that null is answered with the "Windows x64" driver.
BOOL GetDriver(HANDLE h, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(h, nullptr, level, buffer, size, needed);
}

TEST_F(SpoolerTest, UnknownPrinterCannotBeOpened) {
    // Starts as a non-null value, so the last check proves that the failing call itself cleared
    // the handle.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"No Such Printer"), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(h, nullptr);
}

TEST_F(SpoolerTest, LevelTwoCarriesEveryFieldAndTheDeviceModeInsideTheBuffer) {
    std::vector<BYTE> buffer = Info(2, GetPrinterW);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(info->pServerName, nullptr);
    EXPECT_EQ(std::u16string(info->pPrinterName), u"Office Printer");
    EXPECT_EQ(std::u16string(info->pPortName), u"IP_10.0.0.5");
    EXPECT_EQ(std::u16string(info->pDriverName), u"QSVL Color");
    EXPECT_EQ(std::u16string(info->pComment), u"second floor");
    EXPECT_EQ(std::u16string(info->pLocation), u"Room 201");
    // The print processor was not set in the fixture's spec; "winprint" is what the spooler fills
    // in.
    EXPECT_EQ(std::u16string(info->pPrintProcessor), u"winprint");
    // The spec asked for ENABLE_BIDI alone. LOCAL is added by the spooler for this printer without
    // a server name; the remote printer below gets NETWORK.
    EXPECT_EQ(info->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_LOCAL));
    ASSERT_NE(info->pDevMode, nullptr);
    const auto* begin = buffer.data();
    const auto* end = buffer.data() + buffer.size();
    const auto* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
    // The device mode must start after the fixed record, and its end, counted with the 16 private
    // bytes, must not pass the end of the buffer. Checking the start alone would miss a private
    // part that was cut off.
    EXPECT_GE(dm, begin + sizeof(PRINTER_INFO_2W));
    EXPECT_LE(dm + sizeof(DEVMODEW) + 16, end);
    // The structure is read in place through a cast pointer, so it has to be aligned even though
    // strings of any length share the buffer.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(dm) % 8, 0u);
    EXPECT_EQ(info->pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(info->pDevMode->dmDriverExtra, 16);
    // Offset 15 is the last of the 16 private bytes, so this fails if the copy stops early.
    EXPECT_EQ(dm[sizeof(DEVMODEW) + 15], 0x5A);
    // pParameters was left unset in the spec, yet it must point to a string inside the buffer and
    // not be null.
    for (LPWSTR text : {info->pPrinterName, info->pComment, info->pParameters}) {
        const auto* at = reinterpret_cast<const BYTE*>(text);
        EXPECT_TRUE(at >= begin && at < end);
    }
}

TEST_F(SpoolerTest, ShortBufferAnswersTheSizeNeeded) {
    DWORD needed = 0;
    ASSERT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
    // One byte too few is the tightest failing case: the call must refuse and still answer the
    // full size, not the size it was given.
    std::vector<BYTE> buffer(needed - 1);
    DWORD again = 0;
    EXPECT_FALSE(GetPrinterW(printer_, 2, buffer.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, needed);
    // An unknown level is reported as such even without a buffer, so a caller does not mistake it
    // for a size query.
    EXPECT_FALSE(GetPrinterW(printer_, 7, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

// The printer's record holds its device mode, whose private part may hold a user's secrets:
// whoever writes it (adding, changing the device mode, changing another field), it is the
// owner's only, also when an older record of another mode was there.
TEST_F(SpoolerTest, ThePrinterRecordIsItsOwnersOnly) {
    const std::string path = RootPath() + "/spool/printers/OFFICE PRINTER/printer.txt";
    auto modeOf = [&path] {
        struct stat st {};
        // A failed stat answers 07777, which can't equal 0600, so a missing record fails the check
        // instead of passing unnoticed.
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
    };
    EXPECT_EQ(modeOf(), 0600u) << "after the printer was added";
    // Stands for an older record with a looser mode. Without this step the check after SetPrinterW
    // would also pass if the write merely kept the mode it found.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    std::vector<BYTE> buffer = Info(2, GetPrinterW);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    std::vector<BYTE> replacement = MakeDevMode(u"Office Printer", 4, 0x11);
    info->pDevMode = reinterpret_cast<DEVMODEW*>(replacement.data());
    ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0));
    EXPECT_EQ(modeOf(), 0600u) << "after a new device mode";
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Reading again replaces the vector's storage, so `info` must be taken anew; the old pointer
    // would refer to the freed buffer.
    buffer = Info(2, GetPrinterW);
    info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // With no device mode given, this is the third way the record gets written: a change to
    // another field alone.
    info->pDevMode = nullptr;
    info->pComment = const_cast<LPWSTR>(u"only the comment");
    ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0));
    EXPECT_EQ(modeOf(), 0600u) << "after another field changed";
}

TEST_F(SpoolerTest, SetPrinterReplacesTheDeviceMode) {
    std::vector<BYTE> buffer = Info(2, GetPrinterW);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // Differs from the stored device mode in both respects checked below: 4 private bytes instead
    // of 16, and portrait instead of landscape. The vector must outlive the SetPrinterW call,
    // since the record just points to it.
    std::vector<BYTE> replacement = MakeDevMode(u"Office Printer", 4, 0x11);
    reinterpret_cast<DEVMODEW*>(replacement.data())->dmOrientation = DMORIENT_PORTRAIT;
    info->pDevMode = reinterpret_cast<DEVMODEW*>(replacement.data());
    info->pComment = const_cast<LPWSTR>(u"moved");
    ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0));

    std::vector<BYTE> after = Info(2, GetPrinterW);
    const auto* got = reinterpret_cast<const PRINTER_INFO_2W*>(after.data());
    EXPECT_EQ(got->pDevMode->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(got->pDevMode->dmDriverExtra, 4);
    EXPECT_EQ(std::u16string(got->pComment), u"moved");

    // A device mode whose sizes are not whole is refused.
    replacement = MakeDevMode(u"x", 0, 0);
    // Ten bytes can't hold the public part, so the stated size contradicts the structure.
    reinterpret_cast<DEVMODEW*>(replacement.data())->dmSize = 10;
    // Reuses the record just read, so its other fields are valid and the refusal can be put down
    // to the device mode.
    info = reinterpret_cast<PRINTER_INFO_2W*>(after.data());
    info->pDevMode = reinterpret_cast<DEVMODEW*>(replacement.data());
    EXPECT_FALSE(SetPrinterW(printer_, 2, after.data(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SpoolerTest, DriverLevelsTwoAndThree) {
    std::vector<BYTE> two = Info(2, GetDriver);
    const auto* info2 = reinterpret_cast<const DRIVER_INFO_2W*>(two.data());
    EXPECT_EQ(info2->cVersion, 3u);
    EXPECT_EQ(std::u16string(info2->pEnvironment), u"Windows x64");
    // The spec held bare file names; the answers are full paths in the driver directory, with a
    // last folder "3" that matches cVersion.
    EXPECT_EQ(std::u16string(info2->pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qsvlgr.dll");
    EXPECT_EQ(std::u16string(info2->pDataFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\model.ppd");

    std::vector<BYTE> three = Info(3, GetDriver);
    const auto* info3 = reinterpret_cast<const DRIVER_INFO_3W*>(three.data());
    EXPECT_EQ(std::u16string(info3->pConfigFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qsvlui.dll");
    EXPECT_EQ(std::u16string(info3->pHelpFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qsvl.chm");
    // Neither the data type nor the monitor was set in the spec: the first gets the default "RAW",
    // the second stays null.
    EXPECT_EQ(std::u16string(info3->pDefaultDataType), u"RAW");
    EXPECT_EQ(info3->pMonitorName, nullptr);
    const LPCWSTR files = info3->pDependentFiles;
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(std::u16string(files), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXDRV.ini");
    // The dependent files are strings laid end to end, each with its own terminator. Skipping the
    // first string's length plus one lands on the second; an empty string after the last one ends
    // the list, which is what the final check on `second` looks for.
    const LPCWSTR second = files + std::char_traits<char16_t>::length(files) + 1;
    EXPECT_EQ(std::u16string(second), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\res.dll");
    EXPECT_EQ(second[std::char_traits<char16_t>::length(second) + 1], u'\0');

    DWORD needed = 0;
    // The driver is installed for x64 alone, so asking for another environment finds no driver,
    // although the printer itself exists.
    EXPECT_FALSE(GetPrinterDriverW(printer_, const_cast<LPWSTR>(u"Windows NT x86"), 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
}

TEST_F(SpoolerTest, DriverDirectory) {
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    const std::u16string expected = u"C:\\Windows\\System32\\spool\\drivers\\x64";
    // The size is in bytes and includes the terminator: 37 characters plus one make 38 units, or
    // 76 bytes. Hence the division by two when the WCHAR buffer is made.
    EXPECT_EQ(needed, (expected.size() + 1) * sizeof(WCHAR));
    std::vector<WCHAR> buffer(needed / 2);
    // Naming the environment must give the same directory as the null of the first call, whose
    // size is used here.
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(u"Windows x64"), 1,
                                           reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed));
    EXPECT_EQ(std::u16string(buffer.data()), expected);
    // The answer must name a directory that exists under the test's root, as callers copy driver
    // files into it.
    EXPECT_NE(GetFileAttributesW(buffer.data()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SpoolerTest, AddPrinterNeedsAnInstalledDriverAndAFreeName) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(u"Second");
    info.pPortName = const_cast<LPWSTR>(u"LPT1:");
    info.pDriverName = const_cast<LPWSTR>(u"Unknown Driver");
    info.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));

    // The installed name is "QSVL Color"; the driver lookup ignores case too.
    info.pDriverName = const_cast<LPWSTR>(u"qsvl color");
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(added, nullptr);
    // The same record a second time: now the driver is found and the taken name is the one reason
    // left to refuse.
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
    EXPECT_EQ(PlatListPrinters(), (std::vector<std::u16string>{u"Office Printer", u"Second"}));

    ASSERT_TRUE(DeletePrinter(added));
    // Deleting the printer does not close the handle. It still has to be closed, once; the second
    // ClosePrinter below finds it invalid.
    EXPECT_TRUE(ClosePrinter(added));
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Second"), &h, nullptr));
    EXPECT_FALSE(ClosePrinter(added));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A name with a line break would break the printer's line-based files; ',' and '\\' separate
// the parts of the names OpenPrinter takes. Both ways of adding a printer refuse such names,
// and the control call says why.
TEST_F(SpoolerTest, PrinterNamesFollowTheSpoolerRules) {
    struct Case {
        std::u16string name;
        // For a bad name this text is searched for in the answer of PlatPrinterNameProblem, so it
        // must be a literal piece of that message.
        const char* reason;  // a part of the explanation, or null for a good name
    };
    // The length limit is tested on both sides: 221 units are refused and 220 accepted. Blanks at
    // the ends and letters outside ASCII are allowed.
    const Case cases[] = {
        {u"", "empty"},
        {u"Line\nBreak", "control character 0x0A"},
        {u"Tab\tName", "control character 0x09"},
        {u"Bell\x7F", "control character 0x7F"},
        {u"a,b", "','"},
        {u"back\\slash", "'\\'"},
        {std::u16string(221, u'x'), "221 characters, more than the 220"},
        {std::u16string(220, u'y'), nullptr},
        {u"  Blanks Around  ", nullptr},
        {u"\u65E5\u672C Printer", nullptr},
    };
    for (const Case& c : cases) {
        // Cut to 12 units to keep the trace readable for the names of 220 and 221.
        SCOPED_TRACE(U8(c.name.substr(0, 12)));
        const std::string problem = PlatPrinterNameProblem(c.name);
        PlatPrinterSpec spec;
        spec.name = c.name;
        spec.driver.name = u"QSVL Color";  // installed by SetUp
        PRINTER_INFO_2W info{};
        const std::u16string other = c.name + u"2";  // AddPrinterW's own copy under another name
        // A good name is taken by PlatAddPrinter first, so AddPrinterW gets a variant with "2"
        // appended; the same name would fail as already existing. A bad name goes to both calls
        // unchanged.
        info.pPrinterName = const_cast<LPWSTR>(c.reason != nullptr ? c.name.c_str() : other.c_str());
        info.pPortName = const_cast<LPWSTR>(u"LPT1:");
        info.pDriverName = const_cast<LPWSTR>(u"QSVL Color");
        info.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
        if (c.reason == nullptr) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(PlatAddPrinter(spec));
            // The 220-unit name plus "2" has 221 units and would be refused, so it gets no second
            // copy. That is why three good names lead to two copies and the total below is 1 + 3 +
            // 2 = 6.
            if (other.size() <= 220) {
                HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
                EXPECT_NE(added, nullptr);
                if (added != nullptr) ClosePrinter(added);
            }
            continue;
        }
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // Both calls must refuse with the same error, so that neither way in can bypass the name
        // rules.
        EXPECT_FALSE(PlatAddPrinter(spec));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
        EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    }
    const auto printers = PlatListPrinters();
    for (const auto& name : printers) EXPECT_EQ(name.find_first_of(u"\n\t,"), std::u16string::npos) << U8(name);
    EXPECT_EQ(printers.size(), 1u + 3u + 2u) << "the office printer, three good names, two AddPrinterW copies";
}

// The longest names in a script of three-byte letters still get a folder of their own.
TEST_F(SpoolerTest, LongestNamesInAnyScriptAreStored) {
    // U+65E5 takes three bytes in UTF-8, so 220 of them make 660 bytes, far more than the 255 that
    // common Linux file systems allow for one file name. The second name differs in its last
    // letter alone, so folders named by a cut-off name would coincide.
    const std::u16string first(220, u'\u65E5');
    const std::u16string second = std::u16string(219, u'\u65E5') + u"x";
    for (const auto& name : {first, second}) {
        PlatPrinterSpec spec;
        spec.name = name;
        spec.driver.name = u"QSVL Color";
        EXPECT_TRUE(PlatAddPrinter(spec)) << GetLastError();
    }
    for (const auto& name : {first, second}) {
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
        // The last unit is what tells the two names apart (0x65E5 against 'x'), so the stored
        // value identifies its printer.
        DWORD value = name.back();
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Own"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    // Reading is a separate loop on purpose: both values are written before either is read. If the
    // names shared a folder, the first printer would now show the second one's value.
    for (const auto& name : {first, second}) {
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
        DWORD value = 0, type = 0, needed = 0;
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Own"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(value, static_cast<DWORD>(name.back())) << "each name keeps its own data";
        ClosePrinter(h);
    }
    EXPECT_EQ(PlatListPrinters().size(), 3u);
}

TEST_F(SpoolerTest, RemotePrinterNamesItsServer) {
    PlatPrinterSpec spec;
    // Backslashes are refused in the name of a printer without a server, as the test of the name
    // rules shows. Here serverName matches the front of the name and the printer is accepted.
    spec.name = u"\\\\server\\Shared";
    spec.serverName = u"\\\\server";
    spec.driver.name = u"QSVL Color";
    ASSERT_TRUE(PlatAddPrinter(spec));
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"\\\\SERVER\\shared"), &h, nullptr));
    DWORD needed = 0;
    // Called for the size alone, so its failure is expected and the result is not looked at.
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, buffer.data(), needed, &needed));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    ASSERT_NE(info->pServerName, nullptr);
    EXPECT_EQ(std::u16string(info->pServerName), u"\\\\server");
    EXPECT_EQ(info->Attributes & PRINTER_ATTRIBUTE_NETWORK, static_cast<DWORD>(PRINTER_ATTRIBUTE_NETWORK));
    // No device mode was given in the spec, so the pointer is null; readers of level 2 must allow
    // for that.
    EXPECT_EQ(info->pDevMode, nullptr);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, StatusFromTheControlCallAndFromLevelZero) {
    PlatSetPrinterStatus(u"Office Printer", PRINTER_STATUS_PAPER_OUT);
    auto status = [&] {
        std::vector<BYTE> buffer = Info(2, GetPrinterW);
        return reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Status;
    };
    EXPECT_EQ(status(), static_cast<DWORD>(PRINTER_STATUS_PAPER_OUT));
    // At level 0 the last argument is a command and no record is passed. Pausing adds its bit to
    // the paper-out status, and resuming takes away that bit alone.
    ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, 1));  // pause
    EXPECT_EQ(status(), static_cast<DWORD>(PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAUSED));
    ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, 2));  // resume
    EXPECT_EQ(status(), static_cast<DWORD>(PRINTER_STATUS_PAPER_OUT));
}

TEST_F(SpoolerTest, DamagedPrinterRecordIsRefused) {
    // The folder carries the printer's name in upper case, so the path can't be built from the
    // name as it was given.
    const std::string path = RootPath() + "/spool/printers/OFFICE PRINTER/printer.txt";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t devMode = text.find("DevMode=");
    ASSERT_NE(devMode, std::string::npos);
    // Everything from the device mode to the end of the file is replaced, while the lines before
    // it stay valid.
    text.replace(devMode, std::string::npos, "DevMode=00ff\n");  // far shorter than its size fields
    // The temporary stream is closed at the end of this statement, so the record is fully on disk
    // before it is opened again.
    std::ofstream(path) << text;
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Office Printer"), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
    DWORD needed = 0;
    // printer_ was opened while the record was still good. The open handle gives no protection:
    // the query fails too, though with another error than OpenPrinterW reports.
    EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// The spooler keeps the records it read in memory; a change made by another process (or by
// hand) since must still be seen: the record is read again when its file changed.
TEST_F(SpoolerTest, RecordsChangedElsewhereAreReadAgain) {
    // The text is copied into a std::u16string because pComment points into the local buffer,
    // which is gone when the lambda returns.
    auto info = [&] {
        std::vector<BYTE> buffer = Info(2, GetPrinterW);
        const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        return std::make_pair(p->Status, std::u16string(p->pComment));
    };
    auto driverHelp = [&] {
        std::vector<BYTE> buffer = Info(3, GetDriver);
        const std::u16string path = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pHelpFile;
        return path.substr(path.rfind(u'\\') + 1);  // the name, after the driver directory
    };
    // These first reads matter: they bring both records into memory, without which the later
    // checks would not show a second reading.
    EXPECT_EQ(info(), std::make_pair(DWORD{0}, std::u16string(u"second floor")));
    EXPECT_EQ(driverHelp(), u"qsvl.chm");  // both records are now held in memory

    // Another process pauses the printer.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE h = nullptr;
        const bool ok = OpenPrinterW(const_cast<LPWSTR>(u"Office Printer"), &h, nullptr) && SetPrinterW(h, 0, nullptr, 1);
        // _exit ends the child at once, without exit handlers or the fixture's TearDown, which
        // belong to the parent. The exit code is the way its result gets back.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting here makes sure the child's write is finished before the parent looks for it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(info().first, static_cast<DWORD>(PRINTER_STATUS_PAUSED));

    // The files edited by hand, each keeping its length.
    for (const char* which : {"printer", "driver"}) {
        SCOPED_TRACE(which);
        const bool printer = which[0] == 'p';
        const std::string path = printer ? RootPath() + "/spool/printers/OFFICE PRINTER/printer.txt"
                                         : RootPath() + "/spool/drivers/WINDOWS X64/QSVL COLOR.txt";
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string from = printer ? "second floor" : "qsvl.chm";
        // Both replacements have the length of the text they replace, 12 and 8 characters, so the
        // file size stays the same and can't be what reveals the change.
        const std::string to = printer ? "third floor!" : "othr.hlp";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        const std::string temp = path + ".new";
        std::ofstream(temp) << text;
        // The rename puts the finished file in place in one step, so the path does not lead to a
        // half-written record.
        ASSERT_EQ(std::rename(temp.c_str(), path.c_str()), 0);
    }
    EXPECT_EQ(info().second, u"third floor!");
    EXPECT_EQ(driverHelp(), u"othr.hlp");
}


// Document properties through the printer's user-interface driver: the configuration file
// "qsvlui.dll" loads the fake driver of testlib, which the test keeps loaded to script it.
class DocumentPropertiesTest : public SpoolerTest {
protected:
    // The base comes first because it adds the printer whose configuration file is set up here.
    // The module must be registered before LoadLibraryW can find it under its Windows name.
    void SetUp() override {
        SpoolerTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvl_fake_ui_driver")));
        // The configuration file installed in the driver directory, where the spooler finds it.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"qsvlui.dll", "installed"));
        driver_ = LoadLibraryW(u"qsvlui.dll");
        ASSERT_NE(driver_, nullptr);
        // The type comes from the declaration in the fake driver's header, so the pointer is
        // called with the signature declared there.
        configure_ = reinterpret_cast<decltype(&FakeUiConfigure)>(
            reinterpret_cast<void (*)()>(GetProcAddress(driver_, "FakeUiConfigure")));
        report_ = reinterpret_cast<decltype(&FakeUiGetReport)>(
            reinterpret_cast<void (*)()>(GetProcAddress(driver_, "FakeUiGetReport")));
        ASSERT_NE(configure_, nullptr);
        ASSERT_NE(report_, nullptr);
        // Starts from the default settings, under which the tests below expect a device mode of
        // 0x300 bytes.
        Configure(FakeUiConfig{});
    }
    void TearDown() override {
        if (driver_ != nullptr) FreeLibrary(driver_);
        SpoolerTest::TearDown();
    }
    void Configure(const FakeUiConfig& config) { configure_(&config); }
    // Reads the report through the loaded library's own function, so it works just while driver_
    // is held.
    const FakeUiReport& Report() { return *report_(); }

    HMODULE driver_ = nullptr;
    decltype(&FakeUiConfigure) configure_ = nullptr;
    decltype(&FakeUiGetReport) report_ = nullptr;
};

// Mode 0, or any mode without an output buffer, asks the driver for the size only: the
// driver sees mode 0 and no output, and the answer is its whole device mode's size.
TEST_F(DocumentPropertiesTest, SizeQueryAnswersTheDriversWholeDeviceMode) {
    FakeUiConfig config;
    // Unlike the default of 0x300 (768), so an answer of 1236 must have come from this
    // configuration.
    config.devmodeSize = 1236;
    Configure(config);
    std::vector<BYTE> buffer(2048, 0xEE);
    auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());
    // Two ways to ask for the size: mode 0 with or without a buffer, and a mode with DM_OUT_BUFFER
    // but nowhere to write.
    const struct {
        DWORD mode;
        DEVMODEW* output;
    } cases[] = {{0, nullptr}, {0, out}, {DM_OUT_BUFFER, nullptr}, {DM_IN_BUFFER | DM_OUT_BUFFER, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, c.output, nullptr, c.mode), 1236) << c.mode;
        ASSERT_FALSE(Report().calls.empty());
        const FakeUiCall& call = Report().calls.back();
        EXPECT_FALSE(call.withSheet);
        EXPECT_EQ(call.mode, 0u) << c.mode;
        EXPECT_FALSE(call.output) << c.mode;
    }
    EXPECT_EQ(buffer[0], 0xEE) << "a size query writes nothing";
    // The driver is told the printer's name, or the device name the caller gives.
    EXPECT_EQ(Report().calls.back().printerName, u"Office Printer");
    // The handle still chooses the printer; the name given by the caller merely replaces the one
    // the driver is told.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"Desk"), nullptr, nullptr, 0), 1236);
    EXPECT_EQ(Report().calls.back().printerName, u"Desk");
}

// DM_OUT_BUFFER fills exactly the size the query answered; DM_IN_BUFFER merges the input
// first, and the merged setting stays for the next output.
TEST_F(DocumentPropertiesTest, OutputGetsTheWholeDeviceModeAfterTheMerge) {
    const LONG size = DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(size, 0x300);
    // Sixteen bytes more than needed, filled with 0xEE, so that a write past the end shows.
    std::vector<BYTE> buffer(static_cast<size_t>(size) + 16, 0xEE);
    auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());

    std::vector<BYTE> input = MakeDevMode(u"Office Printer", 0, 0);  // landscape
    auto* in = reinterpret_cast<DEVMODEW*>(input.data());
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, out, in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_TRUE(Report().calls.back().input);
    EXPECT_TRUE(Report().calls.back().output);
    EXPECT_EQ(out->dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(out->dmSize + out->dmDriverExtra, size);
    EXPECT_EQ(out->dmOrientation, DMORIENT_LANDSCAPE);
    // Index 767 is the last byte of the 768 and holds the driver's own fill; index 768 is the
    // first guard byte and must be untouched.
    EXPECT_EQ(buffer[static_cast<size_t>(size) - 1], 0xA5) << "the private part is written whole";
    EXPECT_EQ(buffer[static_cast<size_t>(size)], 0xEE) << "nothing past the device mode";

    // Cleared so that the landscape setting found next must come from the second call. That call
    // has no input, so the driver must have kept the earlier merge.
    std::fill(buffer.begin(), buffer.end(), 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, out, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out->dmOrientation, DMORIENT_LANDSCAPE);
    // A merge without output writes nothing.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    // The output buffer is passed but DM_OUT_BUFFER is not set: the mode decides, not the pointer.
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, out, in, DM_IN_BUFFER), IDOK);
    EXPECT_EQ(buffer[0], 0xEE);
}

// Failures answer a negative number with the reason as the last error.
TEST_F(DocumentPropertiesTest, FailuresAnswerNegativeWithTheReason) {
    std::vector<BYTE> buffer(0x300, 0);
    auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());

    // Resets the last error so that the code read below can't be left over from an earlier call.
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, reinterpret_cast<HANDLE>(0x1234), nullptr, out, nullptr, DM_OUT_BUFFER), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Without a handle the device name is opened.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"Office Printer"), nullptr, nullptr, 0), 0x300);
    EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"No Such Printer"), nullptr, nullptr, 0), 0);

    // The driver's refusal, of the size query and of the output alike.
    FakeUiConfig refuse;
    refuse.refuse = true;
    Configure(refuse);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, out, nullptr, DM_OUT_BUFFER), 0);
    // A size smaller than the public part is no device mode's size.
    FakeUiConfig tiny;
    tiny.devmodeSize = 12;
    Configure(tiny);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0), 0);

    // A configuration file without the entries, and one that is not installed.
    ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvl_fake_driver")));
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", "/nonexistent/libqsvlui.so"));
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0), 0);
}

// DM_IN_PROMPT shows the driver's document sheet through the common property-sheet entry; a
// host without it refuses the prompt before the driver is asked.
TEST_F(DocumentPropertiesTest, PromptGoesThroughTheCommonSheetEntry) {
    std::vector<BYTE> buffer(0x300, 0);
    auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, nullptr, out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // The empty list shows that the refusal came before any call into the driver, not from it.
    EXPECT_TRUE(Report().calls.empty());

    // Registering the library that supplies the common sheet entry is the one change to the host
    // that lets the prompt go ahead.
    ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
    FakeUiConfig config;
    // The driver refuses at the first step, so the prompt ends with IDCANCEL and the test needs
    // nobody to close a dialog.
    config.refuseInit = true;
    Configure(config);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDCANCEL);
    ASSERT_FALSE(Report().calls.empty());
    // The first call must be the sheet's INIT and carry the caller's mode unchanged, unlike a size
    // query, where the driver sees mode 0.
    EXPECT_TRUE(Report().calls.front().withSheet);
    EXPECT_EQ(Report().calls.front().reason, static_cast<DWORD>(PROPSHEETUI_REASON_INIT));
    EXPECT_EQ(Report().calls.front().mode, static_cast<DWORD>(DM_IN_PROMPT | DM_OUT_BUFFER));
}

}  // namespace
