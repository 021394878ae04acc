// Code pages 1252, 932 and UTF-8 with Windows' size and default-character rules, lead
// bytes, and the wide-string helpers.
#include "machine_root.h"

#include <string>

namespace {

// Checks conversion between byte strings and UTF-16 under code pages 1252, 932 and UTF-8, together
// with the sizes, replacement characters and last-error values that go with it. Most cases go
// through ToWide or ToBytes, which ask for the size first, allocate exactly that much and then
// convert. Cases about failures and short buffers call the API directly, because the helpers hide
// the return value. One test switches the ANSI code page for the whole process and has to put it
// back. The wide-string helpers at the end run without the fixture.
class CodePageTest : public MachineRootTest {
protected:
    static std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
        // The length is passed explicitly, so no terminator is counted. A failed or empty
        // conversion yields 0 and therefore an empty string, with the second call skipped.
        const int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::u16string out(static_cast<size_t>(n), u'\0');
        if (n > 0) MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
        return out;
    }
    static std::string ToBytes(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr,
                               const char* defaultChar = nullptr) {
        // Both passes receive the same default character and flag pointer, since the replacement
        // affects the size as well as the content.
        const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar,
                                          usedDefault);
        std::string out(static_cast<size_t>(n), '\0');
        if (n > 0)
            WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, defaultChar,
                                usedDefault);
        return out;
    }
};

TEST_F(CodePageTest, Cp1252SpecialRangeAndLatin1) {
    EXPECT_EQ(ToWide(1252, "\x80\x8A\x9F\xA9\xE9"), u"\u20AC\u0160\u0178\u00A9\u00E9");
    // These five bytes have no printable character in 1252. They become the control codes of the
    // same value, so they survive a round trip, as 0x81 does in the next check.
    EXPECT_EQ(ToWide(1252, "\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(ToBytes(1252, u"\u20AC\u2122\u00FF\u0081"), "\x80\x99\xFF\x81");
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(1252, u"a\u4E00b\u0100", &used), "a?b?");
    EXPECT_TRUE(used);
    EXPECT_EQ(ToBytes(1252, u"x\U0001F600", &used, "*"), "x*") << "a surrogate pair is one character";
    // The flag is still TRUE from the call before, so this shows that a conversion without
    // replacements clears it.
    ToBytes(1252, u"plain", &used);
    EXPECT_FALSE(used);
}

TEST_F(CodePageTest, Cp932DoubleBytes) {
    EXPECT_EQ(ToWide(932, "\x93\xFA\x96\x7B"), u"\u65E5\u672C");
    // 0xB1 is a character of its own, while 0x81 takes the following 0x5F with it: five bytes give
    // four characters. Alone, 0x5F would be an underscore.
    EXPECT_EQ(ToWide(932, "A\xB1\x5C\x81\x5F"), u"A\uFF71\\\uFF3C");
    EXPECT_EQ(ToWide(932, "\x80\xA0"), u"\u0080\uF8F0");
    // The literal is split because an A straight after \x7B would be read as another hex digit.
    EXPECT_EQ(ToBytes(932, u"\u65E5\u672CA\uFF71"), "\x93\xFA\x96\x7B" "A\xB1");
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(932, u"\u00E9\u00A5", &used), "??") << "no best-fit mapping";
    EXPECT_TRUE(used);
}

TEST_F(CodePageTest, Cp932MalformedInput) {
    EXPECT_EQ(ToWide(932, "a\x81"), u"a\u30FB") << "a lead byte at the end";
    // Only the lead byte is replaced. The space after it is no valid trail byte and is converted
    // on its own instead of being swallowed.
    EXPECT_EQ(ToWide(932, "\x81\x20z"), u"\u30FB z") << "a lead byte without a trail byte";
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x81", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(CodePageTest, Utf8) {
    // One character each of one, two, three and four bytes; the last becomes a surrogate pair.
    EXPECT_EQ(ToWide(CP_UTF8, "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"h\u00E9\u20AC\U0001F600");
    EXPECT_EQ(ToWide(CP_UTF8, "a\xFF" "b"), u"a\uFFFD" "b");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(ToBytes(CP_UTF8, u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(lone, 3)), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, nullptr, 0, nullptr, nullptr), 0);
    BOOL used = FALSE;
    // UTF-8 accepts no used-default pointer, which is why ToBytes is called without one for this
    // code page.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, SizesTerminatorsAndShortBuffers) {
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the terminator";
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 0), 3);
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A length of zero is an error, not an empty text.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    char bytes[8] = {};
    // Two bytes for each of the two characters and one for the terminator.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 5);
    // Three bytes hold the first character but only half of the second. The call fails, yet the
    // first pair stays in the buffer and the third byte keeps its initial zero.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(bytes, 2), "\x93\xFA") << "whole characters only";
    EXPECT_EQ(bytes[2], '\0');
    // A text that fills the field exactly is written without a terminator.
    char field[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abcd", 4, field, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(field, 4), "abcd");
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, AnsiCodePageIsAFact) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    // Under 1252 these are two characters; after the switch to 932 the same two bytes are a single
    // one.
    EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA"), u"\u201C\u00FA");
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA"), u"\u65E5");
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    // A refused code page leaves the earlier setting of 932 in force.
    EXPECT_FALSE(PlatSetAnsiCodePage(1251));
    EXPECT_EQ(GetACP(), 932u);
    PlatResetState();
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CodePageTest, LeadBytesOf932) {
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByteEx(932, static_cast<BYTE>(b)) != FALSE, lead) << b;
        EXPECT_FALSE(IsDBCSLeadByteEx(1252, static_cast<BYTE>(b)));
    }
}

TEST(WideStringTest, Helpers) {
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    WCHAR buffer[8];
    // The count includes the terminator, so 4 leaves room for three characters.
    lstrcpynW(buffer, u"abcdef", 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    lstrcpyW(buffer, u"ab");
    lstrcatW(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(lstrcmpiW(u"Hello", u"hELLO"), 0);
    // Case has to be ignored here for the order to come from c and D; by plain code values, a
    // would sort after A.
    EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
    EXPECT_GT(lstrcmpW(u"b", u"a"), 0);
    EXPECT_NE(lstrcmpW(u"A", u"a"), 0);
    WCHAR text[] = u"stra\u00DFe \u00E9t\u00E9";
    CharUpperW(text);
    // The sharp s stays as it is: the change is made in place and cannot grow the text to a double
    // S.
    EXPECT_EQ(std::u16string(text), u"STRA\u00DFE \u00C9T\u00C9");
    // Only the first four units are lowered; the rest keeps the capitals from the call before.
    CharLowerBuffW(text, 4);
    EXPECT_EQ(std::u16string(text), u"stra\u00DFE \u00C9T\u00C9");
    // A pointer with an empty upper part carries one character.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(u'q')))),
              static_cast<ULONG_PTR>(u'Q'));
}

}  // namespace
