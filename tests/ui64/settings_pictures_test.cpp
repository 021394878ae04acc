// Pictures of the settings: the module of an id, loading, colour adjustment, drawing into a
// control or a caller's rectangle, opaque and natural-size pictures, off-screen composition
// and bitmap files.
#include "bmp_file.h"
#include "kinds_fixture.h"

#include <platform/gdi_control.h>
#include <platform/user_control.h>
#include <platform/uxtheme.h>

#include <fstream>

#include "modules/settings_pictures.h"
#include "root_files.h"
#include "sheet_pages.h"
#include "test_paths.h"

namespace kinds_test {
namespace {

TEST(KindsPictureModules, EachIdComesFromTheModuleOfItsRange) {
    struct Case {
        DWORD id;
        LONG module;
    } cases[] = {
        {6229, 1}, {6228, 0}, {5000, -1}, {6000, -1}, {10001, -1}, {8213, 1}, {10000, 1}, {6001, 0},
        {6238, 1}, {6239, 0}, {6400, 0},  {6401, 1},  {7954, 1},   {7955, 0}, {7972, 0},  {7973, 1},
        {7982, 1}, {7983, 0}, {7999, 0},  {8000, 1},  {8100, 1},   {8101, 0}, {8169, 0},  {8170, 1},
        {8183, 1}, {8184, 0}, {8212, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UiGetPictureModuleKind(c.id), c.module) << c.id;
}

class KindsSettingsPictureTest : public KindsTest {
protected:
    static constexpr COLORREF kPaper = RGB(1, 2, 3);
    static constexpr DWORD kPicture = 9908;  // 64 x 64 at 24 bits, bitmap module of the tests
    void SetUp() override {
        // The bitmap module of the test model's resource library name.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUCTXX.DLL", "bitmap module\n"));
        ASSERT_TRUE(PlatRegisterModule(u"QXUCTXX.DLL", BuiltLibrary("qxpicttest")));
        KindsTest::SetUp();
        std::fill(std::begin(ctx->work->frame.colorParams), std::end(ctx->work->frame.colorParams), 50);
        canvas = std::make_unique<Canvas>(200, 160);
        dc = canvas->dc();
        const RECT all{0, 0, 200, 160};
        UiFillSolidRect(dc, &all, kPaper);
        picture = UiLoadPictureBitmap(ctx, kPicture);
        ASSERT_NE(picture, nullptr);
        pictureDC = CreateCompatibleDC(nullptr);
        keptPicture = SelectObject(pictureDC, picture);
    }
    void TearDown() override {
        SelectObject(pictureDC, keptPicture);
        DeleteDC(pictureDC);
        DeleteObject(picture);
        canvas.reset();
        ctx->work->frame.paintDC = nullptr;
        KindsTest::TearDown();
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    COLORREF PictureAt(int x, int y) const { return GetPixel(pictureDC, x, y); }
    // The picture's pixels appear with their top-left corner at (left, top).
    void ExpectPictureAt(LONG left, LONG top) const {
        for (const POINT p : {POINT{0, 0}, POINT{63, 0}, POINT{0, 63}, POINT{63, 63}, POINT{20, 40}, POINT{40, 20}})
            EXPECT_EQ(At(left + p.x, top + p.y), PictureAt(p.x, p.y)) << p.x << "," << p.y;
    }
    std::unique_ptr<Canvas> canvas;
    HDC dc = nullptr;
    HBITMAP picture = nullptr;
    HDC pictureDC = nullptr;
    HGDIOBJ keptPicture = nullptr;
};

TEST_F(KindsSettingsPictureTest, ResourcesLoadFromTheirModuleOnly) {
    BITMAP info{};
    ASSERT_NE(GetObjectW(picture, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 64);
    DWORD size = 0;
    const BYTE* dib = UiLoadPictureResource(ctx, kPicture, &size);
    ASSERT_NE(dib, nullptr);
    EXPECT_GE(size, 40u + 64u * 64u * 3u);
    EXPECT_EQ(dib[0], 40);
    EXPECT_EQ(UiLoadPictureBitmap(ctx, 5000), nullptr) << "no module holds ids below the ranges";
    EXPECT_EQ(UiLoadPictureResource(ctx, 5000, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(KindsSettingsPictureTest, IntoACallersRectangleThePictureIsCentred) {
    ctx->work->frame.paintDC = dc;
    ctx->work->frame.pictureBackground = RGB(200, 100, 50);
    const RECT target{20, 10, 180, 150};  // 160 x 140: the picture at (68, 48)
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, 0, 1);
    ExpectPictureAt(68, 48);
    EXPECT_EQ(At(25, 15), RGB(0, 0, 0)) << "a picture of more than 8 bits has no mask";
    EXPECT_EQ(At(10, 5), kPaper) << "outside the rectangle";
    EXPECT_EQ(ctx->work->frame.pictureBackground, RGB(200, 100, 50));

    // Opaque: only the picture's own pixels change.
    const RECT all{0, 0, 200, 160};
    UiFillSolidRect(dc, &all, kPaper);
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureOpaque, 1);
    ExpectPictureAt(68, 48);
    EXPECT_EQ(At(25, 15), kPaper);
    EXPECT_EQ(At(67, 60), kPaper);
    EXPECT_EQ(At(132, 60), kPaper);
}

TEST_F(KindsSettingsPictureTest, ACompositionReachesTheTargetOnlyAtItsFlush) {
    ctx->work->frame.paintDC = dc;
    const RECT target{20, 10, 180, 150};
    UiBeginPictureBatch(ctx);
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureOpaque, 1);
    EXPECT_EQ(At(100, 80), kPaper) << "nothing drawn yet";
    UiFlushPictureBatch(ctx, nullptr, &target);
    ExpectPictureAt(68, 48);
    EXPECT_EQ(At(25, 15), kPaper) << "the composition began as a copy of the target";
    EXPECT_EQ(ctx->work->frame.batchActive, 0);
    EXPECT_EQ(ctx->work->frame.batchDC, nullptr);
    // A flush without an open composition or without a place does nothing.
    UiFlushPictureBatch(ctx, nullptr, &target);
    UiBeginPictureBatch(ctx);
    UiFlushPictureBatch(ctx, nullptr, nullptr);
    EXPECT_EQ(ctx->work->frame.batchActive, 1);
    UiFlushPictureBatch(ctx, nullptr, &target);
}

TEST_F(KindsSettingsPictureTest, ANaturalSizePictureIsStretchedOverTheTargetByTheFlush) {
    ctx->work->frame.paintDC = dc;
    const RECT target{0, 0, 128, 128};
    UiBeginPictureBatch(ctx);
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureNaturalSize, 1);
    EXPECT_EQ(ctx->work->frame.batchStretch, 1);
    EXPECT_EQ(ctx->work->frame.batchWidth, 64);
    EXPECT_EQ(ctx->work->frame.batchHeight, 64);
    UiFlushPictureBatch(ctx, nullptr, &target);
    for (const POINT p : {POINT{0, 0}, POINT{10, 50}, POINT{63, 63}, POINT{40, 20}})
        EXPECT_EQ(At(2 * p.x, 2 * p.y), PictureAt(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(ctx->work->frame.batchStretch, 0);
}

TEST_F(KindsSettingsPictureTest, ANaturalSizePictureOfMoreThanEightBitsIsDrawnAsItIs) {
    // Only colour tables are recoloured: a 24-bit picture has none and keeps its colours.
    ctx->work->frame.paintDC = dc;
    const RECT target{0, 0, 64, 64};
    ctx->work->frame.colorParams[3] = 80;  // red + 30
    for (DWORD colour : {1u, 0u}) {
        CfgSetItemValue(ctx, Item::zdmMachineTypeColor, colour);
        UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureNaturalSize, 1);
        for (const POINT p : {POINT{0, 0}, POINT{20, 40}, POINT{40, 20}})
            EXPECT_EQ(At(p.x, p.y), PictureAt(p.x, p.y)) << p.x << "," << p.y << " colour " << colour;
    }
}

TEST_F(KindsSettingsPictureTest, ColourAdjustment) {
    LONG* p = ctx->work->frame.colorParams;
    struct Case {
        std::array<LONG, 6> params;
        COLORREF in;
        BOOL grey;
        COLORREF out;
    } cases[] = {
        {{50, 50, 50, 50, 50, 50}, RGB(100, 150, 200), TRUE, RGB(100, 150, 200)},  // neutral: unchanged
        {{50, 50, 50, 60, 40, 50}, RGB(100, 150, 200), FALSE, RGB(110, 140, 200)},
        {{50, 50, 50, 51, 50, 50}, RGB(100, 150, 200), TRUE, RGB(140, 140, 140)},  // luminance
        {{50, 100, 50, 50, 50, 50}, RGB(100, 150, 200), FALSE, RGB(89, 158, 228)},  // contrast
        {{60, 50, 50, 50, 50, 50}, RGB(100, 150, 200), FALSE, RGB(113, 162, 213)},  // brightness
        {{50, 50, 50, 100, 50, 0}, RGB(250, 0, 10), FALSE, RGB(255, 0, 0)},         // clamped
    };
    for (const Case& c : cases) {
        std::copy(c.params.begin(), c.params.end(), p);
        EXPECT_EQ(UiAdjustPictureColour(ctx, c.in, c.grey), c.out) << c.params[0] << " " << c.params[1];
    }
}

TEST_F(KindsSettingsPictureTest, TheSlotsBitmapIsDrawnOnceAtTheMiddle) {
    HBITMAP copy = UiLoadPictureBitmap(ctx, kPicture);
    ctx->work->frame.pictureSlot = copy;
    const RECT target{0, 0, 200, 160};
    UiComposePicture(ctx, &page, nullptr, dc, &target, 0, 0, 0, kPictureOpaque, 1);
    ExpectPictureAt(68, 48);
    EXPECT_EQ(ctx->work->frame.pictureSlot, nullptr) << "taken out of the slot";
}

// A bitmap file whose bottom row is red, green and top row green, red; the info header's
// size is given.
std::string BmpFile(DWORD headerSize) { return TwoByTwoBmpFile(headerSize, 0x00000100, 0x00000001); }

TEST_F(KindsSettingsPictureTest, BitmapFilesWithTheirSizeAndOnlyWithAFortyByteHeader) {
    const std::u16string good = u"C:\\Pictures\\good.bmp";
    const std::u16string bad = u"C:\\Pictures\\bad.bmp";
    ASSERT_TRUE(WriteRootFile(good, BmpFile(40)));
    ASSERT_TRUE(WriteRootFile(bad, BmpFile(108)));
    LONG width = 0, height = 0;
    HBITMAP loaded = UiLoadBmpFile(good.c_str(), &width, &height);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    HDC file = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(file, loaded);
    EXPECT_EQ(GetPixel(file, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(file, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(file, 0, 1), RGB(255, 0, 0));
    SelectObject(file, old);
    DeleteDC(file);
    DeleteObject(loaded);
    EXPECT_EQ(UiLoadBmpFile(bad.c_str(), &width, &height), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(UiLoadBmpFile(u"C:\\Pictures\\none.bmp", &width, &height), nullptr);
}

// Bitmap files are outside input: a header that lies about the picture gives no bitmap (and no
// memory is taken for pixels the file does not hold); a top-down file loads upright.
TEST_F(KindsSettingsPictureTest, MalformedBitmapFilesLoadNothing) {
    struct Case {
        const char* what;
        size_t at;        // offset of the field changed in the file (0: none)
        int bytes;
        LONG value;
        size_t cut;       // bytes taken off the file's end
        bool loads;
    } cases[] = {
        {"as written", 0, 0, 0, 0, true},
        {"a top-down picture", 14 + 8, 4, -2, 0, true},
        {"pixels cut short", 0, 0, 0, 3, false},
        {"no pixels at all", 0, 0, 0, 8, false},
        {"a width the file cannot hold", 14 + 4, 4, 30000, 0, false},
        {"a height the file cannot hold", 14 + 8, 4, 30000, 0, false},
        {"a huge height, top-down", 14 + 8, 4, -0x7FFFFFFF - 1, 0, false},
        {"no width", 14 + 4, 4, 0, 0, false},
        {"a negative width", 14 + 4, 4, -2, 0, false},
        {"no bits per pixel", 14 + 14, 2, 0, 0, false},
        {"33 bits per pixel", 14 + 14, 2, 33, 0, false},
        {"a colour table longer than the bits allow", 14 + 32, 4, 300, 0, false},
        {"an unknown compression", 14 + 16, 4, 7, 0, false},
    };
    for (const Case& c : cases) {
        std::string file = BmpFile(40);
        for (int i = 0; i < c.bytes; ++i)
            file[c.at + static_cast<size_t>(i)] = static_cast<char>((static_cast<DWORD>(c.value) >> (8 * i)) & 0xFF);
        file.resize(file.size() - c.cut);
        const std::u16string path = u"C:\\Pictures\\odd.bmp";
        ASSERT_TRUE(WriteRootFile(path, file)) << c.what;
        LONG width = -1, height = -1;
        HBITMAP loaded = UiLoadBmpFile(path.c_str(), &width, &height);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        if (loaded == nullptr) {
            EXPECT_EQ(width, 0) << c.what;
            EXPECT_EQ(height, 0) << c.what;
            continue;
        }
        EXPECT_EQ(width, 2) << c.what;
        EXPECT_EQ(height, 2) << c.what;
        DeleteObject(loaded);
    }
}

// A 2 x 2 bitmap file at 8 bits, run-length encoded: the header's image size is the codes'
// size (or the one given); the colour table is index 0 red, 1 green.
std::string RleBmpFile(const std::vector<BYTE>& codes, DWORD sizeImage) {
    std::string b = TwoByTwoBmpFile(40, 0, 0);
    b.resize(b.size() - 8);  // without the plain rows
    auto put = [&b](size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(14 + 16, BI_RLE8);
    put(14 + 20, sizeImage);
    b.append(codes.begin(), codes.end());
    put(2, static_cast<DWORD>(b.size()));
    return b;
}

TEST_F(KindsSettingsPictureTest, RunLengthEncodedBitmapFilesAndTheirBadCodes) {
    struct Case {
        const char* what;
        std::vector<BYTE> codes;
        DWORD sizeImage;  // 0: the codes' size
        bool loads;
    } cases[] = {
        {"runs", {1, 0, 1, 1, 0, 0, 2, 1, 0, 1}, 0, true},
        {"literal pixels", {0, 3, 0, 1, 1, 0, 0, 0, 2, 1, 0, 1}, 0, false},  // three pixels in a row of two
        {"a run past its row", {3, 0, 0, 1}, 0, false},
        {"a delta outside", {0, 2, 0, 2, 0, 1}, 0, false},
        {"no end mark", {2, 0, 0, 0, 2, 1}, 0, false},
        {"an image size of none", {2, 0, 0, 0, 2, 1, 0, 1}, 0xFFFFFFFF, false},
        {"an image size past the file", {2, 0, 0, 0, 2, 1, 0, 1}, 12, false},
    };
    for (const Case& c : cases) {
        const std::u16string path = u"C:\\Pictures\\rle.bmp";
        const DWORD sizeImage = c.sizeImage == 0xFFFFFFFF ? 0 : c.sizeImage != 0 ? c.sizeImage
                                                                                  : static_cast<DWORD>(c.codes.size());
        ASSERT_TRUE(WriteRootFile(path, RleBmpFile(c.codes, sizeImage)));
        LONG width = -1, height = -1;
        HBITMAP loaded = UiLoadBmpFile(path.c_str(), &width, &height);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        if (loaded == nullptr) {
            EXPECT_EQ(width, 0) << c.what;
            continue;
        }
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        HDC file = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(file, loaded);
        EXPECT_EQ(GetPixel(file, 0, 1), RGB(255, 0, 0)) << "bottom row first";
        EXPECT_EQ(GetPixel(file, 1, 1), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(file, 0, 0), RGB(0, 255, 0));
        SelectObject(file, old);
        DeleteDC(file);
        DeleteObject(loaded);
    }
}

// Small pictures of a bitmap module of the tests (tests/ui64/pictures): 8 x 8 with a colour
// table of the transparent colour 0x3300CC, red, white and (0xAE, 0, 0x33).
class KindsPictureFixturesTest : public KindsTest {
protected:
    static constexpr COLORREF kPaper = RGB(1, 2, 3);
    static constexpr COLORREF kMagenta = RGB(0xCC, 0x00, 0x33);  // 0x3300CC
    static constexpr COLORREF kNear = RGB(0xAE, 0x00, 0x33);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kBack = RGB(20, 40, 60);
    static constexpr DWORD kRing8 = 9901, kRing8Rle = 9903, kWhite4 = 9902, kWhite4Rle = 9904, kWhite4TopDown = 9906;
    static constexpr DWORD kBadRle8 = 9905, kBadRle4 = 9907;
    void SetUp() override {
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUCTXX.DLL", "bitmap module\n"));
        ASSERT_TRUE(PlatRegisterModule(u"QXUCTXX.DLL", BuiltLibrary("qxpicttest")));
        KindsTest::SetUp();
        std::fill(std::begin(ctx->work->frame.colorParams), std::end(ctx->work->frame.colorParams), 50);
        CfgSetItemValue(ctx, Item::zdmMachineTypeColor, 1);
        canvas = std::make_unique<Canvas>(60, 40, kPaper);
        dc = canvas->dc();
    }
    void TearDown() override {
        PlatGdiSetDisplayBitsPerPixel(32);
        UiForgetPicturePalette();
        PlatSetThemesActive(true);
        canvas.reset();
        KindsTest::TearDown();
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // The picture drawn transparently over the background colour at (10, 10).
    void Draw(DWORD id, COLORREF background = kBack) {
        canvas->Fill(kPaper);
        ctx->work->frame.pictureBackground = background;
        const RECT target{0, 0, 60, 40};
        UiComposePicture(ctx, &page, nullptr, dc, &target, 10, 10, id, 0, 1);
    }
    std::unique_ptr<Canvas> canvas;
    HDC dc = nullptr;
};

TEST_F(KindsPictureFixturesTest, TheTransparentColourOfEachDepth) {
    // 8 bits: 0x3300CC is transparent. 4 bits: the colour of the bottom-left pixel (white
    // here), whatever the row order and encoding; 0x3300CC is then an ordinary colour.
    struct Pixel {
        int x, y;
        COLORREF colour;  // kBack: the background shows
    };
    const std::vector<Pixel> ring{{0, 0, kBack}, {1, 5, kBack}, {7, 7, kBack}, {2, 2, kRed},
                                  {5, 5, kRed},  {3, 3, kWhite}, {4, 4, kNear}, {6, 2, kBack}};
    const std::vector<Pixel> white{{0, 0, kMagenta}, {1, 0, kMagenta}, {2, 0, kBack}, {0, 7, kBack},
                                   {7, 7, kBack},    {2, 2, kRed},     {5, 5, kRed},  {6, 5, kBack}};
    struct Case {
        DWORD id;
        const char* what;
        const std::vector<Pixel>* pixels;
    } cases[] = {
        {kRing8, "8 bits", &ring},
        {kRing8Rle, "8 bits, run-length encoded", &ring},
        {kWhite4, "4 bits", &white},
        {kWhite4Rle, "4 bits, run-length encoded", &white},
        {kWhite4TopDown, "4 bits, rows top-down", &white},
    };
    for (const Case& c : cases) {
        Draw(c.id);
        for (const Pixel& p : *c.pixels)
            EXPECT_EQ(At(10 + p.x, 10 + p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
        EXPECT_EQ(At(40, 30), kBack) << c.what << ": the rectangle shows the background colour";
    }
    // Over what the target shows (flag 0x1): the paper instead of the background colour.
    canvas->Fill(kPaper);
    const RECT target{0, 0, 60, 40};
    UiComposePicture(ctx, &page, nullptr, dc, &target, 10, 10, kWhite4, kPictureKeepBackground, 1);
    EXPECT_EQ(At(12, 10), kPaper);
    EXPECT_EQ(At(10, 10), kMagenta);
    EXPECT_EQ(At(12, 12), kRed);
}

TEST_F(KindsPictureFixturesTest, BadRunLengthCodesDrawNothing) {
    for (DWORD id : {kBadRle8, kBadRle4}) {
        DWORD size = 0;
        EXPECT_NE(UiLoadPictureResource(ctx, id, &size), nullptr) << id << ": the raw resource is there";
        Draw(id);
        EXPECT_EQ(canvas->Inked(kPaper).right, 0) << id << ": nothing drawn";
        EXPECT_EQ(UiLoadPictureBitmap(ctx, id), nullptr) << id;
    }
    // Good codes load as the same pixels as the plain picture.
    for (const auto& [plain, encoded] : {std::pair{kRing8, kRing8Rle}, std::pair{kWhite4, kWhite4Rle}}) {
        HBITMAP a = UiLoadPictureBitmap(ctx, plain);
        HBITMAP b = UiLoadPictureBitmap(ctx, encoded);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
        HGDIOBJ ka = SelectObject(da, a), kb = SelectObject(db, b);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(GetPixel(da, x, y), GetPixel(db, x, y)) << encoded << " " << x << "," << y;
        SelectObject(da, ka);
        SelectObject(db, kb);
        DeleteDC(da);
        DeleteDC(db);
        DeleteObject(a);
        DeleteObject(b);
    }
}

TEST_F(KindsPictureFixturesTest, RecolouringChangesTheColourTableOnly) {
    DWORD size = 0;
    const BYTE* resource = UiLoadPictureResource(ctx, kRing8, &size);
    ASSERT_NE(resource, nullptr);
    const std::vector<BYTE> before(resource, resource + size);
    ctx->work->frame.colorParams[3] = 80;  // red + 30: (0xAE, 0, 0x33) becomes 0x3300CC
    ASSERT_EQ(UiAdjustPictureColour(ctx, kNear, FALSE), kMagenta);

    // Natural size: every pixel is its table colour recoloured, the ring included (no mask).
    ctx->work->frame.paintDC = dc;
    const RECT target{0, 0, 8, 8};
    for (DWORD id : {kRing8, kRing8Rle}) {
        canvas->Fill(kPaper);
        UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, id, kPictureNaturalSize, 1);
        EXPECT_EQ(At(0, 0), UiAdjustPictureColour(ctx, kMagenta, FALSE)) << id;
        EXPECT_EQ(At(2, 2), kRed) << id;
        EXPECT_EQ(At(3, 3), kWhite) << id;
        EXPECT_EQ(At(4, 4), kMagenta) << id;
    }
    ctx->work->frame.paintDC = nullptr;

    // The plain drawing with recolouring: the mask comes from the picture's own colours, so
    // the pixel that became 0x3300CC is drawn and the ring stays transparent.
    canvas->Fill(kPaper);
    const RECT all{0, 0, 60, 40};
    UiComposePlainPicture(ctx, dc, &all, 10, 10, kRing8, kPictureNaturalSize);
    EXPECT_EQ(At(10, 10), kPaper);
    EXPECT_EQ(At(14, 14), kMagenta);
    EXPECT_EQ(At(12, 12), kRed);
    // Grey on a monochrome machine: every colour its luminance.
    CfgSetItemValue(ctx, Item::zdmMachineTypeColor, 0);
    canvas->Fill(kPaper);
    UiComposePlainPicture(ctx, dc, &all, 10, 10, kRing8, kPictureNaturalSize);
    const COLORREF grey = At(12, 12);
    EXPECT_TRUE(GetRValue(grey) == GetGValue(grey) && GetGValue(grey) == GetBValue(grey));
    EXPECT_EQ(At(10, 10), kPaper);
    // Without colour parameters the plain drawing draws nothing.
    canvas->Fill(kPaper);
    UiComposePlainPicture(ctx, dc, &all, 10, 10, kRing8, 0);
    EXPECT_EQ(canvas->Inked(kPaper).right, 0);

    EXPECT_EQ(std::vector<BYTE>(resource, resource + size), before) << "the picture's data is untouched";
}

TEST_F(KindsPictureFixturesTest, ThePaletteOfA256ColourDisplay) {
    // True colour: no palette is needed and none is selected.
    UiForgetPicturePalette();
    EXPECT_EQ(UiPicturePalette(nullptr, -1, 0), 0u);
    EXPECT_EQ(UiPicturePalette(dc, -1, 0), 0u);
    EXPECT_EQ(UiPicturePalette(dc, 3, kRed), 0u);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));

    // A palette display: the test of 0xFF3333 finds another colour, so a palette is needed.
    ASSERT_TRUE(PlatGdiSetDisplayBitsPerPixel(8));
    EXPECT_EQ(UiPicturePalette(nullptr, -1, 0), 0u) << "the display is tested once";
    UiForgetPicturePalette();
    EXPECT_EQ(UiPicturePalette(nullptr, -1, 0), 1u);
    EXPECT_EQ(UiPicturePalette(dc, 7, 0xFF3333), 1u);
    EXPECT_EQ(UiPicturePalette(dc, 256, 0), 0u);
    EXPECT_EQ(UiPicturePalette(dc, -2, 0), 0u);
    EXPECT_NE(GetNearestColor(dc, 0xFF3333), 0xFF3333u) << "the default palette lacks it";
    auto previous = reinterpret_cast<HPALETTE>(UiPicturePalette(dc, -1, 0));
    EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
    auto made = static_cast<HPALETTE>(GetCurrentObject(dc, OBJ_PAL));
    EXPECT_NE(made, previous);
    EXPECT_EQ(GetNearestColor(dc, 0xFF3333), 0xFF3333u) << "entry 7 of the shared palette";
    EXPECT_EQ(GetPaletteEntries(made, 0, 0, nullptr), 256u);
    EXPECT_EQ(SelectPalette(dc, previous, FALSE), made);
    EXPECT_TRUE(DeleteObject(made));

    // A recoloured picture sets its table's colours into the shared palette and gives the
    // target its own palette back.
    ctx->work->frame.colorParams[3] = 80;
    ctx->work->frame.paintDC = dc;
    const RECT target{0, 0, 8, 8};
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kRing8, kPictureNaturalSize, 1);
    ctx->work->frame.paintDC = nullptr;
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    HDC other = CreateCompatibleDC(nullptr);
    previous = reinterpret_cast<HPALETTE>(UiPicturePalette(other, -1, 0));
    made = static_cast<HPALETTE>(GetCurrentObject(other, OBJ_PAL));
    PALETTEENTRY entries[8]{};
    ASSERT_EQ(GetPaletteEntries(made, 0, 8, entries), 8u);
    const COLORREF expected[] = {UiAdjustPictureColour(ctx, kMagenta, FALSE), kRed, kWhite, kMagenta};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), expected[i]) << i;
    EXPECT_EQ(RGB(entries[7].peRed, entries[7].peGreen, entries[7].peBlue), RGB(0x33, 0x33, 0xFF)) << "kept";
    SelectPalette(other, previous, FALSE);
    DeleteObject(made);
    DeleteDC(other);
}

// A control on the page, 40 x 30, that pictures are drawn into through its window DC.
TEST_F(KindsPictureFixturesTest, BehindATransparentPictureTheThemedTabBodyOrThePlainColour) {
    HWND control = MakeControl(u"Static", 2001, 0, RECT{20, 20, 60, 50});
    ControlEntry entry = Entry(8, 2001, control);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The themed body as the theme draws it: a face a person tells from the dialog's.
    COLORREF pane = 0;
    {
        HTHEME theme = OpenThemeData(pageWindow, u"Tab");
        ASSERT_NE(theme, nullptr);
        Canvas probe(4, 4);
        const RECT r{0, 0, 4, 4};
        ASSERT_EQ(DrawThemeBackground(theme, probe.dc(), TABP_PANE, 0, &r, nullptr), S_OK);
        pane = probe.At(1, 1);
        CloseThemeData(theme);
    }
    ASSERT_NE(pane, face);
    struct Case {
        const char* what;
        bool themes;
        DWORD open;        // the page shown as a modal dialog
        DWORD mode;        // drawn into a caller's DC
        COLORREF background;
        COLORREF shown;    // behind the picture
    } cases[] = {
        {"themed page", true, 0, 0, face, pane},
        {"themes off", false, 0, 0, face, face},
        {"modal dialog", true, 1, 0, face, face},
        {"a caller's DC", true, 0, 1, face, face},
        {"another background", true, 0, 0, kBack, kBack},
    };
    for (const Case& c : cases) {
        PlatSetThemesActive(c.themes);
        page.open = c.open;
        ctx->work->frame.pictureBackground = c.background;
        UiDrawSettingsPicture(ctx, &page, &entry, control, nullptr, kRing8, 0, c.mode);
        HDC window = GetDC(control);
        // No row for the picture: drawn at the control's corner.
        EXPECT_EQ(GetPixel(window, 0, 0), c.shown) << c.what << ": the transparent ring";
        EXPECT_EQ(GetPixel(window, 30, 20), c.shown) << c.what << ": beside the picture";
        EXPECT_EQ(GetPixel(window, 2, 2), kRed) << c.what;
        EXPECT_EQ(GetPixel(window, 4, 4), kNear) << c.what;
        ReleaseDC(control, window);
    }
    page.open = 0;
}

// On a page of a property sheet the pane is the sheet's tab body around the page: a control
// anywhere on the page shows it behind a transparent picture.
TEST_F(KindsPictureFixturesTest, OnAPageOfAPropertySheetTheTabBodyShows) {
    // Style, extended style, no items, at (0, 0), 200 x 120 dialog units, no menu, class or title.
    alignas(4) static const WORD kPageTemplate[] = {LOWORD(WS_CHILD | DS_CONTROL), HIWORD(WS_CHILD | DS_CONTROL),
                                                    0, 0, 0, 0, 0, 200, 120, 0, 0, 0};
    HWND sheet = OnePageSheet(reinterpret_cast<LPCDLGTEMPLATEW>(kPageTemplate),
                              [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; });
    ASSERT_NE(sheet, nullptr);
    HWND sheetPageWindow = PropSheet_GetCurrentPageHwnd(sheet);
    ASSERT_NE(sheetPageWindow, nullptr);
    ASSERT_NE(PropSheet_GetTabControl(sheet), nullptr);
    HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 5, 5, 40, 30, sheetPageWindow,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(2001)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    ControlEntry entry = Entry(8, 2001, control);
    PageEntry onSheet{};
    onSheet.pageId = kPageId;
    onSheet.window = sheetPageWindow;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ctx->work->frame.pictureBackground = face;
    UiDrawSettingsPicture(ctx, &onSheet, &entry, control, nullptr, kRing8, 0, 0);
    HDC window = GetDC(control);
    const COLORREF shown = GetPixel(window, 0, 0);
    EXPECT_NE(shown, face) << "the tab body, not the dialog face";
    EXPECT_EQ(GetPixel(window, 39, 29), shown);
    EXPECT_EQ(GetPixel(window, 2, 2), kRed);
    ReleaseDC(control, window);
    DestroyWindow(sheet);
}

TEST_F(KindsPictureFixturesTest, IconsOfTheStringModule) {
    // Icon 6010: a 32 x 32 red square from (4, 4) with a blue middle from (12, 12), the
    // four-pixel border transparent.
    Canvas target(50, 50, kPaper);
    UiDrawResourceIcon(ctx, target.dc(), 5, 6, 6010);
    struct Pixel {
        int x, y;
        COLORREF colour;
    } pixels[] = {{5, 6, kPaper}, {8, 9, kPaper}, {9, 10, kRed}, {32, 33, kRed}, {33, 34, kPaper},
                  {17, 18, RGB(0, 0, 255)}, {24, 25, RGB(0, 0, 255)}, {25, 26, kRed}};
    for (const Pixel& p : pixels) EXPECT_EQ(target.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // A missing icon, DC or context draws nothing.
    Canvas untouched(50, 50, kPaper);
    UiDrawResourceIcon(ctx, untouched.dc(), 5, 6, 6011);
    UiDrawResourceIcon(nullptr, untouched.dc(), 5, 6, 6010);
    UiDrawResourceIcon(ctx, nullptr, 5, 6, 6010);
    EXPECT_EQ(untouched.Inked(kPaper).right, 0);

    // Into a window: at the corner of its client area.
    HWND control = MakeControl(u"Static", 2001, 0, RECT{20, 20, 80, 80});
    HDC window = GetDC(control);
    const RECT all{0, 0, 60, 60};
    UiFillSolidRect(window, &all, kPaper);
    UiDrawPictureToWindow(ctx, control, 6010);
    EXPECT_EQ(GetPixel(window, 3, 3), kPaper);
    EXPECT_EQ(GetPixel(window, 4, 4), kRed);
    EXPECT_EQ(GetPixel(window, 12, 12), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(window, 32, 32), kPaper);
    ReleaseDC(control, window);
    UiDrawPictureToWindow(ctx, nullptr, 6010);  // no window: nothing
}

}  // namespace
}  // namespace kinds_test
