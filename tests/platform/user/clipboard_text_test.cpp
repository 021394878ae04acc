// The clipboard's text formats: text set in one of CF_TEXT and CF_UNICODETEXT is read in the
// other, converted through the ANSI code page, as programs that read 8-bit text expect.
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <cstring>
#include <string>

namespace {

// Text is copied into a movable global block, put on the clipboard in one format and read back in
// the other. Once SetClipboardData succeeds the block belongs to the system, so the tests do not
// free it. Reading needs the clipboard open, and handles that come back are locked just long
// enough to compare the text.
HGLOBAL Block(const void* data, SIZE_T bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(mem), data, bytes);
    GlobalUnlock(mem);
    return mem;
}

class ClipboardTextTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps clipboard contents and an open clipboard left by a failed
    // assertion from reaching another test.
    void SetUp() override { PlatResetWindowSystem(); }
    void TearDown() override { PlatResetWindowSystem(); }
    static void Put(UINT format, HGLOBAL mem) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Emptying first leaves the new block as the sole source, so the other text format can
        // come only from converting it.
        EmptyClipboard();
        ASSERT_NE(SetClipboardData(format, mem), nullptr);
        CloseClipboard();
    }
};

TEST_F(ClipboardTextTest, EachTextFormatIsReadInTheOther) {
    const char16_t wide[] = u"ab\u00e912";  // e-acute is one byte in code page 1252
    // sizeof takes in the terminating null, which the reader needs to find the end of the text.
    Put(CF_UNICODETEXT, Block(wide, sizeof wide));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    // The literal is split because a hex escape takes in all hex digits that follow, and "\xe912"
    // would be read as one character.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(text))), "ab\xe9" "12");
    GlobalUnlock(text);
    EXPECT_EQ(GetClipboardData(CF_TEXT), text) << "the converted text is kept with the clipboard";
    CloseClipboard();

    const char narrow[] = "x\xe9y";
    // The second half starts with this Put, which drops both the earlier Unicode text and the
    // CF_TEXT block made from it.
    Put(CF_TEXT, Block(narrow, sizeof narrow));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(unicode))), u"x\u00e9y");
    GlobalUnlock(unicode);
    CloseClipboard();
}

TEST_F(ClipboardTextTest, NothingIsMadeFromAnEmptyClipboardOrForOtherFormats) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    const char narrow[] = "x";
    Put(CF_TEXT, Block(narrow, sizeof narrow));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Format 2 is neither of the two text formats, so the text on the clipboard yields nothing for
    // it.
    EXPECT_EQ(GetClipboardData(2), nullptr);
    CloseClipboard();
}

}  // namespace
