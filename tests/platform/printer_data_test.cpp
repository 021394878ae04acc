// Printer data: typed values, the two-call protocol, missing values, keys of the Ex forms,
// enumeration and the read-only switch.
#include "machine_root.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

class PrinterDataTest : public MachineRootTest {
protected:
    // Every test starts with the printer P1 and an open handle to it; the name matters because the
    // file tests below build their paths from spool/printers/P1. When an assertion fails here,
    // GoogleTest skips the test's body but still runs TearDown.
    void SetUp() override {
        PlatPrinterSpec spec;
        spec.name = u"P1";
        spec.driver.name = u"Drv";
        ASSERT_TRUE(PlatAddPrinter(spec));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer_, nullptr));
    }
    void TearDown() override { ClosePrinter(printer_); }

    // The spooler calls take pointers to non-const even for input, so the casts are gathered here.
    // The status is returned unchecked, because several tests expect a refusal.
    DWORD Set(const char16_t* name, DWORD type, const void* data, DWORD size) {
        return SetPrinterDataW(printer_, const_cast<LPWSTR>(name), type,
                               static_cast<LPBYTE>(const_cast<void*>(data)), size);
    }
    // Stays null until the printer is opened, so TearDown has a defined value to pass even when
    // SetUp stopped early.
    HANDLE printer_ = nullptr;
};

TEST_F(PrinterDataTest, ValuesKeepTheirTypeAndBytes) {
    const DWORD logging = 1;
    const BYTE ram[4] = {0, 1, 0, 0};
    const char16_t help[] = u"qsvl.chm";
    ASSERT_EQ(Set(u"Logging", REG_DWORD, &logging, 4), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"RAM", REG_BINARY, ram, 4), ERROR_SUCCESS);
    // sizeof counts the terminator: 9 characters of 2 bytes, so 18 bytes are stored and 18 must
    // come back.
    ASSERT_EQ(Set(u"HelpFileName", REG_SZ, help, sizeof help), ERROR_SUCCESS);

    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // Two names are asked for in another case than they were set in, so the lookup must ignore
    // case. The number 1 comes back as the bytes 1, 0, 0, 0, lowest byte first.
    const std::vector<Case> cases = {
        {u"logging", REG_DWORD, {1, 0, 0, 0}},
        {u"RAM", REG_BINARY, {0, 1, 0, 0}},
        {u"HELPFILENAME", REG_SZ, std::vector<BYTE>(reinterpret_cast<const BYTE*>(help),
                                                     reinterpret_cast<const BYTE*>(help) + sizeof help)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        DWORD type = 0, needed = 0;
        std::vector<BYTE> buffer(64);
        ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(c.name), &type, buffer.data(), 64, &needed),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        // The size is asserted before it is used to cut the 64-byte buffer down; a wrong size
        // would make the comparison of the bytes meaningless.
        ASSERT_EQ(needed, c.bytes.size());
        buffer.resize(needed);
        EXPECT_EQ(buffer, c.bytes);
    }
}

TEST_F(PrinterDataTest, TwoCallProtocolAndMissingValues) {
    const BYTE blob[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(Set(u"Blob", REG_BINARY, blob, 10), ERROR_SUCCESS);
    DWORD type = 0, needed = 0;
    // With no buffer the call still answers the type and the full size, so a caller can allocate
    // and ask again.
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Blob"), &type, nullptr, 0, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, 10u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // One byte less than the value needs: a value that does not fit is reported with its full
    // size, just as with no buffer at all.
    BYTE small[9];
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Blob"), &type, small, 9, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, 10u);
    // A missing name has its own code, so callers can tell it from a buffer that is too small. The
    // call after it uses a number that OpenPrinterW did not hand out.
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Nope"), &type, small, 9, &needed), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetPrinterDataW(reinterpret_cast<HANDLE>(0x42), const_cast<LPWSTR>(u"Blob"), &type, small, 9, &needed),
              ERROR_INVALID_HANDLE);
}

TEST_F(PrinterDataTest, ExFormsUseKeysAndThePlainFormsUsePrinterDriverData) {
    const DWORD value = 7;
    ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData\\Sub", u"V", REG_DWORD,
                                reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4),
              ERROR_SUCCESS);
    DWORD got = 0, needed = 0, type = 0;
    // Both the key path and the value name are found without regard to case.
    EXPECT_EQ(GetPrinterDataExW(printer_, u"printerdriverdata\\SUB", u"v", &type, reinterpret_cast<LPBYTE>(&got), 4,
                                &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(got, 7u);
    // The plain form looks in PrinterDriverData itself and not in the keys below it, so V under
    // Sub stays invisible to it.
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"V"), &type, reinterpret_cast<LPBYTE>(&got), 4, &needed),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Set(u"Top", REG_DWORD, &value, 4), ERROR_SUCCESS);
    // The other direction: a value set through the plain form is found by the Ex form under
    // PrinterDriverData.
    EXPECT_EQ(GetPrinterDataExW(printer_, u"PrinterDriverData", u"top", &type, reinterpret_cast<LPBYTE>(&got), 4,
                                &needed),
              ERROR_SUCCESS);
    // An empty key name is an error and does not fall back to PrinterDriverData.
    EXPECT_EQ(SetPrinterDataExW(printer_, u"", u"x", REG_DWORD, reinterpret_cast<LPBYTE>(&got), 4),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DeletePrinterDataExW(printer_, u"PrinterDriverData\\Sub", u"V"), ERROR_SUCCESS);
    // Deleting again proves that the first deletion took the value away, and that a missing value
    // is reported and not ignored.
    EXPECT_EQ(DeletePrinterDataExW(printer_, u"PrinterDriverData\\Sub", u"V"), ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterDataTest, ReadOnlySwitchRefusesEveryChange) {
    const DWORD value = 3;
    // Set before the switch is on, so the test has an existing value to overwrite, delete and
    // read, besides a new one to add.
    ASSERT_EQ(Set(u"Kept", REG_DWORD, &value, 4), ERROR_SUCCESS);
    PlatSetPrinterDataReadOnly(true);
    EXPECT_EQ(Set(u"New", REG_DWORD, &value, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Set(u"Kept", REG_DWORD, &value, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Kept")), ERROR_ACCESS_DENIED);
    DWORD got = 0, needed = 0;
    // Reading is still allowed, and the old 3 shows that the refused calls left the value alone.
    // The type pointer may be null when the caller does not want the type.
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Kept"), nullptr, reinterpret_cast<LPBYTE>(&got), 4,
                              &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(got, 3u);
    PlatSetPrinterDataReadOnly(false);
    // The deletion refused above succeeds once the switch is off, so the switch alone was the
    // cause.
    EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Kept")), ERROR_SUCCESS);
}

TEST_F(PrinterDataTest, EnumerationInCreationOrder) {
    const BYTE a[2] = {1, 2}, b[6] = {};
    // "Second" is created before "A", so index 0 tells creation order from alphabetical order.
    ASSERT_EQ(Set(u"Second", REG_BINARY, b, 6), ERROR_SUCCESS);
    ASSERT_EQ(Set(u"A", REG_BINARY, a, 2), ERROR_SUCCESS);
    DWORD nameSize = 0, dataSize = 0;
    // With both buffers absent and both sizes 0 the call succeeds and only answers sizes. "Second"
    // has the longer name and the larger data of the two: 7 characters of 2 bytes make 14, and its
    // data takes 6.
    ASSERT_EQ(EnumPrinterDataW(printer_, 0, nullptr, 0, &nameSize, nullptr, nullptr, 0, &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(nameSize, 14u);  // "Second" and its terminator, in bytes
    EXPECT_EQ(dataSize, 6u);
    WCHAR name[16];
    BYTE data[8];
    DWORD type = 0;
    // The name's size is given in bytes, not characters: sizeof name is 32 here.
    ASSERT_EQ(EnumPrinterDataW(printer_, 1, name, sizeof name, &nameSize, &type, data, sizeof data, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"A");
    EXPECT_EQ(dataSize, 2u);
    // 4 bytes cannot hold the 14 of "Second" with its terminator, so a short name buffer fails
    // even though the data would fit.
    EXPECT_EQ(EnumPrinterDataW(printer_, 0, name, 4, &nameSize, &type, data, sizeof data, &dataSize), ERROR_MORE_DATA);
    // Two values exist, so index 2 is the first past the end; this code is what ends an
    // enumeration loop.
    EXPECT_EQ(EnumPrinterDataW(printer_, 2, name, sizeof name, &nameSize, &type, data, sizeof data, &dataSize),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(PrinterDataTest, DataIsKeptAsReadableText) {
    // Written in hexadecimal the value reads 00000010; in decimal it would be 16, so the number
    // tells the two forms apart.
    const DWORD value = 0x10;
    ASSERT_EQ(Set(u"Logging", REG_DWORD, &value, 4), ERROR_SUCCESS);
    const std::string path = RootPath() + "/spool/printers/P1/data.txt";
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    const std::string content(text, n);
    // The key stands in brackets as a section line, with its values below it as quoted name, type
    // and eight hexadecimal digits.
    EXPECT_NE(content.find("[PrinterDriverData]"), std::string::npos);
    EXPECT_NE(content.find("\"Logging\"=dword:00000010"), std::string::npos);
}

// The data holds what the drivers keep for the printer (a user code among it): like the
// printer's record it is its owner's only, also when an older, readable file is rewritten.
TEST_F(PrinterDataTest, DataAndRecordAreTheOwnersOnly) {
    const std::string folder = RootPath() + "/spool/printers/P1/";
    const BYTE code[9] = {'4', '7', '1', '1'};
    ASSERT_EQ(Set(u"DllUserCode", REG_BINARY, code, sizeof code), ERROR_SUCCESS);
    // Keeps just the permission bits. When the file cannot be examined the answer is 07777, which
    // cannot equal 0600, so a missing file fails the comparison.
    auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777u;
    };
    EXPECT_EQ(mode(folder + "data.txt"), 0600u);
    EXPECT_EQ(mode(folder + "printer.txt"), 0600u);
    // Opens the file to other readers, standing for an older file made with wider permissions.
    ASSERT_EQ(::chmod((folder + "data.txt").c_str(), 0644), 0);
    // The same bytes are set again on purpose: even a write that leaves the value as it was must
    // bring the mode back to 0600.
    ASSERT_EQ(Set(u"DllUserCode", REG_BINARY, code, sizeof code), ERROR_SUCCESS);
    EXPECT_EQ(mode(folder + "data.txt"), 0600u);
}

TEST_F(PrinterDataTest, DamagedDataFileIsReportedAndKept) {
    const std::string path = RootPath() + "/spool/printers/P1/data.txt";
    // Written past the platform, straight into the printer's folder, because no call would produce
    // such a line.
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The platform writes a dword with eight digits, and this one has two.
    std::fputs("[PrinterDriverData]\n\"Bad\"=dword:12\n", f);  // too few digits
    std::fclose(f);
    DWORD needed = 0, value = 1;
    // Damage has a code of its own, so it is not mistaken for a missing value.
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Bad"), nullptr, nullptr, 0, &needed), ERROR_BADDB);
    // The write must fail too, although it concerns another name: rewriting the file from a tree
    // that could not be parsed would lose what it held.
    EXPECT_EQ(Set(u"Other", REG_DWORD, &value, 4), ERROR_BADDB);
    f = std::fopen(path.c_str(), "r");
    char text[128] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // Compared byte for byte, which shows that the refused write did not touch the file.
    EXPECT_EQ(std::string(text, n), "[PrinterDriverData]\n\"Bad\"=dword:12\n");
}

// Reads share the file's parsed tree and a write that changes nothing reuses it: whatever
// changes the file in between (a write through the calls, another writer in place, a damaged
// file, the same bytes under another type), each step reads and writes what the file holds.
TEST_F(PrinterDataTest, ReadsAndWritesFollowTheFileWhateverChangesIt) {
    const std::string path = RootPath() + "/spool/printers/P1/data.txt";
    auto write = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;  // in place, as an editor would
    };
    auto file = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The buffer of 16 bytes is larger than any value used here. After success it is cut to the
    // size answered, after a failure it is emptied, so no stale bytes reach a comparison.
    auto read = [&](const char16_t* name, DWORD& type, std::vector<BYTE>& bytes) {
        bytes.assign(16, 0);
        DWORD needed = 0;
        const DWORD status = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, bytes.data(), 16, &needed);
        bytes.resize(status == ERROR_SUCCESS ? needed : 0);
        return status;
    };
    const DWORD one = 1, two = 2;
    const std::vector<BYTE> oneBytes = {1, 0, 0, 0}, twoBytes = {2, 0, 0, 0};
    ASSERT_EQ(Set(u"A", REG_DWORD, &one, 4), ERROR_SUCCESS);
    // The file as the platform wrote it, with "A" as 1; a later step appends a line to this text
    // to play another writer.
    const std::string written = file();

    // Edits past the platform answer ERROR_SUCCESS themselves, so every step can be checked alike.
    // Type and bytes count only when the read is to succeed.
    struct Step {
        const char* what;
        std::function<DWORD()> change;  // its answer is checked against `answer`
        DWORD answer;
        DWORD readAnswer;  // of a read of "A" after the change
        DWORD type;
        std::vector<BYTE> bytes;
        const char* fileHolds;  // a text the file holds afterwards, or null
    };
    // The steps build on each other and must stay in this order: the second searches for the 2
    // that the first wrote, and the write into the damaged file needs the damage from the step
    // before. The mended file lacks the header line, and setting the value it already holds brings
    // that line back, so "changes nothing" is judged by the file's text and not by the value
    // alone.
    const std::vector<Step> steps = {
        {"a write through the calls", [&] { return Set(u"A", REG_DWORD, &two, 4); }, ERROR_SUCCESS, ERROR_SUCCESS,
         REG_DWORD, twoBytes, "\"A\"=dword:00000002"},
        {"another writer, in place, same size",
         [&] {
             // Old and new text are both 14 characters long, so the file's size does not give the
             // change away.
             std::string text = file();
             text.replace(text.find("dword:00000002"), 14, "dword:00000001");
             write(text);
             return DWORD(ERROR_SUCCESS);
         },
         ERROR_SUCCESS, ERROR_SUCCESS, REG_DWORD, oneBytes, nullptr},
        {"the value the file holds, set again", [&] { return Set(u"A", REG_DWORD, &one, 4); }, ERROR_SUCCESS,
         ERROR_SUCCESS, REG_DWORD, oneBytes, "\"A\"=dword:00000001"},
        {"another writer adds a value", [&] { write(written + "\"B\"=dword:00000002\n"); return DWORD(ERROR_SUCCESS); },
         ERROR_SUCCESS, ERROR_SUCCESS, REG_DWORD, oneBytes, "\"B\"=dword:00000002"},
        {"a write that changes nothing keeps the added value", [&] { return Set(u"A", REG_DWORD, &one, 4); },
         ERROR_SUCCESS, ERROR_SUCCESS, REG_DWORD, oneBytes, "\"B\"=dword:00000002"},
        {"a damaged file", [&] { write("[PrinterDriverData]\n\"A\"=dword:1\n"); return DWORD(ERROR_SUCCESS); },
         ERROR_SUCCESS, ERROR_BADDB, 0, {}, nullptr},
        {"a write into the damaged file", [&] { return Set(u"A", REG_DWORD, &one, 4); }, ERROR_BADDB, ERROR_BADDB, 0,
         {}, "dword:1\n"},
        {"the file mended, without its header line",
         [&] { write("[PrinterDriverData]\n\"A\"=dword:00000001\n"); return DWORD(ERROR_SUCCESS); },
         ERROR_SUCCESS, ERROR_SUCCESS, REG_DWORD, oneBytes, nullptr},
        {"the value it holds, set again, writes the file in its own form",
         [&] { return Set(u"A", REG_DWORD, &one, 4); }, ERROR_SUCCESS, ERROR_SUCCESS, REG_DWORD, oneBytes,
         "; Printer data of P1\n"},
        {"the same bytes under another type", [&] { return Set(u"A", REG_BINARY, &one, 4); }, ERROR_SUCCESS,
         ERROR_SUCCESS, REG_BINARY, oneBytes, "\"A\"=hex(3):01000000"},
        {"the file removed", [&] { return DWORD(::unlink(path.c_str()) == 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE); },
         ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, 0, {}, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The change runs first and the read follows at once, so a tree kept from the step before
        // would show up as a wrong value.
        EXPECT_EQ(step.change(), step.answer);
        DWORD type = 0;
        std::vector<BYTE> bytes;
        EXPECT_EQ(read(u"A", type, bytes), step.readAnswer);
        if (step.readAnswer == ERROR_SUCCESS) {
            EXPECT_EQ(type, step.type);
            EXPECT_EQ(bytes, step.bytes);
        }
        // Looks at the file itself, not through the calls, so that a right answer from memory
        // cannot hide a wrong file.
        if (step.fileHolds != nullptr) EXPECT_NE(file().find(step.fileHolds), std::string::npos) << file();
    }
}

// Inside a read scope a thread's reads look at the printer's files once: a change made past
// the platform (another process, in place) is seen only once the outermost scope ends, while a
// write through the platform is seen by the next read at once. Enumeration reads alike.
TEST_F(PrinterDataTest, AReadScopeReadsTheFilesOnceUntilAWrite) {
    const std::string path = RootPath() + "/spool/printers/P1/data.txt";
    // A failed read gives 0xFFFFFFFF, which differs from the values 1 to 3 used in this test.
    auto read = [&](const char16_t* name) {
        DWORD value = 0, type = 0, needed = 0;
        const DWORD status = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type,
                                             reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
        return status == ERROR_SUCCESS ? value : 0xFFFFFFFFu;
    };
    // Asks for sizes only, raising the index until a call does not succeed; the index reached is
    // the number of values.
    auto count = [&] {
        DWORD nameBytes = 0, dataBytes = 0;
        DWORD n = 0;
        while (EnumPrinterDataW(printer_, n, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes) == ERROR_SUCCESS)
            ++n;
        return n;
    };
    // Another writer, in place and past the platform: "A"'s value becomes `to`.
    auto elsewhere = [&](DWORD from, DWORD to) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        char was[16], now[16];
        // The pattern must match the file's form, eight digits with leading zeros. It takes 14
        // characters and the terminator, which fits the 16 bytes.
        std::snprintf(was, sizeof was, "dword:%08x", static_cast<unsigned>(from));
        std::snprintf(now, sizeof now, "dword:%08x", static_cast<unsigned>(to));
        // The first match is replaced, so the value looked for must not occur elsewhere: "B" holds
        // 3 while "A" moves between 1 and 2.
        const size_t at = bytes.find(was);
        ASSERT_NE(at, std::string::npos) << bytes;
        bytes.replace(at, std::strlen(was), now);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const DWORD one = 1, two = 2, three = 3;
    ASSERT_EQ(Set(u"A", REG_DWORD, &one, 4), ERROR_SUCCESS);
    {
        PlatPrinterReadScope outer;
        // This first read is the look that the rest of the scope relies on, so it has to come
        // before the file is changed.
        EXPECT_EQ(read(u"A"), 1u);
        EXPECT_EQ(count(), 1u);
        {
            PlatPrinterReadScope inner;
            // From here the file holds 2 while the scope goes on answering 1.
            elsewhere(1, 2);
            EXPECT_EQ(read(u"A"), 1u) << "the scope's first look stands";
        }
        EXPECT_EQ(read(u"A"), 1u) << "an inner scope's end keeps the outer one's look";
        // The write has to start from what the file holds now. If it used the scope's older look,
        // it would put "A" back to 1 and the next check would fail.
        ASSERT_EQ(Set(u"B", REG_DWORD, &three, 4), ERROR_SUCCESS);
        EXPECT_EQ(read(u"A"), 2u) << "a write through the platform makes the next read look again";
        EXPECT_EQ(read(u"B"), 3u);
        EXPECT_EQ(count(), 2u);
        // The look taken after the write stands in its turn: the file says 1 again, but 2 is
        // answered until the scope ends.
        elsewhere(2, 1);
        EXPECT_EQ(read(u"A"), 2u);
    }
    EXPECT_EQ(read(u"A"), 1u) << "outside any scope every read looks at the file";
    // Without a scope a write is likewise seen by the very next read.
    ASSERT_EQ(Set(u"A", REG_DWORD, &two, 4), ERROR_SUCCESS);
    EXPECT_EQ(read(u"A"), 2u);
}

// The printer's record is read alike: inside a read scope GetPrinterW looks at printer.txt
// once, a change past the platform is seen after the scope, and a write through the platform
// makes the next read look again.
TEST_F(PrinterDataTest, AReadScopeReadsThePrintersRecordOnceUntilAWrite) {
    const std::string path = RootPath() + "/spool/printers/P1/printer.txt";
    auto priority = [&] {
        DWORD needed = 0;
        // Expected to fail, with no buffer; it is called only for the size, which covers the
        // structure and its strings.
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed);
        // Any failure gives 0xFFFFFFFF, and the test makes sure that its starting priority is not
        // that value before it relies on it.
        if (needed == 0 || !GetPrinterW(printer_, 2, buffer.data(), needed, &needed)) return 0xFFFFFFFFu;
        return reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Priority;
    };
    // Another writer, in place and past the platform.
    auto elsewhere = [&](DWORD from, DWORD to) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        // The line ends on both sides pin down the whole line: looking for 1 cannot match
        // Priority=10, nor a key that merely ends in Priority.
        const std::string was = "\nPriority=" + std::to_string(from) + "\n";
        const size_t at = bytes.find(was);
        ASSERT_NE(at, std::string::npos) << bytes;
        bytes.replace(at, was.size(), "\nPriority=" + std::to_string(to) + "\n");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The starting priority is read and not assumed, so the test holds whatever a new printer is
    // given.
    const DWORD start = priority();
    ASSERT_NE(start, 0xFFFFFFFFu);
    const DWORD one = 1;
    {
        PlatPrinterReadScope scope;
        EXPECT_EQ(priority(), start);
        elsewhere(start, start + 1);
        EXPECT_EQ(priority(), start) << "the scope's first look stands";
        // This writes the printer's data, not its record, yet the record is looked at again: a
        // write through the platform ends the look for both files.
        ASSERT_EQ(Set(u"A", REG_DWORD, &one, 4), ERROR_SUCCESS);
        EXPECT_EQ(priority(), start + 1) << "a write through the platform makes the next read look again";
        // The change comes after the new look, so start + 1 stays the answer until the scope
        // closes and start + 2 appears.
        elsewhere(start + 1, start + 2);
        EXPECT_EQ(priority(), start + 1);
    }
    EXPECT_EQ(priority(), start + 2) << "outside any scope every read looks at the file";
}

}  // namespace
