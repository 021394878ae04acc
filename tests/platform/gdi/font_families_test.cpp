// Families a test adds to the font enumeration: reported after the installed ones with their
// own name and font type, found by name, and gone again when the list is emptied.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Seen = std::vector<std::pair<std::u16string, DWORD>>;

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) {
    EXPECT_GT(tm->tmHeight, 0);
    reinterpret_cast<Seen*>(p)->emplace_back(lf->lfFaceName, type);
    return 1;
}

Seen Families(LPCWSTR name) {
    HDC screen = GetDC(GetDesktopWindow());
    Seen seen;
    EnumFontFamiliesW(screen, name, Collect, reinterpret_cast<LPARAM>(&seen));
    ReleaseDC(GetDesktopWindow(), screen);
    return seen;
}

class GdiExtraFamilies : public ::testing::Test {
protected:
    void TearDown() override { PlatSetExtraFontFamilies({}); }
};

TEST_F(GdiExtraFamilies, AddedFamiliesFollowTheInstalledOnesWithTheirTypes) {
    const size_t installed = Families(nullptr).size();
    ASSERT_GT(installed, 0u);
    PlatSetExtraFontFamilies({{u"@IPAGothic", TRUETYPE_FONTTYPE}, {u"Terminal", RASTER_FONTTYPE}});
    const Seen all = Families(nullptr);
    ASSERT_EQ(all.size(), installed + 2);
    EXPECT_EQ(all[installed], (std::pair<std::u16string, DWORD>{u"@IPAGothic", TRUETYPE_FONTTYPE}));
    EXPECT_EQ(all[installed + 1], (std::pair<std::u16string, DWORD>{u"Terminal", RASTER_FONTTYPE}));

    // By name (any case) only that family; the installed families are not reported for it.
    EXPECT_EQ(Families(u"terminal"), (Seen{{u"Terminal", RASTER_FONTTYPE}}));

    PlatSetExtraFontFamilies({});
    EXPECT_EQ(Families(nullptr).size(), installed);
    EXPECT_TRUE(Families(u"Terminal").empty());
}

TEST_F(GdiExtraFamilies, AProcedureAnsweringZeroStopsBeforeTheAddedFamilies) {
    PlatSetExtraFontFamilies({{u"Terminal", RASTER_FONTTYPE}});
    int calls = 0;
    auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        ++*reinterpret_cast<int*>(p);
        return 0;
    };
    HDC screen = GetDC(GetDesktopWindow());
    EXPECT_EQ(EnumFontFamiliesW(screen, nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
    ReleaseDC(GetDesktopWindow(), screen);
    EXPECT_EQ(calls, 1);
}

}  // namespace

// What the enumeration says of an installed family's pitch, kind and character set is read
// from its face: fixed pitch, the PANOSE and family class of its OS/2 table, and the symbol
// set for a face that draws pictures. The families are those scripts/setup installs.
TEST(GdiFamilyKinds, PitchKindAndCharacterSetComeFromTheFace) {
    struct Found {
        bool seen = false;
        BYTE pitchAndFamily = 0;
        BYTE charset = 0;
        BYTE tmPitchAndFamily = 0;
    };
    struct Case {
        const char16_t* family;
        BYTE kind;
        bool fixed;
        BYTE charset;
    };
    const Case cases[] = {
        {u"DejaVu Sans", FF_SWISS, false, ANSI_CHARSET},
        {u"DejaVu Sans Mono", FF_MODERN, true, ANSI_CHARSET},
        {u"DejaVu Serif", FF_ROMAN, false, ANSI_CHARSET},
        {u"Liberation Sans", FF_SWISS, false, ANSI_CHARSET},
        {u"Liberation Serif", FF_ROMAN, false, ANSI_CHARSET},
        {u"Liberation Mono", FF_MODERN, true, ANSI_CHARSET},
        {u"OpenSymbol", FF_DECORATIVE, false, SYMBOL_CHARSET},
    };
    HDC screen = GetDC(GetDesktopWindow());
    for (const Case& c : cases) {
        Found found;
        auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM p) -> int {
            auto* f = reinterpret_cast<Found*>(p);
            if (!f->seen) *f = Found{true, lf->lfPitchAndFamily, lf->lfCharSet, tm->tmPitchAndFamily};
            return 1;
        };
        EnumFontFamiliesW(screen, c.family, collect, reinterpret_cast<LPARAM>(&found));
        const std::string name(c.family, c.family + std::char_traits<char16_t>::length(c.family));
        ASSERT_TRUE(found.seen) << name << " is not installed (scripts/setup installs it)";
        EXPECT_EQ(found.pitchAndFamily & 0xF0, c.kind) << name;
        EXPECT_EQ(found.pitchAndFamily & 3, c.fixed ? FIXED_PITCH : VARIABLE_PITCH) << name;
        EXPECT_EQ(found.tmPitchAndFamily & 0xF0, c.kind) << name;
        EXPECT_EQ(found.charset, c.charset) << name;
    }
    ReleaseDC(GetDesktopWindow(), screen);
}
