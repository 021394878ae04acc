// Saved-settings files: the 8-bit INI text walk (sections, keys with a resume offset,
// merges), the transfer of one section (headers, filters, secrets, growing sections,
// failed writes), the export text, the plain-load lock check, and whole loads and stores
// under the driver's or the language's section.
#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "model/validity.h"
#include "qsvl/model_record.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/folders.h"
#include "store/ini8_text.h"
#include "store/settings_files.h"
#include "model_context.h"
#include "store_fixture.h"
#include "test_paths.h"

namespace {

// Both fixtures below save to and load from this one path. It carries a drive letter because a
// path without one is turned down before anything is read.
constexpr WCHAR kFile[] = u"C:\\_qsvl\\settings.vss";

// Gives an empty string for a missing file as well as for an empty one, so a test that looks for
// the absence of a text must first assert that the write succeeded.
std::string ReadAll(LPCWSTR path) {
    std::string bytes;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(f, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    return bytes;
}

// The assertion ends only this helper when the write fails: the calling test is marked as failed
// but runs on.
void WriteAll(LPCWSTR path, const std::string& bytes) {
    ASSERT_TRUE(QsvlWriteFileAtomicW(path, bytes.data(), static_cast<DWORD>(bytes.size())));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- 8-bit INI text -------------------------------------------------------------------

TEST(Ini8Text, SectionsAreFoundWithoutCaseAndBracketsInNamesBecomeCommas) {
    // The second section stands in the file as "A,1,", which is how the name "A[1]" is stored:
    // each bracket turns into a comma, so that a "]" inside a name cannot end the section line
    // early.
    const std::string image = "[One]\r\na=1\r\n[A,1,]\r\nb=2\r\n[one]\r\na=3\r\n";
    // The result points into the image, at the first byte after the section line. Nothing ends the
    // string where the section ends, hence the explicit lengths in the comparisons below.
    const char* one = StoFindIni8Section(u"ONE", image.c_str());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::string(one, 5), "a=1\r\n");  // the first copy of a section twice in the file
    // The caller passes the name with its brackets. The lookup makes the same change to commas as
    // the writer does, so both sides agree.
    const char* bracketed = StoFindIni8Section(u"A[1]", image.c_str());
    ASSERT_NE(bracketed, nullptr);
    EXPECT_EQ(std::string(bracketed, 3), "b=2");
    EXPECT_EQ(StoFindIni8Section(u"On", image.c_str()), nullptr);  // "]" must follow the name
    EXPECT_EQ(StoFindIni8Section(u"Two", image.c_str()), nullptr);
}

// One resume offset is handed through all the lookups. It is counted from the start of the
// section's body, and after a hit it stands behind the line that was found, so keys read in file
// order need no second scan.
TEST(Ini8Text, KeysAreFoundInAnyOrderByWrappingOnceAndTheResumeOffsetFollowsTheHits) {
    const std::string image = "[S]\r\nalpha=1\r\nbeta=2\r\ngamma=3\r\n[T]\r\nalpha=9\r\n";
    const char* cursor = StoFindIni8Section(u"S", image.c_str());
    ASSERT_NE(cursor, nullptr);
    DWORD resume = 0;
    WCHAR out[16];
    struct Case {
        const char16_t* key;
        const char16_t* value;
    };
    // In order, then back to the start (one wrap), then a key of another section (not found).
    const Case cases[] = {{u"alpha", u"1"}, {u"GAMMA", u"3"}, {u"beta", u"2"}, {u"alpha", u"1"}, {u"delta", u"none"}};
    // The offset goes 9 after alpha, 26 after GAMMA, then 17 after beta, which is found only by
    // wrapping. The second alpha lookup starts at 17 with gamma still ahead; its answer is 1 and
    // not 9, which shows that the scan turns back at "[T]" instead of running into the next
    // section.
    for (const Case& c : cases) {
        StoReadIni8String(c.key, u"none", out, 16, cursor, &resume);
        EXPECT_EQ(std::u16string(out), c.value) << U8(c.key);
    }
    EXPECT_EQ(resume, 0u);  // a miss starts the next lookup at the section's start
    StoReadIni8String(u"beta", u"", out, 16, cursor, &resume);
    // The two lines passed take 9 and 8 bytes, so the next lookup would start at 17, on gamma.
    EXPECT_EQ(resume, static_cast<DWORD>(std::string("alpha=1\r\nbeta=2\r\n").size()));
}

TEST(Ini8Text, AKeyMatchesOnlyWhenEqualsFollowsAndValuesAreCutToTheCapacity) {
    // The longer key stands first on purpose of the match: a lookup that compared only the first
    // letters would answer "dmCopies" with 5. The last line ends in a bare line feed.
    const std::string image = "[S]\r\ndmCopiesX=5\r\ndmCopies=\r\nname=abcdefgh\r\nlf=x\n";
    const char* cursor = StoFindIni8Section(u"S", image.c_str());
    WCHAR out[5];
    DWORD resume = 0;
    // A key that is present with no value counts as found, so the default "d" is not used and the
    // length is 0.
    EXPECT_EQ(StoReadIni8String(u"dmCopies", u"d", out, 5, cursor, &resume), 0u);  // present and empty
    EXPECT_EQ(std::u16string(out), u"");
    // A capacity of 5 includes the terminator, so 4 of the 8 characters fit, and the return value
    // is the length after the cut.
    EXPECT_EQ(StoReadIni8String(u"name", u"", out, 5, cursor, &resume), 4u);
    EXPECT_EQ(std::u16string(out), u"abcd");
    EXPECT_EQ(StoReadIni8String(u"lf", u"", out, 5, cursor, &resume), 1u);
    EXPECT_EQ(StoReadIni8Int(u"dmCopiesX", -1, cursor, &resume), 5);
    // Unlike the text lookup, the number lookup falls back to its default when the value is empty.
    EXPECT_EQ(StoReadIni8Int(u"dmCopies", -1, cursor, &resume), -1);
    // With no section there is nothing to search, and the default comes back; the resume offset
    // may be null here too.
    EXPECT_EQ(StoReadIni8Int(u"absent", 77, nullptr, nullptr), 77);
}

TEST(Ini8Text, AppendedValuesCannotStartANewLineAndAFullBufferIsLeftAlone) {
    // The buffer is small enough to be filled by the last append. The count of used bytes is the
    // only record of where the next line goes, and each call moves it on.
    char buffer[40] = {};
    DWORD used = 0;
    ASSERT_TRUE(StoBeginIni8Section(&used, u"A[1]", buffer, sizeof(buffer)));
    // The carriage return and the line feed each become a blank. Left as they are, they would let
    // a value open a section of its own when the file is read again.
    ASSERT_TRUE(StoAppendIni8Key(&used, u"k", u"x\r\n[Evil]", buffer, sizeof(buffer)));
    // An empty key is accepted but adds nothing, so the call succeeds and the expected text below
    // has no line for it.
    ASSERT_TRUE(StoAppendIni8Key(&used, u"", u"ignored", buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer, used), "[A,1,]\r\nk=x  [Evil]\r\n");
    const DWORD before = used;
    // 21 bytes are in use by now, 8 for the section line and 13 for the key. This line would need
    // 38 more (5 for the key and its equals sign, 31 digits, 2 for the line end), which makes 59
    // against a size of 40.
    EXPECT_FALSE(StoAppendIni8Key(&used, u"long", u"0123456789012345678901234567890", buffer, sizeof(buffer)));
    // The count must not move on a failed append, or a caller would write out part of a line.
    EXPECT_EQ(used, before);
}

// The printer's section in these tests is "Office A". A transfer reports in two ways that must be
// read together: the returned BOOL says whether the items went through, and the context's last
// error says why a whole file was turned down.
class SettingsFileTest : public StoreContextTest {
protected:
    // A number in decimal, led by zeros to the given width.
    static std::string Padded(unsigned value, size_t width) {
        // For example, 42 at width 5 gives "00042". The comparison comes before the subtraction
        // because both sizes are unsigned: a number already wider than the width would otherwise
        // ask for an enormous run of zeros.
        std::string text = std::to_string(value);
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    }
    std::string File() { return ReadAll(kFile); }
    LONG LastError() { return CfgGetLastError(ctx); }
    // A header that this context accepts, for a section.
    std::string Header(const std::string& section) {
        // The numbers come from the live context, so the header fits whichever model the fixture
        // has set up. The language is read at the time of the call; a test that changes the
        // language afterwards holds a header that no longer fits.
        return "[" + section + "]\r\nVstVersion=" + std::to_string(ctx->modelRecord->settingsFileVersion) +
               "\r\nVstMachine=" + std::to_string(ctx->modelRecord->machineId) +
               "\r\nVstLanguage=" + std::to_string(Value(Item::zdmLanguageID)) + "\r\n";
    }
};

TEST_F(SettingsFileTest, MergeReplacesTheFirstCopyPutsItFirstAndKeepsTheRestInOrder) {
    // Section S stands twice, so the test can tell replacing the first copy from removing both.
    WriteAll(kFile, "[A]\r\na=1\r\n[S]\r\nold=1\r\n[B]\r\nb=2\r\n[S]\r\nsecond=1\r\n");
    const std::string section = "[S]\r\nnew=2\r\n";
    // The bytes handed over already begin with their own section line. The separate name serves
    // only to find the old copy, and it is matched without regard to case: "s" finds "[S]".
    ASSERT_TRUE(StoMergeIni8Section(ctx, kFile, u"s", section.data(), static_cast<DWORD>(section.size())));
    EXPECT_EQ(File(), "[S]\r\nnew=2\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n[S]\r\nsecond=1\r\n");
    // Without an old copy the whole old file follows.
    const std::string other = "[C]\r\nc=3\r\n";
    ASSERT_TRUE(StoMergeIni8Section(ctx, kFile, u"C", other.data(), static_cast<DWORD>(other.size())));
    EXPECT_EQ(File(), "[C]\r\nc=3\r\n[S]\r\nnew=2\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n[S]\r\nsecond=1\r\n");
}

TEST_F(SettingsFileTest, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    const std::string old = "[Office A]\r\ndmCopies=4\r\n[Keep]\r\nk=1\r\n";
    WriteAll(kFile, old);
    // The read-only attribute lets the section be built as usual and makes the replacement of the
    // file fail.
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_READONLY));
    Set(Item::dmCopies, 9);
    EXPECT_FALSE(StoTransferFileItems(printer, kFile, SF_WRITE | SF_QUALITY, ctx));
    EXPECT_NE(LastError(), 0);
    // Reading the file back would work without this; clearing the attribute lets the file be
    // replaced or deleted afterwards.
    SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(File(), old);
}

// A save with no class flag writes the general settings, yet some items are held back: here a
// password and the disk space, both given a value first so that their absence is not due to an
// empty item.
TEST_F(SettingsFileTest, APlainSaveWritesTheHeaderAndSettingsButNoPasswordOrDiskSpace) {
    Set(Item::dmCopies, 7);
    CfgSetItemString(ctx, Item(Item::zdmJOBPassword), u"1234");
    Set(Item::zdmDiskSpace, 5000);
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_WRITE, ctx));
    EXPECT_EQ(LastError(), 0);
    const std::string text = File();
    // A reverse search limited to position 0 is a test for the beginning of the text: the
    // printer's section comes first, and the version is its first key.
    EXPECT_EQ(text.rfind("[Office A]\r\nVstVersion=", 0), 0u) << text.substr(0, 80);
    // The leading line end ties each key to the start of a line, so a longer key with the same
    // ending cannot satisfy the check.
    for (const char* key : {"VstMachine=", "VstLanguage=", "VstOSKind=", "dmCopies=7\r\n"})
        EXPECT_TRUE(Has(text, std::string("\r\n") + key)) << key;
    // The password's text is looked for as well as its key, which also catches it under some other
    // key. Any number in the file with the digits 1234 in a row would fail this check too.
    for (const char* key : {"zdmJOBPassword=", "zdmDiskSpace=", "1234"}) EXPECT_FALSE(Has(text, key)) << key;
    // The export text is rewritten by every plain save.
    WCHAR exportPath[MAX_PATH];
    ASSERT_NE(StoBuildCommonFolderPath(exportPath, MAX_PATH, kExportFileName, ctx), nullptr);
    EXPECT_TRUE(Has(ReadAll(exportPath), "[QSVLPrnSection]\r\n"));
}

TEST_F(SettingsFileTest, SecretsAreNeverWrittenWhateverTheFlags) {
    struct Secret {
        WORD id;
        const char16_t* text;
    };
    // The values share the word SECRET, so one search covers them all, and the number behind it
    // tells which item got through.
    const Secret secrets[] = {{Item::zdmJOBPassword, u"SECRET01"},   {Item::zdmStoredPassword, u"SECRET02"},
                              {Item::zdmUserCode, u"SECRET03"},      {Item::zdmSavePrintPassword, u"SECRET04"},
                              {Item::zdmPrintAndSavePassword, u"SECRET05"},
                              {Item::wdmAuthenticationPassword, u"SECRET06"},
                              {Item::wdmAuthenticationNetworkKey, u"SECRET07"}, {Item::zdmDllLogCode, u"SECRET08"},
                              {Item::zdmLogCode, u"SECRET09"}};
    for (const Secret& s : secrets) CfgSetItemString(ctx, Item(s.id), s.text);
    for (DWORD flags : {SF_WRITE, SF_PRESET | SF_WRITE, SF_WORKONLY | SF_WRITE, SF_STATE | SF_WRITE,
                        SF_LANGSECTION | SF_WRITE}) {
        // Saving keeps the other sections of an existing file, and these flags do not all write
        // the same section. Starting without a file makes each round answer for its own output.
        DeleteFileW(kFile);
        ASSERT_TRUE(StoTransferFileItems(printer, kFile, flags, ctx)) << flags;
        EXPECT_FALSE(Has(File(), "SECRET")) << flags;
    }
    WCHAR exportPath[MAX_PATH];
    ASSERT_NE(StoBuildCommonFolderPath(exportPath, MAX_PATH, kExportFileName, ctx), nullptr);
    EXPECT_FALSE(Has(ReadAll(exportPath), "SECRET"));
}

TEST_F(SettingsFileTest, AnOlderFileWithASecretInTheClearStillLoads) {
    // Secrets are held back on writing only. A file that has one as plain text is read like any
    // other, and the code reaches its item.
    WriteAll(kFile, Header("Office A") + "zdmUserCode=4711\r\ndmCopies=3\r\n");
    StoTransferFileItems(printer, kFile, SF_READ, ctx);  // keys of today's items are missing
    EXPECT_EQ(LastError(), 0);
    WCHAR code[16] = {};
    CfgGetItemString(ctx, Item(Item::zdmUserCode), code);
    EXPECT_EQ(std::u16string(code), u"4711");
    EXPECT_EQ(Value(Item::dmCopies), 3u);
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTripThePlainItemsAndLoadClearsThePreset) {
    // The items are given values, saved, changed to something else and loaded, so that each value
    // seen at the end can only have come from the file.
    Set(Item::dmCopies, 12);
    Set(Item::dmOrientation, 2);
    Set(Item::zdmPresetNo, 3);
    CfgSetItemString(ctx, Item(Item::zdmHFString), u"Header text");
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_WRITE, ctx));
    Set(Item::dmCopies, 1);
    Set(Item::dmOrientation, 1);
    CfgSetItemString(ctx, Item(Item::zdmHFString), u"");
    StoTransferFileItems(printer, kFile, SF_READ, ctx);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(Value(Item::dmCopies), 12u);
    EXPECT_EQ(Value(Item::dmOrientation), 2u);
    WCHAR text[300] = {};
    CfgGetItemString(ctx, Item(Item::zdmHFString), text);
    EXPECT_EQ(std::u16string(text), u"Header text");
    // The preset number was 3 when the file was saved and is not brought back as 3. Only the low
    // byte of the raw value is compared.
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::zdmPresetNo)) & 0xFF, 255u);  // stored 255: no preset
}

TEST_F(SettingsFileTest, KeysInReverseOrderAreAllReadAndAnEmptyValueFailsOnlyItsItem) {
    // The first 5 characters of the generated header, "[x]" and its line end, are dropped so that
    // the keys continue the section "[Office A]". The version, machine and language are thus found
    // although they stand behind the settings.
    WriteAll(kFile, "[Office A]\r\ndmOrientation=2\r\ndmCopies=\r\ndmScale=150\r\n" +
                        Header("x").substr(5));  // header keys last
    const BOOL result = StoTransferFileItems(printer, kFile, SF_READ, ctx);
    // FALSE with a last error of 0 means that the file was accepted but not every item was read. A
    // caller must not take FALSE alone for a refused file.
    EXPECT_FALSE(result);  // dmCopies (and every absent key) was not read
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(Value(Item::dmOrientation), 2u);
    EXPECT_EQ(Value(Item::dmScale), 150u);
}

// One range of printer-data settings is read and written key by key through the profile
// functions: reading a file that is not there reads nothing and makes no file.
TEST_F(SettingsFileTest, AnItemRangeIsReadFromTheFileAndAMissingFileIsNotMade) {
    // The profile functions treat a missing file like an empty one, so the failure has to show in
    // the result, and the attributes are queried afterwards to prove that no file came into being.
    const LPCWSTR missing = u"C:\\_qsvl\\missing.ini";
    EXPECT_FALSE(StoTransferItemRange(missing, SF_READ | SF_DEFAULTS, ctx, u"us", Item::zdmLogCode + 1,
                                      Item::zdmLockDstResolutionBoth));
    EXPECT_EQ(GetFileAttributesW(missing), INVALID_FILE_ATTRIBUTES);

    const LPCWSTR key = CfgGetItemFieldName(ctx, Item::zdmFrontFunc);
    ASSERT_NE(key, nullptr);
    Set(Item::zdmFrontFunc, 5);
    // The range includes both its ends: the same id given twice transfers exactly that item.
    ASSERT_TRUE(StoTransferItemRange(kFile, SF_WRITE | SF_DEFAULTS, ctx, u"us", Item::zdmFrontFunc,
                                     Item::zdmFrontFunc));
    // Reading and changing the value through the system's own profile functions checks the format
    // from outside, not merely that the transfer can read what it wrote itself.
    EXPECT_EQ(GetPrivateProfileIntW(u"us", key, 0, kFile), 5u);
    ASSERT_TRUE(WritePrivateProfileStringW(u"us", key, u"9", kFile));
    ASSERT_TRUE(StoTransferItemRange(kFile, SF_READ | SF_DEFAULTS, ctx, u"us", Item::zdmFrontFunc,
                                     Item::zdmFrontFunc));
    EXPECT_EQ(Value(Item::zdmFrontFunc), 9u);
}

TEST_F(SettingsFileTest, HeadersDecideWhetherAnythingIsRead) {
    // The three header lines are kept apart so that each row can leave out or replace one of them
    // and keep the others right.
    const std::string version = "VstVersion=" + std::to_string(ctx->modelRecord->settingsFileVersion) + "\r\n";
    const std::string machine = "VstMachine=" + std::to_string(ctx->modelRecord->machineId) + "\r\n";
    const std::string language = "VstLanguage=" + std::to_string(Value(Item::zdmLanguageID)) + "\r\n";
    struct Case {
        const char* what;
        std::string header;
        DWORD flags;
        LONG error;
    };
    // Adding 65536 leaves the low 16 bits unchanged, so a check made after cutting to 16 bits
    // would wrongly accept those rows. The negative row works the same way: for a machine number
    // of 100 it is -65436, whose low 16 bits are 100 again. In the row of 11 characters the cut
    // loses the last digit: 00000000100 would be read as 0000000010, which is 10.
    const Case cases[] = {
        {"complete", version + machine + language, SF_READ, 0},
        {"no machine", version + language, SF_READ, kSfErrorHeader},
        {"another machine", version + "VstMachine=1\r\n" + language, SF_READ, kSfErrorHeader},
        {"another language", version + machine + "VstLanguage=77\r\n", SF_READ, kSfErrorHeader},
        {"another version family", "VstVersion=499\r\n" + machine + language, SF_READ, kSfErrorHeader},
        {"same family, older", "VstVersion=" + std::to_string(ctx->modelRecord->settingsFileVersion - 1) + "\r\n" +
                                   machine + language,
         SF_READ, 0},
        // Numbers beyond the header's 16 bits are refused, never cut to a number that fits.
        {"machine beyond 16 bits", version + "VstMachine=" + std::to_string(ctx->modelRecord->machineId + 65536) +
                                       "\r\n" + language,
         SF_READ, kSfErrorHeader},
        {"language beyond 16 bits",
         version + machine + "VstLanguage=" + std::to_string(Value(Item::zdmLanguageID) + 65536) + "\r\n", SF_READ,
         kSfErrorHeader},
        {"version beyond 16 bits",
         "VstVersion=" + std::to_string(ctx->modelRecord->settingsFileVersion + 65536) + "\r\n" + machine + language,
         SF_READ, kSfErrorHeader},
        {"machine of more digits than any number",
         version + "VstMachine=00000000000000000000000000000000000" + std::to_string(ctx->modelRecord->machineId) +
             "\r\n" + language,
         SF_READ, kSfErrorHeader},
        // A number of the file's image is read to 10 characters.
        {"machine in 10 characters", version + "VstMachine=" + Padded(ctx->modelRecord->machineId, 10) + "\r\n" +
                                         language,
         SF_READ, 0},
        {"machine in 11 characters, cut to 10", version + "VstMachine=" + Padded(ctx->modelRecord->machineId, 11) +
                                                    "\r\n" + language,
         SF_READ, kSfErrorHeader},
        {"negative machine", version + "VstMachine=-" + std::to_string(65536 - ctx->modelRecord->machineId) + "\r\n" +
                                 language,
         SF_READ, kSfErrorHeader},
        {"stamp without version", "", SF_STAMP | SF_READ, 0},
        {"language section: untested", "", SF_QUALITY | SF_LANGSECTION | SF_READ, 0},
    };
    for (const Case& c : cases) {
        // Both items are set back in every round; otherwise the value 6 loaded by an accepted row
        // would still be there when a refused row is checked.
        Set(Item::dmCopies, 1);
        Set(Item::zdmWmKind, 0);
        // A language transfer looks under the language code instead of the printer's name, so the
        // file has to be laid out to match the flag.
        const std::string section = (c.flags & SF_LANGSECTION) ? "us" : "Office A";
        WriteAll(kFile, "[" + section + "]\r\n" + c.header + "dmCopies=6\r\nzdmWmKind=1\r\nzdmDstResolutionW=600\r\n");
        // On accepted rows this may well be FALSE, since the file holds only a few of the items'
        // keys; the last error is what separates the rows.
        const BOOL result = StoTransferFileItems(printer, kFile, c.flags, ctx);
        EXPECT_EQ(LastError(), c.error) << c.what;
        if (c.error == kSfErrorHeader) {
            // The three answers differ: a refused header gives TRUE with an error, a locked
            // setting gives FALSE with an error, and missing keys give FALSE without one.
            EXPECT_TRUE(result) << c.what;  // a refused header is not a failure
            EXPECT_EQ(Value(Item::dmCopies), 1u) << c.what;
        }
    }
}

// The preset flag does not mean the same in both directions. Writing with it also stores items
// outside the preset class, such as the copies; reading with it takes the preset class alone.
// Adding the driver-section flag narrows the write to the class as well.
TEST_F(SettingsFileTest, ClassFlagsChooseTheItemsAndPresetWritesKeepEverythingTheOtherFiltersPass) {
    Set(Item::dmCopies, 5);           // no class
    Set(Item::zdmFuncSelectNup, 1);   // preset class
    Set(Item::zdmBrightness, 7);      // quality class
    Set(Item::zdmWmKind, 1);          // stamp class
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_PRESET | SF_WRITE, ctx));
    std::string text = File();
    EXPECT_TRUE(Has(text, "\r\ndmCopies=5\r\n"));
    EXPECT_TRUE(Has(text, "\r\nzdmFuncSelectNup=1\r\n"));
    // Loaded back as a preset, only the preset class is taken.
    Set(Item::dmCopies, 1);
    // Both items now differ from the file, so the load shows which one it takes: the copies stay
    // at 1 although the file says 5.
    Set(Item::zdmFuncSelectNup, 0);
    StoTransferFileItems(printer, kFile, SF_PRESET | SF_READ, ctx);
    EXPECT_EQ(Value(Item::dmCopies), 1u);
    EXPECT_EQ(Value(Item::zdmFuncSelectNup), 1u);

    // Each row names one key that the flags must let through and one that they must keep out.
    struct Case {
        DWORD flags;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {SF_QUALITY | SF_WRITE, "\r\nzdmBrightness=7\r\n", "\r\ndmCopies="},
        {SF_STAMP | SF_WRITE, "\r\nzdmWmKind=1\r\n", "\r\nzdmBrightness="},
        {SF_PRESET | SF_DRIVERSECTION | SF_WRITE, "\r\nzdmFuncSelectNup=1\r\n", "\r\ndmCopies="},
        {SF_FREESIZE | SF_WRITE, "\r\nwdmFreeSizeName=", "\r\ndmCopies="},
    };
    for (const Case& c : cases) {
        // The rows do not all write under the same section name, and the search covers the whole
        // file, so a section left from an earlier row could satisfy or spoil the next one.
        DeleteFileW(kFile);
        ASSERT_TRUE(StoTransferFileItems(printer, kFile, c.flags, ctx)) << c.flags;
        text = File();
        EXPECT_TRUE(Has(text, c.in)) << c.flags << "\n" << text.substr(0, 300);
        EXPECT_FALSE(Has(text, c.out)) << c.flags;
    }
}

// Each object's colour correction is outside the compiled-in quality class, yet a quality set
// keeps it with the object's other values: written and read back by a quality transfer, and
// still left out of the other transfers; the colour correction of all objects stays out.
TEST_F(SettingsFileTest, AQualitySetKeepsEachObjectsColourCorrection) {
    const WORD perObject[] = {Item::wdmQualityFuncTextColorRevision, Item::wdmQualityFuncLineColorRevision,
                              Item::wdmQualityFuncImageColorRevision};
    for (WORD id : perObject) Set(id, 1);
    // This item is given a value as well, so that its absence from the file comes from the filter.
    Set(Item::zdmQualityFuncColorRevision, 1);
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_QUALITY | SF_WRITE, ctx));
    const std::string text = File();
    for (const char* key : {"\r\nwdmQualityFuncTextColorRevision=1\r\n", "\r\nwdmQualityFuncLineColorRevision=1\r\n",
                            "\r\nwdmQualityFuncImageColorRevision=1\r\n"})
        EXPECT_TRUE(Has(text, key)) << key << "\n" << text.substr(0, 300);
    EXPECT_FALSE(Has(text, "zdmQualityFuncColorRevision="));
    // With the items back at 0, a value of 1 after the load can only have come from the file.
    for (WORD id : perObject) Set(id, 0);
    StoTransferFileItems(printer, kFile, SF_QUALITY | SF_READ, ctx);
    for (WORD id : perObject) EXPECT_EQ(Value(id), 1u) << id;

    DeleteFileW(kFile);
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_STAMP | SF_WRITE, ctx));
    // The shared ending covers all four keys at once, the three of the single objects and the one
    // for all objects.
    EXPECT_FALSE(Has(File(), "ColorRevision"));
}

TEST_F(SettingsFileTest, ASecondCustomSizeIsStoredUnderTheKeysOfTheFirst) {
    // The two items hold different names, so the file shows whose value was written. The transfer
    // takes the value from the second size and the key from the first, which lets a later load
    // with the first size's flag put "Postcard" into the first size's item.
    CfgSetItemString(ctx, Item(Item::wdmSrcFreeSizeName), u"Postcard");
    CfgSetItemString(ctx, Item(Item::wdmFreeSizeName), u"Other");
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_FREESIZE2 | SF_WRITE, ctx));
    const std::string text = File();
    EXPECT_TRUE(Has(text, "\r\nwdmFreeSizeName=Postcard\r\n")) << text;
    EXPECT_FALSE(Has(text, "wdmSrcFreeSizeName"));
    CfgSetItemString(ctx, Item(Item::wdmFreeSizeName), u"");
    StoTransferFileItems(printer, kFile, SF_FREESIZE | SF_READ, ctx);
    WCHAR name[40] = {};
    CfgGetItemString(ctx, Item(Item::wdmFreeSizeName), name);
    EXPECT_EQ(std::u16string(name), u"Postcard");
}

TEST_F(SettingsFileTest, EveryTextSettingFilledWithDoubleByteTextIsSavedWholeAndLoadsBack) {
    // Every text setting of the walk filled to its size with double-byte characters.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    // Each descriptor is kept with the text its field really held after setting, which is what the
    // file is compared with.
    std::vector<std::pair<ItemDescriptor*, std::u16string>> texts;
    for (SHORT row = 0; row < ctx->itemTable->count; ++row) {
        ItemDescriptor* d = &ctx->itemTable->rows[row];
        // Four kinds count as text here. Kinds 8 and 11 are sized in wide characters, kinds 7 and
        // 10 in bytes.
        const DWORD kind = ItemKind(d->typeWord);
        if (d->id > Item::wdmWorkFunc31 || !(kind == 7 || kind == 8 || kind == 10 || kind == 11)) continue;
        // These items are left out because they have no line to look for: a secret is not written,
        // and an item without a field name has no key.
        if (StoIsSecretItem(d->id) || CfgGetItemFieldName(ctx, d->id) == nullptr) continue;
        if (d->id >= Item::zdmIniFileName && d->id <= Item::zdmBidiFunc) continue;  // the header bytes never travel
        const DWORD size = ItemSize(d->typeWord);
        // Two bytes for one character and one for the terminator make 3 the smallest usable size.
        if (size < 3 || CfgGetItemAddress(ctx, d) == nullptr) continue;
        const bool wide = kind == 8 || kind == 11;
        // One place is kept for the terminator: a size of 32 takes 31 characters in a wide field,
        // but 15 characters, or 30 bytes, in a byte field. The character changes from item to item
        // through a run of 40, so neighbouring fields hold different texts and a mix-up would be
        // noticed.
        std::u16string text(wide ? size - 1 : (size - 1) / 2, static_cast<char16_t>(0x3042 + texts.size() % 40));
        CfgSetItemString(ctx, d, text.c_str());
        // What the field holds (a text too long for it is cut).
        std::u16string held(size + 1, u'\0');
        CfgGetItemString(ctx, d, held.data());
        texts.push_back({d, std::u16string(held.c_str())});
    }
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_PRESET | SF_WRITE, ctx));
    const std::string text = File();
    size_t found = 0;
    for (auto& [d, value] : texts)
    {
        // Two bytes for each character plus the terminator is the most that this code page can
        // need.
        std::string bytes(value.size() * 2 + 1, '\0');
        CfgWideToAnsi(bytes.data(), value.c_str(), static_cast<int>(bytes.size()));
        // The key in front and the line end behind make this a test of the whole value: a text cut
        // short, even in the middle of a character, does not match.
        if (Has(text, "\r\n" + U8(CfgGetItemFieldName(ctx, d->id)) + "=" + bytes.c_str() + "\r\n")) ++found;
    }
    EXPECT_EQ(found, texts.size());
    // The work items among them read back from the grown section.
    for (auto& [d, value] : texts) CfgSetItemString(ctx, d, u"");
    // This reads the work items alone; the loop below picks out the same items by their section
    // number, 3.
    StoTransferFileItems(printer, kFile, SF_WORKONLY | SF_READ, ctx);
    size_t back = 0, work = 0;
    for (auto& [d, value] : texts) {
        if (ItemSection(d->typeWord) != 3) continue;
        ++work;
        std::u16string now(ItemSize(d->typeWord) + 1, u'\0');
        CfgGetItemString(ctx, d, now.data());
        if (std::u16string(now.c_str()) == value) ++back;
    }
    // Without this check the next one would also pass when no work item had been tested at all, as
    // 0 equals 0.
    EXPECT_GT(work, 0u);
    EXPECT_EQ(back, work);
    PlatSetAnsiCodePage(1252);
}

TEST_F(SettingsFileTest, APlainLoadIsRefusedWhenALockedSettingDiffers) {
    // The lock on the tray makes the default source a locked setting: a plain load goes through
    // only if the file has the value that the context already holds.
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitTray, 1);
    Set(Item::dmDefaultSource, 7);
    Set(Item::dmCopies, 1);
    // The header is right, so only the tray, 15 against 7, can be the reason for the refusal. The
    // copies serve as a witness: they would change to 9 if the load went ahead.
    WriteAll(kFile, Header("Office A") + "dmDefaultSource=15\r\ndmCopies=9\r\n");
    EXPECT_FALSE(StoTransferFileItems(printer, kFile, SF_READ, ctx));
    EXPECT_EQ(LastError(), kSfErrorLocked);
    EXPECT_EQ(Value(Item::dmCopies), 1u);  // nothing was read
    // The single check below takes a position in the list of locked settings, not an item id;
    // position 0 is the default source.
    EXPECT_EQ(StoLockedSettingId(0), Item::dmDefaultSource);
    EXPECT_FALSE(StoCheckLockedSetting(ctx, kFile, u"Office A", 0));

    // The same tray in the file: the load goes through.
    WriteAll(kFile, Header("Office A") + "dmDefaultSource=7\r\ndmCopies=9\r\n");
    StoTransferFileItems(printer, kFile, SF_READ, ctx);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(Value(Item::dmCopies), 9u);
    // The file's value is taken as the load reads it: "7 tray" is 7, "tray" is 0.
    struct Case {
        const char* value;
        BOOL passes;
    };
    // The context still holds tray 7. Leading blanks and a plus sign are skipped and reading stops
    // at the first character that is no digit, so the first two rows come to 7. The last one has
    // more digits than 32 bits can hold and must not end up equal to 7.
    for (const Case& c : {Case{"7 tray", TRUE}, Case{" +7", TRUE}, Case{"tray", FALSE}, Case{"99999999999", FALSE}}) {
        WriteAll(kFile, Header("Office A") + "dmDefaultSource=" + c.value + "\r\ndmCopies=9\r\n");
        EXPECT_EQ(StoCheckLockedSetting(ctx, kFile, u"Office A", 0), c.passes) << c.value;
    }
    // A locked setting missing from the file fails the check too.
    WriteAll(kFile, Header("Office A") + "dmCopies=9\r\n");
    EXPECT_FALSE(StoCheckLockedSettings(ctx, kFile, u"Office A"));
}

TEST_F(SettingsFileTest, PathsWithoutADriveLetterAndUnreadableFilesFail) {
    // A path of this form fails before the file is looked at and leaves no error code, so only the
    // returned FALSE tells the caller.
    EXPECT_FALSE(StoTransferFileItems(printer, u"relative.vss", SF_READ, ctx));
    EXPECT_EQ(LastError(), 0);
    // A folder exists under the name but cannot be read as a file, which gives an error code of
    // its own.
    CreateDirectoryW(u"C:\\_qsvl\\folder.vss", nullptr);
    EXPECT_FALSE(StoTransferFileItems(printer, u"C:\\_qsvl\\folder.vss", SF_READ, ctx));
    EXPECT_EQ(LastError(), kSfErrorUnreadable);
}

TEST_F(SettingsFileTest, TheExportTextHoldsThePrinterDataSettingsWithoutFontListsOrCodes) {
    Set(Item::zdmLogCodeUse, 1);
    CfgSetItemString(ctx, Item(Item::wdmPrintPostTray1Name), u"Bin A");
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitMedia, 1);
    // The count of 3 is there to show that the export writes 0 in its place and that the context
    // has its 3 again afterwards.
    Set(Item::zdmFontTableNum, 3);
    WCHAR exportPath[MAX_PATH];
    ASSERT_NE(StoBuildCommonFolderPath(exportPath, MAX_PATH, kExportFileName, ctx), nullptr);
    // The keys are written one by one into the section where it stands: another section
    // keeps its place before it, and a key the export does not write stays.
    WriteAll(exportPath, "[Other]\r\nkept=1\r\n[QSVLPrnSection]\r\nStaleKey=5\r\n");
    ASSERT_TRUE(StoWriteAllSettingsText(ctx));
    const std::string text = ReadAll(exportPath);
    // Position 0 means that the other section is still the first thing in the file. This differs
    // from a settings save, which puts the section it has written in front of the others.
    EXPECT_EQ(text.find("[Other]\r\nkept=1\r\n"), 0u) << text.substr(0, 200);
    EXPECT_TRUE(Has(text, "\r\nStaleKey=5\r\n"));
    EXPECT_TRUE(Has(text, "\r\nwdmPrintPostTray1Name=Bin A\r\n")) << text.substr(0, 200);
    EXPECT_TRUE(Has(text, "\r\nzdmLockInfoLockInfo=1\r\n"));
    EXPECT_TRUE(Has(text, "\r\nzdmFontTableNum=0\r\n"));
    EXPECT_FALSE(Has(text, "zdmLogCodeUse="));  // 10001-10003 stay out
    EXPECT_EQ(Value(Item::zdmFontTableNum), 3u);  // put back after the write
}

}  // namespace

namespace {

// Whole loads and stores on a printer with the colour reference model.
class SettingsFileLoadTest : public ColourModelPrinterTest {
protected:
    std::string File() { return ReadAll(kFile); }
    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }
    void Set(WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }
    // Reads the stored value by way of the item's descriptor, where the other reader above goes by
    // id.
    ULONG_PTR Raw(WORD id) { return CfgReadItemRaw(ctx, CfgFindItem(ctx, id)); }
};

TEST_F(SettingsFileLoadTest, APlainStoreUsesTheDriverSectionAndAPlainLoadReadsItWhateverThePrinterIsCalled) {
    Set(Item::dmCopies, 4);
    Set(Item::wdmSpecial1, 5);
    // The direction comes from the function, so 0 here stands for a plain store with no write flag
    // needed. The section bears the driver's name instead of the printer's, which lets the file be
    // loaded on a printer with another name.
    ASSERT_TRUE(StoSaveSettingsFile(printer, kFile, 0, ctx));
    const std::string text = File();
    EXPECT_EQ(text.rfind("[QSVL C4525]\r\n", 0), 0u) << text.substr(0, 60);
    EXPECT_FALSE(Has(text, "[Color A]"));
    EXPECT_TRUE(Has(text, "\r\nzdmLockInfoLockInfo=")) << "the lock keys follow the walk";

    Set(Item::dmCopies, 1);
    // The file holds 5 for this item. That 77 is still there after the load shows that the item is
    // carried over from the context.
    Set(Item::wdmSpecial1, 77);
    Set(Item::zdmPresetNo, 3);
    StoLoadSettingsFile(printer, kFile, 0, ctx);
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::dmCopies), 4u);
    EXPECT_EQ(Raw(Item::wdmSpecial1), 77u);  // kept from before the load
    EXPECT_EQ(Raw(Item::zdmPresetNo) & 0xFF, 255u);
    EXPECT_EQ(U8(CfgGetPrinterName(ctx)), "Color A");  // the cached name is put back
}

// A transfer takes each number as the file holds it, also one this model does not offer
// (400 dpi on a printer of 600 and 1200): the model's own check puts it right when the
// settings are validated.
TEST_F(SettingsFileLoadTest, ATransferReadsANumberTheModelDoesNotOfferAsTheFileHoldsIt) {
    Set(Item::dmCopies, 3);
    ASSERT_TRUE(StoTransferFileItems(printer, kFile, SF_WRITE, ctx));
    std::string text = File();
    const size_t at = text.find("\r\ndmPrintQuality=");
    ASSERT_NE(at, std::string::npos);
    // The search starts 2 characters on, behind the line end that opens the match, so it finds the
    // end of this line. The length then covers the old value whatever its number of digits.
    text.replace(at, text.find("\r\n", at + 2) - at, "\r\ndmPrintQuality=400");
    WriteAll(kFile, text);
    Set(Item::dmCopies, 1);
    StoTransferFileItems(printer, kFile, SF_READ, ctx);
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::dmCopies), 3u);
    EXPECT_EQ(Value(Item::dmPrintQuality), 400u);
    // The transfer itself leaves 400 in the item. Code that loads through a transfer therefore has
    // to validate afterwards before it relies on the value; here that step turns 400 into 600.
    CfgValidateItemValue(Item::dmPrintQuality, 400, ctx);
    EXPECT_EQ(Value(Item::dmPrintQuality), 600u);
}

TEST_F(SettingsFileLoadTest, ALanguageStoreWritesUnderTheLanguageCode) {
    // The flag changes only where the settings go: the section is named by the short code of the
    // display language.
    ASSERT_TRUE(StoSaveSettingsFile(printer, kFile, SF_LANGSAVE, ctx));
    const std::string text = File();
    const std::string code = U8(CfgGetLanguageCode(ctx));
    EXPECT_EQ(text.rfind("[" + code + "]\r\n", 0), 0u) << text.substr(0, 60);
}

TEST_F(SettingsFileLoadTest, ALockedSettingThatDiffersRefusesThePlainLoadAndChangesNothing) {
    ASSERT_TRUE(StoSaveSettingsFile(printer, kFile, 0, ctx));
    const ULONG_PTR source = Raw(Item::dmDefaultSource);
    std::string text = File();
    const size_t at = text.find("\r\ndmDefaultSource=");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find("\r\n", at + 2);
    // One more than the current source is certain to differ from it, whatever tray the model
    // starts with.
    text.replace(at, end - at, "\r\ndmDefaultSource=" + std::to_string(source + 1));
    // This position is looked up after the first replacement, since a number with more digits
    // would have moved the lines behind it.
    const size_t copies = text.find("\r\ndmCopies=");
    text.replace(copies, text.find("\r\n", copies + 2) - copies, "\r\ndmCopies=9");
    WriteAll(kFile, text);
    // The lock is switched on after the save, so the file was written freely and only the load is
    // put to the test.
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitTray, 1);
    Set(Item::dmCopies, 2);
    EXPECT_FALSE(StoLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), kSfErrorLocked);
    EXPECT_EQ(Value(Item::dmCopies), 2u);
}

// A file saved while the printer showed another display language: a plain load is refused by
// its header and reads nothing; a preset or a quality set is still read, as under the language
// it was saved under, and the printer keeps the language it shows now.
TEST_F(SettingsFileLoadTest, AFileOfAnotherDisplayLanguageIsReadOnlyAsAPresetOrQualitySet) {
    struct Case {
        const char* what;
        DWORD saveFlags, loadFlags;
        WORD item;
        ULONG_PTR saved, before;
        bool read;
        LONG error;
    };
    const Case cases[] = {
        {"plain", 0, 0, Item::dmCopies, 7, 1, false, kSfErrorHeader},
        {"plain, read flag", 0, SF_READ, Item::dmCopies, 7, 1, false, kSfErrorHeader},
        {"preset", SF_PRESET, SF_PRESET | SF_CALLER_MARK, Item::zdmFuncSelectNup, 1, 0, true, kSfErrorNone},
        {"quality set", SF_QUALITY, SF_QUALITY, Item::zdmBrightness, 7, 0, true, kSfErrorNone},
    };
    const ULONG_PTR savedUnder = Value(Item::zdmLanguageID);
    // The result differs from the saved language in either case: 4 normally, and 1 when the file
    // was already saved under 4.
    const ULONG_PTR shownNow = savedUnder == 4 ? 1 : 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(kFile);
        // The round before left the other language set, so it has to go back before saving, or the
        // file would be stamped with the language shown now and nothing would be refused.
        Set(Item::zdmLanguageID, savedUnder);
        Set(c.item, c.saved);
        ASSERT_TRUE(StoSaveSettingsFile(printer, kFile, c.saveFlags, ctx));
        ASSERT_TRUE(Has(File(), "\r\nVstLanguage=" + std::to_string(savedUnder) + "\r\n"));

        Set(Item::zdmLanguageID, shownNow);
        Set(c.item, c.before);
        // Makes sure the starting value was really taken; otherwise a refused load could not be
        // told from one that read the file.
        ASSERT_EQ(Value(c.item), c.before);
        StoLoadSettingsFile(printer, kFile, c.loadFlags, ctx);
        EXPECT_EQ(CfgGetLastError(ctx), c.error);
        EXPECT_EQ(Value(c.item), c.read ? c.saved : c.before);
        // Checked for the accepted rows as well: reading the file as under its own language must
        // not leave that language behind in the context.
        EXPECT_EQ(Value(Item::zdmLanguageID), shownNow);
    }
}

TEST_F(SettingsFileLoadTest, LoadsOtherThanPlainLeaveTheAuthenticationModesAlone) {
    Set(Item::zdmPrnFuncAuthenticationMode, 0);
    // The file asks for authentication mode 1 while the context holds 0, so a preset load that
    // took the mode along would show at once.
    WriteAll(kFile, "[Color A]\r\nzdmPrnFuncAuthenticationMode=1\r\nzdmFuncSelectNup=1\r\n");
    StoLoadSettingsFile(printer, kFile, SF_PRESET, ctx);
    EXPECT_EQ(Value(Item::zdmPrnFuncAuthenticationMode), 0u);
}

}  // namespace
