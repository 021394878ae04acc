// Families a test adds to the font enumeration: reported after the installed ones with their
// own name and font type, found by name, and gone again when the list is emptied.
#include <platform/gdi.h>
#include <platform/control.h>
#include <platform/gdi_control.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// What the enumeration says of a family's pitch, kind and character set is read from the face
// it is drawn with: fixed pitch, the PANOSE and family class of its OS/2 table, and the symbol
// set for a face that draws pictures. The Windows faces are drawn with the families
// scripts/setup installs; the other families are installed ones.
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
        {u"Arial", FF_SWISS, false, ANSI_CHARSET},
        {u"Courier New", FF_MODERN, true, ANSI_CHARSET},
        {u"Times New Roman", FF_ROMAN, false, ANSI_CHARSET},
        {u"MS PGothic", FF_SWISS, false, ANSI_CHARSET},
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

// The screen lists the TrueType faces of a Windows fonts folder that the installed families
// stand in for, by their own names, as a Windows machine does: each record is the face's own
// (name, Windows style names, the metrics and character sets of the font it is drawn with),
// and the installed families that draw them are not listed themselves.
namespace {

struct Record {
    ENUMLOGFONTEXW elf{};
    NEWTEXTMETRICEXW ntm{};
    DWORD type = 0;
};

std::vector<Record> Records(std::u16string_view face, BYTE charset) {
    HDC screen = GetDC(GetDesktopWindow());
    LOGFONTW asked{};
    asked.lfCharSet = charset;
    std::copy(face.begin(), face.end(), asked.lfFaceName);
    std::vector<Record> records;
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) -> int {
        Record r;
        std::memcpy(&r.elf, lf, sizeof r.elf);
        std::memcpy(&r.ntm, tm, sizeof r.ntm);
        r.type = type;
        reinterpret_cast<std::vector<Record>*>(p)->push_back(r);
        return 1;
    };
    EnumFontFamiliesExW(screen, &asked, collect, reinterpret_cast<LPARAM>(&records), 0);
    ReleaseDC(GetDesktopWindow(), screen);
    return records;
}

// The face name GetTextFaceW gives a font made from the logical font, and its metrics.
std::u16string TextFace(const LOGFONTW& lf, TEXTMETRICW* tm = nullptr) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ kept = SelectObject(dc, font);
    WCHAR name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    if (tm != nullptr) GetTextMetricsW(dc, tm);
    SelectObject(dc, kept);
    DeleteObject(font);
    DeleteDC(dc);
    return name;
}

LOGFONTW Named(std::u16string_view face) {
    LOGFONTW lf{};
    lf.lfHeight = -20;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

TEST(GdiListedFaces, WindowsFacesAreListedByTheirOwnNamesAsTheFontsTheyAreDrawnWith) {
    struct Case {
        std::u16string_view face;
        std::vector<std::u16string> styles;  // those the font it is drawn with has
    };
    const std::vector<std::u16string> four{u"Regular", u"Bold", u"Italic", u"Bold Italic"};
    const Case cases[] = {{u"Arial", four}, {u"Times New Roman", four}, {u"Courier New", four}, {u"MS PGothic", {u"Regular"}}};
    for (const Case& c : cases) {
        const std::u16string_view face = c.face;
        const std::string name(face.begin(), face.end());
        const std::vector<Record> records = Records(face, DEFAULT_CHARSET);
        ASSERT_FALSE(records.empty()) << name;
        std::vector<std::u16string> styles;
        for (const Record& r : records) {
            const LOGFONTW& lf = r.elf.elfLogFont;
            const NEWTEXTMETRICW& ntm = r.ntm.ntmTm;
            EXPECT_EQ(r.type, DWORD(TRUETYPE_FONTTYPE)) << name;
            EXPECT_EQ(std::u16string_view(lf.lfFaceName), face) << name;
            const std::u16string style(r.elf.elfStyle);
            if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
            EXPECT_EQ(std::u16string(r.elf.elfFullName), style == u"Regular" ? std::u16string(face)
                                                                               : std::u16string(face) + u" " + style)
                << name;
            EXPECT_EQ(ntm.tmCharSet, lf.lfCharSet) << name;
            // What the enumeration tells of a TrueType font's precision and quality.
            EXPECT_EQ(lf.lfOutPrecision, 3) << name;   // OUT_STROKE_PRECIS
            EXPECT_EQ(lf.lfClipPrecision, 2) << name;  // CLIP_STROKE_PRECIS
            EXPECT_EQ(lf.lfQuality, DRAFT_QUALITY) << name;
            // The flags say the style; the sizes are the font's design units, not pixels.
            const bool bold = lf.lfWeight >= FW_BOLD;
            EXPECT_EQ(ntm.ntmFlags & (NTM_ITALIC | NTM_BOLD | NTM_REGULAR),
                      DWORD((lf.lfItalic ? NTM_ITALIC : 0) | (bold ? NTM_BOLD : 0) |
                            (!lf.lfItalic && !bold ? NTM_REGULAR : 0)))
                << name;
            EXPECT_GE(ntm.ntmSizeEM, 256u) << name;
            EXPECT_GT(ntm.ntmCellHeight, ntm.ntmSizeEM) << name;
            EXPECT_NEAR(double(ntm.ntmAvgWidth) / ntm.ntmCellHeight, double(ntm.tmAveCharWidth) / ntm.tmHeight, 0.08)
                << name;
            // A font made from the record is the one the record describes.
            LOGFONTW made = lf;
            TEXTMETRICW tm{};
            EXPECT_EQ(TextFace(made, &tm), face) << name;
            EXPECT_EQ(tm.tmHeight, ntm.tmHeight) << name;
            EXPECT_EQ(tm.tmAveCharWidth, ntm.tmAveCharWidth) << name;
            EXPECT_EQ(tm.tmPitchAndFamily, ntm.tmPitchAndFamily) << name;
        }
        std::sort(styles.begin(), styles.end());
        std::vector<std::u16string> expected = c.styles;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(styles, expected) << name;
    }
    // Each set the font it is drawn with covers; Japanese only where that font has it.
    EXPECT_FALSE(Records(u"MS Gothic", SHIFTJIS_CHARSET).empty());
    EXPECT_TRUE(Records(u"Arial", SHIFTJIS_CHARSET).empty());
    EXPECT_FALSE(Records(u"Arial", RUSSIAN_CHARSET).empty());

    // Names Windows maps to a face, or gives to raster fonts, are not listed as TrueType.
    for (const std::u16string_view other : {u"MS Shell Dlg", u"Helvetica", u"MS Sans Serif", u"System"})
        EXPECT_TRUE(Records(other, DEFAULT_CHARSET).empty()) << std::string(other.begin(), other.end());
}

TEST(GdiListedFaces, TheInstalledFamiliesTheFacesAreDrawnWithAreToldByTheFacesNames) {
    const Seen all = Families(nullptr);
    auto listed = [&](std::u16string_view face) {
        return std::any_of(all.begin(), all.end(), [&](const auto& f) { return f.first == face; });
    };
    struct Case {
        const char16_t* installed;
        const char16_t* face;  // what the screen lists and a font of the installed family is told by
    };
    const Case cases[] = {{u"DejaVu Sans", u"Arial"},
                          {u"DejaVu Serif", u"Times New Roman"},
                          {u"DejaVu Sans Mono", u"Courier New"},
                          {u"IPAPGothic", u"MS PGothic"},
                          {u"Liberation Serif", u"Liberation Serif"}};
    for (const Case& c : cases) {
        const std::u16string installed(c.installed);
        const std::string name(installed.begin(), installed.end());
        EXPECT_TRUE(listed(c.face)) << name;
        EXPECT_EQ(listed(installed), installed == c.face) << name;
        EXPECT_EQ(TextFace(Named(installed)), c.face) << name;
    }
    // A name Windows maps to a listed face is told as that face; a listed face as itself.
    EXPECT_EQ(TextFace(Named(u"MS Shell Dlg")), u"Arial");
    EXPECT_EQ(TextFace(Named(u"Tahoma")), u"Tahoma");
    EXPECT_EQ(TextFace(Named(u"courier new")), u"Courier New");
    // The screen lists each family once, in the order of its name.
    for (size_t i = 1; i < all.size(); ++i) {
        std::u16string a = all[i - 1].first, b = all[i].first;
        for (auto* s : {&a, &b})
            for (char16_t& ch : *s) ch = ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch;
        EXPECT_LT(a, b) << i;
    }
}

// A Japanese system lists the Japanese faces that have a Japanese name by it; either name
// makes the same font.
TEST(GdiListedFaces, AJapaneseSystemListsTheJapaneseFacesByTheirJapaneseNames) {
    const std::u16string pGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    const Seen japanese = Families(nullptr);
    TEXTMETRICW byJapanese{}, byEnglish{};
    const std::u16string toldJapanese = TextFace(Named(pGothic), &byJapanese);
    const std::u16string toldEnglish = TextFace(Named(u"MS PGothic"), &byEnglish);
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
    auto has = [](const Seen& seen, std::u16string_view face) {
        return std::any_of(seen.begin(), seen.end(), [&](const auto& f) { return f.first == face; });
    };
    EXPECT_TRUE(has(japanese, pGothic));
    EXPECT_FALSE(has(japanese, u"MS PGothic"));
    EXPECT_TRUE(has(japanese, u"MS UI Gothic")) << "a face without a Japanese name keeps its own";
    EXPECT_EQ(toldJapanese, pGothic);
    EXPECT_EQ(toldEnglish, pGothic);
    EXPECT_EQ(byJapanese.tmHeight, byEnglish.tmHeight);
    EXPECT_EQ(byJapanese.tmCharSet, byEnglish.tmCharSet);

    const Seen english = Families(nullptr);
    EXPECT_TRUE(has(english, u"MS PGothic"));
    EXPECT_FALSE(has(english, pGothic));
}

}  // namespace
