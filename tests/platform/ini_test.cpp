// INI profile functions: look-ups, lists, truncation and return values, integers, writes that
// keep the rest of the file, deletion, encodings and where bare file names live.
#include "machine_root.h"

#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the profile functions against one INI file under the test's machine root. A test usually
// lays down exact bytes with WriteRootFile, calls a read or write function, and then compares the
// answer, or the file's bytes from ReadRootFile, with what is expected. Reads mostly go through
// the fixture's Get and List, which turn the returned count into a string or a list of names.
// Tests that write no file first rely on starting without one. Near the end, look-ups are also
// held against ScanFor, a plain line-by-line reading of the same text.
constexpr const char16_t* kIni = u"C:\\Windows\\Temp\\test.ini";

class IniTest : public MachineRootTest {
protected:
    // Passes size to the call but cuts the answer at the returned count, so a count that is off by
    // one shows as a wrong string, even when the text in the buffer is right.
    static std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"dflt",
                              DWORD size = 256, DWORD* result = nullptr) {
        std::u16string buffer(size + 2, u'#');
        const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, kIni);
        if (result) *result = n;
        return std::u16string(buffer.data(), n);
    }
    // The list a null section or key answers, as names.
    static std::vector<std::u16string> List(const char16_t* section, DWORD size, DWORD* result = nullptr) {
        // The '#' filler tells a terminator the call wrote from a place it never touched, which
        // the two checks on the terminators below depend on.
        std::u16string buffer(size + 2, u'#');
        const DWORD n = GetPrivateProfileStringW(section, nullptr, u"", buffer.data(), size, kIni);
        if (result) *result = n;
        std::vector<std::u16string> names;
        // The count includes the terminator after each name but not the last one that closes the
        // list. For "One\0Two\0" it is 8: the walk reads at 0 and 4, then stops at 8. A name cut
        // short ends at the closing terminator instead.
        for (size_t at = 0; at < n;) {
            names.emplace_back(buffer.c_str() + at);
            at += names.back().size() + 1;
        }
        EXPECT_EQ(buffer[n], u'\0');
        if (n == 0 && size > 1) {
            EXPECT_EQ(buffer[1], u'\0') << "an empty list is two terminators";
        }
        return names;
    }
};

// The blanks inside a pair of quotes survive while those around the value go. A quote without its
// partner is part of the value, so Half keeps it.
TEST_F(IniTest, ReadsValuesWithoutCaseBlanksOrQuotes) {
    ASSERT_TRUE(WriteRootFile(kIni,
                              "; comment\r\n"
                              "[Main]\r\n"
                              "  Name  =  plain value  \r\n"
                              "Quoted=\"  kept blanks  \"\r\n"
                              "Single='x'\r\n"
                              "Half=\"open\r\n"
                              "Empty=\r\n"
                              "NoEquals\r\n"
                              "[ Other ]\r\n"
                              "Name=other\r\n"));
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    };
    // Empty and NoEquals are keys that exist, so they answer an empty string. The default is for a
    // key or section that is not there.
    const Case cases[] = {
        {u"main", u"NAME", u"plain value"}, {u"Main", u"quoted", u"  kept blanks  "}, {u"Main", u"Single", u"x"},
        {u"Main", u"Half", u"\"open"},      {u"Main", u"Empty", u""},                  {u"Main", u"NoEquals", u""},
        {u"other", u"name", u"other"},      {u"Main", u"Missing", u"dflt"},            {u"Nope", u"Name", u"dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.section) + "/" + U8(c.key));
        EXPECT_EQ(Get(c.section, c.key), c.value);
    }
}

TEST_F(IniTest, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
    EXPECT_EQ(Get(u"S", u"K", u"fallback   "), u"fallback");
    // The last error belongs to the look-up just above, so no other platform call may come between
    // the two.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A null default counts as an empty one.
    EXPECT_EQ(Get(u"S", u"K", nullptr), u"");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 77, kIni), 77u);
}

TEST_F(IniTest, ValueTruncationAnswersSizeMinusOne) {
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nK=abcdef\n"));
    DWORD n = 0;
    // Four places hold three characters and the terminator, so the value is cut to "abc" and the
    // answer is 3.
    EXPECT_EQ(Get(u"S", u"K", u"", 4, &n), u"abc");
    EXPECT_EQ(n, 3u);
    // An exact fit: six characters and the terminator fill seven places. The answer is size minus
    // one here too, so the count alone does not tell a full value from a cut one.
    EXPECT_EQ(Get(u"S", u"K", u"", 7, &n), u"abcdef");
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(Get(u"S", u"K", u"", 6, &n), u"abcde");
    EXPECT_EQ(n, 5u);
    // The default is cut by the same rule as a value from the file.
    EXPECT_EQ(Get(u"S", u"Missing", u"default", 4, &n), u"def");
    // One place has room for the terminator alone.
    EXPECT_EQ(Get(u"S", u"K", u"", 1, &n), u"");
}

TEST_F(IniTest, NullSectionListsSectionsAndNullKeyListsKeys) {
    ASSERT_TRUE(WriteRootFile(kIni, "[One]\na=1\nb=2\n[Two]\n[one]\nc=3\n"));
    // The later [one] is the same name as [One] without case, so it is listed once, and its key c
    // does not show up in the key list below.
    EXPECT_EQ(List(nullptr, 256), (std::vector<std::u16string>{u"One", u"Two"}));
    EXPECT_EQ(List(u"ONE", 256), (std::vector<std::u16string>{u"a", u"b"}));
    // An empty section and a missing one give the same answer; List also checks the two
    // terminators for both.
    EXPECT_EQ(List(u"Two", 256), std::vector<std::u16string>{});
    EXPECT_EQ(List(u"Missing", 256), std::vector<std::u16string>{});
}

TEST_F(IniTest, ListTruncationAnswersSizeMinusTwo) {
    ASSERT_TRUE(WriteRootFile(kIni, "[Alpha]\n[Beta]\n[Gamma]\n"));
    DWORD n = 0;
    // "Alpha\0Beta\0Gamma\0" is 17 characters; with the final terminator 18 are needed.
    EXPECT_EQ(List(nullptr, 18, &n).size(), 3u);
    EXPECT_EQ(n, 17u);
    // Two of the ten places go to terminators, which leaves eight: "Alpha\0" takes six and "Be"
    // the last two.
    const auto cut = List(nullptr, 10, &n);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(cut, (std::vector<std::u16string>{u"Alpha", u"Be"}));
    // Eleven characters are left for names, exactly "Alpha\0Beta\0" (6 + 5), so the cut must not
    // leave an empty third name.
    const auto whole = List(nullptr, 13, &n);  // cut right after "Beta\0"
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(whole, (std::vector<std::u16string>{u"Alpha", u"Beta"}));
}

TEST_F(IniTest, IntegersTakeTheLeadingDigits) {
    ASSERT_TRUE(WriteRootFile(kIni, "[N]\nplain=42\nsigned=-7\nplus=+5\ntail=12abc\nword=abc\nempty=\n"
                                    "quoted=\"9\"\nhex=0x10\nspaced=  8 9\n"));
    struct Case {
        const char16_t* key;
        UINT value;
    };
    // A value with no leading digits is 0, but an empty value gives the default of 99, as a
    // missing key does. Reading stops at the first character that is not a digit, so "0x10" is 0
    // and "8 9" is 8. A negative number comes back as its unsigned pattern: -7 is 4294967289.
    const Case cases[] = {
        {u"plain", 42}, {u"signed", static_cast<UINT>(-7)}, {u"plus", 5}, {u"tail", 12},  {u"word", 0},
        {u"empty", 99}, {u"quoted", 9},                     {u"hex", 0},  {u"spaced", 8}, {u"missing", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.key));
        EXPECT_EQ(GetPrivateProfileIntW(u"n", c.key, 99, kIni), c.value);
    }
}

TEST_F(IniTest, SectionReadGivesKeyValueLines) {
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\n; note\na = 1\nb=\"two\"\n[T]\nc=3\n"));
    WCHAR buffer[64];
    const DWORD n = GetPrivateProfileSectionW(u"s", buffer, 64, kIni);
    // The length is given because the text holds null characters: "a=1\0" is 4 and the b line with
    // its terminator is 8, 12 in all. The comment line is left out and the blanks around '=' are
    // gone, but the quotes stay, unlike in a single look-up.
    EXPECT_EQ(std::u16string(buffer, n), std::u16string(u"a=1\0b=\"two\"\0", 12));
    // Cut like the lists: six places less two terminators leave four characters, "a=1\0".
    EXPECT_EQ(GetPrivateProfileSectionW(u"s", buffer, 6, kIni), 4u);
    EXPECT_EQ(GetPrivateProfileSectionW(u"none", buffer, 64, kIni), 0u);
}

TEST_F(IniTest, WritesKeepEveryOtherLine) {
    ASSERT_TRUE(WriteRootFile(kIni,
                              "; header comment\r\n"
                              "[A]\r\n"
                              "Key=old\r\n"
                              "; inside A\r\n"
                              "\r\n"
                              "[B]\r\n"
                              "x=1\r\n"));
    // The section and key are found without case, and the line keeps the file's spelling "Key",
    // not the caller's "KEY".
    ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"KEY", u"new", kIni));
    // A new key goes after the last line of its section that is not blank, here the comment, so
    // the empty line still parts [A] from [B].
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"Added", u"2", kIni));
    // A section that does not exist yet is added at the end of the file.
    ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"k", u"v", kIni));
    EXPECT_EQ(ReadRootFile(kIni).value_or(""),
              "; header comment\r\n"
              "[A]\r\n"
              "Key=new\r\n"
              "; inside A\r\n"
              "Added=2\r\n"
              "\r\n"
              "[B]\r\n"
              "x=1\r\n"
              "[C]\r\n"
              "k=v\r\n");
}

TEST_F(IniTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
    ASSERT_TRUE(WriteRootFile(kIni, "[A]\nk1=1\nk2=2\n[B]\nk=3\n[C]\nz=0\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"K1", nullptr, kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, kIni));
    // Deleting [B] takes its heading and its key, and the lines that stay keep their bare "\n"
    // ends.
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[A]\nk2=2\n[C]\nz=0\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"none", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"none", nullptr, nullptr, kIni));
    // A deletion in a file that does not exist succeeds as well, but must not create the file.
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"k", nullptr, u"C:\\Windows\\Temp\\absent.ini"));
    EXPECT_FALSE(ReadRootFile(u"C:\\Windows\\Temp\\absent.ini").has_value());
}

// Only a call with section, key and value all null is taken as a flush, with or without a file
// name. A null section together with a key is an error.
TEST_F(IniTest, AllNullWriteFlushesAndSucceeds) {
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", kIni));
}

TEST_F(IniTest, NewFileIsCreatedButNotInAMissingFolder) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
    // With no earlier lines to follow, a new file gets "\r\n" line ends.
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[S]\r\nk=v\r\n");
    // The folder is not created on the way; the write fails and names the path as the reason.
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\Missing\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(IniTest, WritesThatFailAreCountedWithTheFileAndTheError) {
    // A caller that runs code which does not report failed writes (a driver's set-up) sees them.
    const unsigned long before = PlatGetIniWriteFailures().count;
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));  // no change
    // Neither the write that created the file nor the one that found nothing to change may count.
    // The comparison is with the count taken at the start, not with zero.
    EXPECT_EQ(PlatGetIniWriteFailures().count, before);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\Missing\\x.ini"));
    PlatIniWriteFailures failures = PlatGetIniWriteFailures();
    EXPECT_EQ(failures.count, before + 1);
    EXPECT_EQ(failures.lastFile, u"C:\\Missing\\x.ini");
    EXPECT_EQ(failures.lastError, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    const auto host = PlatHostPath(kIni);
    ASSERT_TRUE(host.has_value());
    // Renaming a new file into place needs rights on the folder, not on the file it replaces, so
    // the host alone would let such a write through. The read-only mode has to be honoured by the
    // platform.
    ASSERT_EQ(::chmod(host->c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"w", kIni));
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", nullptr, nullptr, kIni));
    failures = PlatGetIniWriteFailures();
    // One failure for the missing folder and two for the read-only file: a key write and the
    // deletion of a section count alike.
    EXPECT_EQ(failures.count, before + 3);
    EXPECT_EQ(failures.lastFile, kIni);
    EXPECT_EQ(failures.lastError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ::chmod(host->c_str(), 0644);
}

TEST_F(IniTest, BareFileNameLivesInTheWindowsDirectory) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"QXTEST.INI"));
    // The name was written in capitals and is found here, and by the read below, in small letters:
    // file names are matched without case.
    EXPECT_EQ(ReadRootFile(u"C:\\Windows\\qxtest.ini").value_or(""), "[S]\r\nk=v\r\n");
    WCHAR buffer[8];
    GetPrivateProfileStringW(u"S", u"k", u"", buffer, 8, u"qxtest.ini");
    EXPECT_EQ(std::u16string(buffer), u"v");
}

TEST_F(IniTest, WritesReplaceTheFileAtomically) {
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=v\n"));
    const std::string host = HostPathOf(kIni);
    struct stat before {};
    ASSERT_EQ(::stat(host.c_str(), &before), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"w", kIni));
    struct stat after {};
    ASSERT_EQ(::stat(host.c_str(), &after), 0);
    // The old file still exists while its replacement is written, so the two cannot share an inode
    // number. Writing in place would keep the number.
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file renamed into place";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"C:\\Windows\\Temp\\*tmp*", &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "no temporary file left behind";
}

TEST_F(IniTest, AnsiFilesUseTheAnsiCodePage) {
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=caf\xE9 \x80\n"));
    // In code page 1252 the byte E9 is U+00E9 and the byte 80 is the euro sign, U+20AC. A file
    // without a byte order mark is read this way.
    EXPECT_EQ(Get(u"S", u"k"), u"caf\u00E9 \u20AC");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"n", u"\u00FC\u4E00", kIni));  // the second has no 1252 code
    // The character without a code becomes '?', and the write still succeeds. The bytes already in
    // the file come through unchanged, and the added line takes the file's "\n" ending.
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[S]\nk=caf\xE9 \x80\nn=\xFC?\n");

    // The same kind of file is now read as Shift-JIS, where the four bytes of the value form two
    // characters of two bytes each.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=\x93\xFA\x96\x7B\n"));
    EXPECT_EQ(Get(u"S", u"k"), u"\u65E5\u672C");
}

TEST_F(IniTest, Utf16FilesStayUtf16) {
    const std::u16string text = u"[S]\r\nk=\u65E5\u672C\r\n";
    // FF FE is the byte order mark of little-endian UTF-16. The text is appended as it lies in
    // memory, which matches the mark only on a little-endian host.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    ASSERT_TRUE(WriteRootFile(kIni, bytes));
    EXPECT_EQ(Get(u"s", u"K"), u"\u65E5\u672C");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"n", u"\u4E00", kIni));
    const std::string written = ReadRootFile(kIni).value_or("");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // The two bytes of the mark are left out and the rest halved, since each code unit takes two
    // bytes. Copying the bytes also avoids reading 16-bit units through a pointer that may not be
    // aligned for them.
    std::u16string back((written.size() - 2) / 2, u'\0');
    std::memcpy(back.data(), written.data() + 2, back.size() * 2);
    EXPECT_EQ(back, u"[S]\r\nk=\u65E5\u672C\r\nn=\u4E00\r\n");
}

TEST_F(IniTest, WriteSectionReplacesItsKeysOnly) {
    ASSERT_TRUE(WriteRootFile(kIni, "[A]\nold=1\n[B]\nb=2\n"));
    // The literal's own terminator follows the written \0, so the list ends with the two nulls
    // that the function needs to find its end.
    ASSERT_TRUE(WritePrivateProfileSectionW(u"a", u"x=1\0y=2\0", kIni));
    ASSERT_TRUE(WritePrivateProfileSectionW(u"New", u"z=3\0", kIni));
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[A]\nx=1\ny=2\n[B]\nb=2\n[New]\nz=3\n");
    // Null text removes the section together with its heading.
    ASSERT_TRUE(WritePrivateProfileSectionW(u"B", nullptr, kIni));
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[A]\nx=1\ny=2\n[New]\nz=3\n");
}

// Windows trims blanks around section and key names whenever it reads, writes or compares
// them: a name given with blanks finds the stored name, and saving it again and again adds
// nothing.
TEST_F(IniTest, NamesWithBlanksAreTrimmedOnEveryPath) {
    ASSERT_TRUE(WriteRootFile(kIni, "[Main]\r\nKey=old\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"  Main\t", u" Key  ", u"new", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u" Fresh ", u"\tk ", u"v", kIni));
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[Main]\r\nKey=new\r\n[Fresh]\r\nk=v\r\n");
    // The file as it stands before the loop. Its two keys are saved again below with the same
    // values, so the new [Whole] section is all that may be added, and only once.
    const std::string once = ReadRootFile(kIni).value_or("");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(WritePrivateProfileStringW(u" Fresh ", u" k", u"v", kIni));
        ASSERT_TRUE(WritePrivateProfileStringW(u"Main ", u"Key ", u"new", kIni));
        ASSERT_TRUE(WritePrivateProfileSectionW(u" Whole ", u"a=1\0", kIni));
    }
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), once + "[Whole]\r\na=1\r\n") << "repeated saves add nothing";

    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    };
    const Case cases[] = {{u" Main ", u" Key ", u"new"}, {u"Main", u"Key", u"new"}, {u"\tfresh", u"K\t", u"v"}};
    for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value) << U8(c.section) << "/" << U8(c.key);
    EXPECT_EQ(List(u"  Main ", 64), std::vector<std::u16string>{u"Key"});

    ASSERT_TRUE(WritePrivateProfileStringW(u" main", u"  KEY", nullptr, kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u" whole ", nullptr, nullptr, kIni));
    EXPECT_EQ(ReadRootFile(kIni).value_or(""), "[Main]\r\n[Fresh]\r\nk=v\r\n");
}

TEST_F(IniTest, LineBreaksInWrittenTextAreRefused) {
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"two\nlines", kIni));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The text is refused before the file is touched, so none is created.
    EXPECT_FALSE(ReadRootFile(kIni).has_value());
}

TEST_F(IniTest, AnotherWriterIsSeenAtOnce) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"first", kIni));
    EXPECT_EQ(Get(u"S", u"k"), u"first");
    // This write goes past the profile functions, so a look-up that answered from remembered
    // contents would still give "first".
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=changed elsewhere\n"));
    EXPECT_EQ(Get(u"S", u"k"), u"changed elsewhere");
}

// Inside a read scope a thread reads each file once: a change made past the platform is seen
// only after the scope, while any write through the platform (a profile write, a handle
// write, a deletion) makes the next read look at the file again.
TEST_F(IniTest, AReadScopeReadsAFileOnceUntilAWrite) {
    ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=first\n"));
    // CREATE_ALWAYS empties the file first, so the text given is all it holds afterwards. The
    // lambda returns nothing, as ASSERT_NE requires, and a failed assertion leaves the lambda, not
    // the test.
    auto writeByHandle = [](const char* text) {
        HANDLE h = CreateFileW(kIni, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(h, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr));
        CloseHandle(h);
    };
    {
        PlatPrinterReadScope scope;
        EXPECT_EQ(Get(u"S", u"k"), u"first");
        ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=elsewhere\n"));
        EXPECT_EQ(Get(u"S", u"k"), u"first") << "the scope's first look stands";
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"missing", 7, kIni), 7u);
        // A write of what the scope saw changes nothing: it counts as made before the other
        // writer's.
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"first", kIni));
        // The scope still sees k=first, so the write has nothing to change and must not put
        // "first" back over the other writer's value.
        EXPECT_EQ(ReadRootFile(kIni), "[S]\nk=elsewhere\n");
        // A write that changes the file reads it on disk, keeps the other writer's line and
        // makes the next read look again.
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"n", u"new", kIni));
        EXPECT_EQ(Get(u"S", u"k"), u"elsewhere");
        EXPECT_EQ(Get(u"S", u"n"), u"new");
        writeByHandle("[S]\nk=by handle\n");
        EXPECT_EQ(Get(u"S", u"k"), u"by handle");
        // The handle write replaced the whole file, so the key n added just before is gone with
        // it.
        EXPECT_EQ(Get(u"S", u"n"), u"dflt");
        ASSERT_TRUE(DeleteFileW(kIni));
        // The deletion went through the platform, so this read looks again and finds no file. That
        // absence is then what the scope remembers, and the file put back next is not seen.
        EXPECT_EQ(Get(u"S", u"k"), u"dflt");
        ASSERT_TRUE(WriteRootFile(kIni, "[S]\nk=after deletion\n"));
        EXPECT_EQ(Get(u"S", u"k"), u"dflt") << "a missing file is one state of it too";
    }
    EXPECT_EQ(Get(u"S", u"k"), u"after deletion") << "outside any scope every read looks at the file";
}

TEST_F(IniTest, WritersInTwoProcessesLoseNothing) {
    // Success is returned, not checked with EXPECT, because a failure recorded in the child
    // process would not reach the parent's test results.
    auto writeKeys = [](const char16_t* prefix) {
        for (int i = 0; i < 40; ++i) {
            const std::u16string key = prefix + U16(std::to_string(i));
            if (!WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni)) return false;
        }
        return true;
    };
    const pid_t child = fork();
    // The child leaves with _exit, so it runs neither the rest of the test nor the exit handlers
    // inherited from the parent. Its exit code is the one thing it reports.
    if (child == 0) _exit(writeKeys(u"child") ? 0 : 1);
    EXPECT_TRUE(writeKeys(u"parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Each process adds 40 keys of its own by reading and replacing the same file. If one replaced
    // the file from a stale copy, keys of the other would vanish and the list would be shorter
    // than 80.
    EXPECT_EQ(List(u"S", 4096).size(), 80u);
}

// What a reading of the text line by line answers: the first section of the name, in it the
// first key line of the name (names trimmed, compared without case); a line without '=' is a
// key with an empty value; the default when there is none.
std::u16string ScanFor(const std::string& text, const std::string& section, const std::string& key) {
    const auto trim = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        return v;
    };
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // inside is true while the lines belong to the first section of the name; seenSection keeps a
    // later section of the same name from being entered.
    bool seenSection = false, inside = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // On a last line without a newline this lands past the end of the text, which ends the
        // loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // The next heading of whatever name ends the search, even one that repeats the
            // section: a key found only in the second [s] is not an answer.
            if (inside) break;
            const size_t close = line.find(']');
            // Without a ']' the rest of the line is the name, so "[open" is the section "open".
            // With one, close - 1 is the number of characters between the brackets: 3 for "[ S ]",
            // where ']' is at 4.
            const bool match = same(trim(line.substr(1, close == std::string_view::npos ? close : close - 1)), trim(section));
            if (match && !seenSection) inside = seenSection = true;
            continue;
        }
        if (!inside) continue;
        const size_t eq = line.find('=');
        // With no '=' the whole line is the name, as find gives npos and substr then takes
        // everything.
        if (!same(trim(line.substr(0, eq)), trim(key))) continue;
        // Quotes are not removed here as the platform does, so the sample files must not hold
        // quoted values.
        return U16(std::string(eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1))));
    }
    // The same text the test passes to Get as its default, so a missing key compares equal on both
    // sides.
    return u"<none>";
}

// Look-ups answer as the reading of the lines does, on files of repeated keys and sections,
// keys in other case, comments, long lines and many keys; again after a write to the file.
TEST_F(IniTest, LookUpsAnswerAsAReadingOfTheLines) {
    std::string many = "[Many]\n";
    // 3000 lines over 2000 names, so Key0 to Key999 occur twice and the first value must win: Key1
    // is 1, not 2001. Key2000 is never written, and Key2500 stands only in the second [many].
    for (int i = 0; i < 3000; ++i) many += "Key" + std::to_string(i % 2000) + "=" + std::to_string(i) + "\n";
    const std::string files[] = {
        "[S]\r\nA=1\r\nb=2\r\na=3\r\n B =4\r\n[T]\r\nA=9\r\n[s]\r\nA=7\r\nonly=8\r\n",
        "k=before any section\n[S]\n;k=comment\n  ; k=indented comment\nflag\nk = 2 \n\tK\t=\t3\nk=4",
        "[ S ]\nx=" + std::string(5000, 'v') + "\n" + std::string(3000, 'k') + "=long key\n=empty name\n[open\nk=5\n",
        many + "[S]\nKey1=s\n[many]\nKey0=again\nKey2500=again\n",
    };
    const char* const sections[] = {"S", "s", " S ", "T", "many", "Many", "open", "none", ""};
    std::vector<std::string> keys = {"A", "a", "b", "B", " B ", "only", "k", "K", "flag", "x", "", "Key0", "key1999",
                                     "Key2000", "Key2500", "Key1", std::string(3000, 'K'), "absent"};
    for (const std::string& file : files) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(file.substr(0, 40) + (round == 0 ? " as written" : " after a write"));
            if (round == 0) {
                ASSERT_TRUE(WriteRootFile(kIni, file));
            } else {
                // Adding a section changes the file through the platform, so the second round
                // shows whether look-ups follow the new contents.
                ASSERT_TRUE(WritePrivateProfileStringW(u"Added", u"k", u"1", kIni));
            }
            // The expected answers come from the bytes now on disk, not from the sample text, so
            // the scan also sees the added section.
            const std::string now = ReadRootFile(kIni).value_or("");
            for (const char* section : sections)
                for (const std::string& key : keys) {
                    if (key.empty() && section[0] == 0) continue;
                    const std::u16string s = U16(section), k = U16(key);
                    // The buffer of 8192 holds the longest value, 5000 characters, without a cut.
                    EXPECT_EQ(Get(s.c_str(), k.c_str(), u"<none>", 8192), ScanFor(now, section, key))
                        << "[" << section << "] " << key.substr(0, 20);
                }
        }
    }
}

// A write leaves the file alone only when the first line of the key reads "key=value"
// already, in the key's own spelling; anything else rewrites that line.
TEST_F(IniTest, AWriteLeavesOnlyALineThatReadsAlreadyAsWritten) {
    struct Case {
        const char* before;
        const char16_t* section;
        const char16_t* key;    // null: delete the section
        const char16_t* value;  // null: delete the key
        const char* after;
    };
    // Values are compared with case, and blanks around the name or value count as a difference.
    // Where a key or section occurs twice the first one decides: writing "w" over k=v, k=w changes
    // the first line although the second already reads so.
    const Case cases[] = {
        {"[S]\nK=v\n", u"s", u"k", u"v", "[S]\nK=v\n"},
        {"[S]\nk=Value\n", u"S", u"k", u"value", "[S]\nk=value\n"},
        {"[S]\n k=v\n", u"S", u"k", u"v", "[S]\nk=v\n"},
        {"[S]\nk = v\n", u"S", u"k", u"v", "[S]\nk=v\n"},
        {"[S]\nk=v \n", u"S", u"k", u"v", "[S]\nk=v\n"},
        {"[S]\nk\n", u"S", u"k", u"", "[S]\nk=\n"},
        {"[S]\nk=v\nk=w\n", u"S", u"k", u"v", "[S]\nk=v\nk=w\n"},
        {"[S]\nk=v\nk=w\n", u"S", u"k", u"w", "[S]\nk=w\nk=w\n"},
        {"[S]\nk=1\n[T]\n[s]\nk=2\n", u"S", u"k", u"2", "[S]\nk=2\n[T]\n[s]\nk=2\n"},
        {"[S]\nk=1\n", u"S", u" k ", u"1", "[S]\nk=1\n"},
        {"[S]\nk=1\n", u"S", u"j", nullptr, "[S]\nk=1\n"},
        {"[S]\nk=1\n", u"S", u"K", nullptr, "[S]\n"},
        {"[S]\nk=1\n", u"T", nullptr, nullptr, "[S]\nk=1\n"},
        {"[S]\nk=1\n[T]\n", u"t", nullptr, nullptr, "[S]\nk=1\n"},
        {"[S]\nk=1\n", u"T", u"k", u"1", "[S]\nk=1\n[T]\nk=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(WriteRootFile(kIni, c.before));
        // The write must report success whether or not it had anything to change.
        EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, kIni));
        EXPECT_EQ(ReadRootFile(kIni).value_or("<none>"), c.after);
    }
}

}  // namespace
