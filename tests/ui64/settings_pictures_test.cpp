// Pictures of the settings: the module of an id, loading, colour adjustment, drawing into a
// control or a caller's rectangle, opaque and natural-size pictures, off-screen composition
// and bitmap files.
#include "bmp_file.h"
#include "kinds_fixture.h"

#include <fstream>

#include "modules/settings_pictures.h"
#include "root_files.h"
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
    static constexpr DWORD kPicture = Resource::IDB_E_BOO_AL_P;  // 64 x 64, bitmap module
    void SetUp() override {
        // The bitmap module of the test model's resource library name.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUCTXX.DLL", "bitmap module\n"));
        for (const auto& [dll, library] : BuiltResourceModules())
            if (dll == "QXRCSXX.DLL") ASSERT_TRUE(PlatRegisterModule(u"QXUCTXX.DLL", library));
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

TEST_F(KindsSettingsPictureTest, ANaturalSizePictureIsRecolouredOrGrey) {
    ctx->work->frame.paintDC = dc;
    const RECT target{0, 0, 64, 64};
    ctx->work->frame.colorParams[3] = 80;  // red + 30
    CfgSetItemValue(ctx, Item::zdmMachineTypeColor, 1);
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureNaturalSize, 1);
    for (const POINT p : {POINT{0, 0}, POINT{20, 40}, POINT{40, 20}})
        EXPECT_EQ(At(p.x, p.y), UiAdjustPictureColour(ctx, PictureAt(p.x, p.y), FALSE)) << p.x << "," << p.y;
    CfgSetItemValue(ctx, Item::zdmMachineTypeColor, 0);
    UiDrawSettingsPicture(ctx, &page, nullptr, nullptr, &target, kPicture, kPictureNaturalSize, 1);
    for (const POINT p : {POINT{0, 0}, POINT{20, 40}, POINT{40, 20}}) {
        const COLORREF c = At(p.x, p.y);
        EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << p.x << "," << p.y;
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

}  // namespace
}  // namespace kinds_test
