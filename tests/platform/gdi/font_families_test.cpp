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
