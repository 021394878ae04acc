// Path builders, path variables and the parts of file names.
#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>

#include "machine_root.h"
#include "store/paths.h"

namespace {

// The expected paths are written out in full, so these tests hold only where the Windows directory
// is C:\Windows and the system directory is C:\Windows\System32.
class PathsTest : public MachineRootTest {};

// The buffer starts with a question mark, so an empty result has to come from the call. A size
// above MAX_PATH would promise more room than the local buffer has.
std::u16string Resolve(const char16_t* path, DWORD size = MAX_PATH) {
    WCHAR buffer[MAX_PATH] = {u'?'};
    return StoResolveSystemRelativePath(buffer, size, path);
}

TEST_F(PathsTest, SystemRelativePathsClimbFromTheSystemDirectory) {
    // Each "..\" takes one part off C:\Windows\System32: one leaves C:\Windows, two leave C:, and
    // a third finds no backslash to climb over.
    EXPECT_EQ(Resolve(u"..\\QX.ini"), u"C:\\Windows\\QX.ini");
    EXPECT_EQ(Resolve(u"..\\..\\QX.ini"), u"C:\\QX.ini");
    EXPECT_EQ(Resolve(u"..\\..\\..\\QX.ini"), u"") << "more parts than backslashes";
    EXPECT_EQ(Resolve(u"QX.ini"), u"") << "no \"..\\\" at all";
    // C:\Windows\QX.ini has 17 characters, so 18 is the smallest size that also holds the
    // terminator.
    EXPECT_EQ(Resolve(u"..\\QX.ini", 17), u"") << "one character too small";
    EXPECT_EQ(Resolve(u"..\\QX.ini", 18), u"C:\\Windows\\QX.ini");
}

TEST_F(PathsTest, BuildersNeedTheWholePathToFitAndAPlainName) {
    const std::u16string full = u"C:\\Windows\\System32\\QX.ini";
    WCHAR buffer[MAX_PATH];
    // The full path has 26 characters: size 27 fits, size 26 gives an empty text and not a cut
    // path.
    EXPECT_EQ(std::u16string(StoBuildSystemDirPath(buffer, static_cast<DWORD>(full.size() + 1), u"QX.ini")), full);
    EXPECT_EQ(std::u16string(StoBuildSystemDirPath(buffer, static_cast<DWORD>(full.size()), u"QX.ini")), u"");
    EXPECT_EQ(std::u16string(StoBuildWindowsDirPath(buffer, MAX_PATH, u"QX.ini")), u"C:\\Windows\\QX.ini");
    for (const char16_t* name : {u"..\\QX.ini", u"sub\\QX.ini", u"C:QX.ini", u"a/b", u"..", u""})
        EXPECT_EQ(std::u16string(StoBuildSystemDirPath(buffer, MAX_PATH, name)), u"") << U8(name);
}

TEST_F(PathsTest, PathVariablesExpandToTheSystemFolders) {
    struct Case {
        const char16_t* in;
        BOOL result;
        const char16_t* out;
    };
    // The folder put in for a variable ends in a backslash, which is why the results show two in a
    // row. The drive variable is known in both spellings, the root variable only in capitals.
    // Input that is refused here stays as it was.
    const Case cases[] = {
        {u"D:\\Data", TRUE, u"D:\\Data"},
        {u"%SystemDrive%\\_qsvl", TRUE, u"C:\\\\_qsvl"},
        {u"%SYSTEMDRIVE%", TRUE, u"C:\\"},
        {u"%SYSTEMROOT%\\QX", TRUE, u"C:\\Windows\\\\QX"},
        {u"%SystemRoot%\\QX", FALSE, u"%SystemRoot%\\QX"},
        {u"%TEMP%\\x", FALSE, u"%TEMP%\\x"},
        {u"relative", FALSE, u"relative"},
    };
    for (const Case& c : cases) {
        WCHAR path[MAX_PATH] = {};
        // The expansion works in place, so the input is copied with its terminator into a buffer
        // that has room to grow.
        std::char_traits<char16_t>::copy(path, c.in, std::char_traits<char16_t>::length(c.in) + 1);
        EXPECT_EQ(StoExpandSystemPathVars(path, MAX_PATH, nullptr), c.result) << U8(c.in);
        EXPECT_EQ(std::u16string(path), c.out) << U8(c.in);
    }
    // C:\Windows\\QX is 14 characters plus the terminator, so 14 is one short. Unlike an unknown
    // variable, this failure empties the buffer.
    WCHAR tight[16] = u"%SYSTEMROOT%\\QX";
    EXPECT_FALSE(StoExpandSystemPathVars(tight, 14, nullptr)) << "the result needs 15 characters";
    EXPECT_EQ(tight[0], 0);
}

TEST_F(PathsTest, NamePartsLookOnlyAtTheFileName) {
    int n = -1;
    EXPECT_EQ(std::u16string(StoFindFileName(u"C:\\a.b\\name")), u"name");
    EXPECT_EQ(std::u16string(StoFindExtension(u"C:\\a.b\\name", &n)), u"name");
    EXPECT_EQ(n, 0) << "a dot in a folder name is no extension";
    EXPECT_EQ(std::u16string(StoFindExtension(u"C:\\x\\a.tar.gz", &n)), u"gz");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::u16string(StoFindBaseName(u"C:\\x\\a.tar.gz", &n)), u"a.tar.gz");
    EXPECT_EQ(n, 1);
    // A path that ends in a backslash has no file name: the whole path comes back with n at 0, so
    // n must be checked before the pointer is used as a name.
    EXPECT_EQ(std::u16string(StoFindBaseName(u"C:\\x\\", &n)), u"C:\\x\\");
    EXPECT_EQ(n, 0);

    struct Short {
        const char16_t* name;
        BOOL result;
    };
    // One and three characters after the dot pass, four do not, and neither side of the dot may be
    // empty.
    for (const Short& c : {Short{u"a.ini", TRUE}, Short{u"a.i", TRUE}, Short{u"a.html", FALSE}, Short{u"a", FALSE},
                           Short{u".ini", FALSE}, Short{u"a.", FALSE}})
        EXPECT_EQ(StoHasShortExtension(c.name), c.result) << U8(c.name);

    WCHAR buffer[MAX_PATH];
    // The dot in the folder x.y must not be taken for the start of the extension, with or without
    // a dot in the file name.
    ASSERT_TRUE(StoReplaceExtension(buffer, u"C:\\x.y\\set.ini", u"vsr"));
    EXPECT_EQ(std::u16string(buffer), u"C:\\x.y\\set.vsr");
    ASSERT_TRUE(StoReplaceExtension(buffer, u"C:\\x.y\\set", u"vsr"));
    EXPECT_EQ(std::u16string(buffer), u"C:\\x.y\\set.vsr") << "a name without a dot gets one";
    ASSERT_TRUE(StoSetVsqExtension(buffer, u"a.vsr"));
    EXPECT_EQ(std::u16string(buffer), u"a.vsq");
    EXPECT_FALSE(StoReplaceExtension(buffer, u"", u"vsr"));
    EXPECT_FALSE(StoReplaceExtension(buffer, std::u16string(300, u'a').c_str(), u"vsr"));

    EXPECT_TRUE(StoIsAbsolutePath(u"C:\\x"));
    EXPECT_TRUE(StoIsAbsolutePath(u"\\\\server\\x"));
    // C:x depends on the current folder of drive C and \x on the current drive, so neither is
    // absolute.
    EXPECT_FALSE(StoIsAbsolutePath(u"C:x"));
    EXPECT_FALSE(StoIsAbsolutePath(u"\\x"));
}

TEST_F(PathsTest, SkipLineCountsTheLineFeedOrTheTerminator) {
    const char text[] = "ab\ncd";
    DWORD count = 0;
    // The first call passes a, b and the line feed. The second passes c, d and the terminator and
    // ends outside the array, so the result must not be read again. The count is set anew by each
    // call, not added up.
    const char* next = StoSkipLine(text, &count);
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(count, 3u);
    next = StoSkipLine(next, &count);
    EXPECT_EQ(next, text + 6) << "one past the terminator";
    EXPECT_EQ(count, 3u);
}

TEST_F(PathsTest, OutsideNamesAreCheckedBeforeTheyBecomeFileNamesOrKeys) {
    for (const char16_t* bad : {u"..", u".", u"a\\b", u"a/b", u"c:x", u"a\nb", u""})
        EXPECT_FALSE(StoIsPlainFileName(bad)) << U8(bad);
    EXPECT_TRUE(StoIsPlainFileName(u"QXSTATE.ini"));
    // An equals sign would end a key name, a bracket could open or close a section, and a line
    // break would start a new entry.
    for (const char16_t* bad : {u"a=b", u"[a", u"a]", u"a\rb", u"a\nb"}) EXPECT_FALSE(StoIsSafeIniName(bad)) << U8(bad);
    EXPECT_TRUE(StoIsSafeIniName(u"zdmAction"));
}

}  // namespace
