// The INI wrappers: normalised section names, flushed writes and refused keys.
#include <gtest/gtest.h>

#include <platform/windows.h>

#include "store/ini_access.h"
#include "machine_root.h"

namespace {

// Checks the INI wrappers by two routes: the result a call returns, and the text it leaves in one
// file below the test's machine root. The folder is created before each test, because the file
// itself comes into being with the first successful write.
class IniAccessTest : public MachineRootTest {
protected:
    const char16_t* file = u"C:\\_qsvl\\QSVL.ini";
    void SetUp() override { CreateDirectoryW(u"C:\\_qsvl", nullptr); }
};

TEST_F(IniAccessTest, BracketsInSectionNamesBecomeCommas) {
    ASSERT_TRUE(StoWriteIniString(u"Printer [A]", u"Key", u"1", file));
    auto text = ReadRootFile(file);
    ASSERT_TRUE(text.has_value()) << "the write is on disk at once";
    // Each bracket turns into one comma, so "Printer [A]" gives the header "[Printer ,A,]". The
    // reads below pass the bracketed name again and must reach that same section.
    EXPECT_NE(text->find("[Printer ,A,]"), std::string::npos) << *text;
    WCHAR buffer[16] = {};
    EXPECT_EQ(StoReadIniString(u"Printer [A]", u"Key", u"", buffer, 16, file), 1u);
    EXPECT_EQ(std::u16string(buffer), u"1");
    EXPECT_EQ(StoReadIniInt(u"Printer [A]", u"Key", 5, file), 1u);
    EXPECT_EQ(StoReadIniInt(u"Printer [A]", u"Other", 5, file), 5u);

    // 260 characters and the terminator fill these 261 elements exactly.
    WCHAR normal[261];
    StoNormalizeIniSection(normal, std::u16string(400, u'[').c_str());
    EXPECT_EQ(std::u16string(normal), std::u16string(260, u',')) << "cut to 260 characters";
}

TEST_F(IniAccessTest, KeysThatWouldChangeTheFilesStructureAreRefused) {
    ASSERT_TRUE(StoWriteIniString(u"S", u"Key", u"1", file));
    // Comparing the whole file afterwards also exposes a refused call that wrote part of its text.
    const auto before = ReadRootFile(file);
    for (const char16_t* key : {u"a=b", u"[T]", u"x\r\ny=1"}) EXPECT_FALSE(StoWriteIniString(u"S", key, u"1", file));
    EXPECT_FALSE(StoWriteIniString(u"S", u"Key", u"1\n[T]", file)) << "a value with a line break";
    EXPECT_EQ(ReadRootFile(file), before);
    // Deleting a key and a section stays possible.
    EXPECT_TRUE(StoWriteIniString(u"S", u"Key", nullptr, file));
    EXPECT_TRUE(StoWriteIniString(u"S", nullptr, nullptr, file));
}

}  // namespace
