// Engine brushes (realisation memory, realisation through the device's DrvRealizeBrush),
// transforms, and stretching between bitmaps.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What the scripted realisation hook does and saw.
struct HookScript {
    int calls = 0;
    BOOL answer = TRUE;
    // With zero the hook asks for no memory and goes straight to its answer.
    ULONG bytes = 16;     // allocated when > 0
    // When false, the hook leaves pvRbrush untouched and the engine has to store the allocated
    // memory there itself.
    bool setOwn = false;  // stores its memory in pvRbrush itself
    bool askAgain = false;
    // Starts as a non-null marker, so that a null found here later proves the nested request was
    // made and answered with null.
    PVOID askedAgain = reinterpret_cast<PVOID>(1);
    SURFOBJ* target = nullptr;
    SURFOBJ* pattern = nullptr;
    XLATEOBJ* xlate = nullptr;
    ULONG hatch = 0;
};
// The hook is a plain function reached through a driver table and gets no test context, so script
// and record are shared through this global. SetUp resets it before each test.
HookScript g_hook;

// Records its arguments before anything can fail, so a refused call is counted too. The nested
// request comes next, while the brush still has no memory, then the allocation, and last the
// scripted answer.
BOOL APIENTRY ScriptedRealize(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate,
                              ULONG hatch) {
    ++g_hook.calls;
    g_hook.target = target;
    g_hook.pattern = pattern;
    g_hook.xlate = xlate;
    g_hook.hatch = hatch;
    if (g_hook.askAgain) g_hook.askedAgain = BRUSHOBJ_pvGetRbrush(pbo);
    if (g_hook.bytes > 0) {
        auto* memory = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, g_hook.bytes));
        // Reached when the brush memory is made to fail: the hook passes the failure on, whatever
        // its scripted answer is.
        if (memory == nullptr) return FALSE;
        // A mark that the tests read back through the returned pointer, to show that it is this
        // very memory.
        memory[0] = 0x5A;
        if (g_hook.setOwn) pbo->pvRbrush = memory;
    }
    return g_hook.answer;
}

// A handle made from a plain integer, with no device object behind it. It links the registered
// hook table to the surfaces associated with the same value.
const HDEV kDevice = reinterpret_cast<HDEV>(static_cast<ULONG_PTR>(0x7E570000));

// Gives each test a target bitmap tied to kDevice and a hook table for that device. Surfaces made
// through Bitmap, or pushed into the two lists by a test, are released in TearDown, which then
// checks that the live count is back where it began.
class EngineBrushesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hook = HookScript{};
        // Taken before the first bitmap is made; any later and the target itself would be part of
        // the baseline and the check in TearDown would fail.
        surfaces_ = PlatDdiLiveSurfaceCount();
        target_ = Bitmap(16, 16, BMF_24BPP);
        ASSERT_NE(target_, nullptr);
        // The flags are zero, so no drawing call is hooked on this surface. Realisation is still
        // expected to reach the driver, since it depends on the device and its table.
        ASSERT_TRUE(EngAssociateSurface(target_->hsurf, kDevice, 0));
        // The step through void (*)() is the form of function cast that GCC accepts without a
        // warning about mismatched signatures.
        const auto realize = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&ScriptedRealize));
        // The first entry has an index but no function, so the realisation hook must be found by
        // its index and not by its place in the table.
        const DRVFN fns[] = {{INDEX_DrvDitherColor, nullptr}, {INDEX_DrvRealizeBrush, realize}};
        PlatDdiRegisterDeviceHooks(kDevice, fns, 2);
    }
    void TearDown() override {
        // The table belongs to the device value and not to the fixture, so it would stay in force
        // for the next test if it were not removed here.
        PlatDdiRegisterDeviceHooks(kDevice, nullptr, 0);
        // Cleared here because a test that turns it on may leave early through an ASSERT.
        PlatDdiFailBrushMemory(false);
        // Locks are given back before the surfaces they refer to are deleted.
        for (SURFOBJ* so : locked_) EngUnlockSurface(so);
        for (HSURF s : made_) EngDeleteSurface(s);
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), surfaces_);
    }

    // Null bits and a zero width leave the pixel memory and the row stride to the engine. The
    // tests count on new pixels being zero. The handle is noted before the lock, so the surface is
    // deleted even when locking it fails.
    SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl = BMF_TOPDOWN) {
        HBITMAP b = EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr);
        if (b == nullptr) return nullptr;
        auto s = reinterpret_cast<HSURF>(b);
        made_.push_back(s);
        SURFOBJ* so = EngLockSurface(s);
        locked_.push_back(so);
        return so;
    }
    // Steps by lDelta, which is signed and includes row padding, so the address must not be
    // computed from the width.
    static BYTE* Row(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }
    // For 24-bit bitmaps alone: the byte at the lowest address becomes the low byte, so the bytes
    // 1, 0, 0 read as 0x000001. Neither coordinate is checked against the bitmap.
    static ULONG Rgb(SURFOBJ* so, LONG x, LONG y) {
        const BYTE* p = Row(so, y) + 3 * x;
        return p[0] | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16);
    }

    // A brush with a target and a hatch number but no colour set, so it needs a realisation. Tests
    // change single fields of the returned copy.
    PlatBrushSpec PatternSpec() {
        PlatBrushSpec spec;
        spec.target = target_;
        spec.hatch = 3;
        return spec;
    }

    SURFOBJ* target_ = nullptr;
    // Handles to delete at the end; a surface that a test makes without Bitmap has to be added by
    // hand.
    std::vector<HSURF> made_;
    std::vector<SURFOBJ*> locked_;
    size_t surfaces_ = 0;
};

TEST_F(EngineBrushesTest, ARealisationIsAskedOnceOfTheTargetDevicesDriver) {
    XLATEOBJ xlate{};
    PlatBrushSpec spec = PatternSpec();
    spec.xlate = &xlate;
    // The hook just notes the pointer and never reads the pattern, so the target bitmap can serve
    // here as well.
    spec.pattern = target_;
    PlatBrush brush(spec);
    auto* first = static_cast<BYTE*>(BRUSHOBJ_pvGetRbrush(brush.object()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0x5A);
    EXPECT_EQ(brush.object()->pvRbrush, first);
    // The second request must come from pvRbrush: the pointer is the same and the call count below
    // stays at one.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), first);
    EXPECT_EQ(g_hook.calls, 1);
    EXPECT_EQ(brush.RealizeCalls(), 1);
    EXPECT_EQ(brush.AllocatedBytes(), 16u);
    EXPECT_EQ(g_hook.target, target_);
    EXPECT_EQ(g_hook.pattern, target_);
    EXPECT_EQ(g_hook.xlate, &xlate);
    EXPECT_EQ(g_hook.hatch, 3u);

    // A hook that stores the memory itself gets the same answer.
    g_hook.setOwn = true;
    PlatBrush own(PatternSpec());
    void* got = BRUSHOBJ_pvGetRbrush(own.object());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(own.object()->pvRbrush, got);
}

TEST_F(EngineBrushesTest, AFailedRealisationLeavesNothingAndIsAskedAgain) {
    // The hook still allocates its 16 bytes before refusing, so the zero byte count below shows
    // that the engine drops memory left by a failed realisation.
    g_hook.answer = FALSE;
    PlatBrush brush(PatternSpec());
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
    EXPECT_EQ(brush.object()->pvRbrush, nullptr);
    EXPECT_EQ(brush.AllocatedBytes(), 0u);
    g_hook.answer = TRUE;
    EXPECT_NE(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
    // One refused call and one successful call: a failure is not remembered as the brush's answer.
    EXPECT_EQ(g_hook.calls, 2);

    // No memory: the hook fails, nothing is kept.
    PlatDdiFailBrushMemory(true);
    // The hook's script still says TRUE, so the refusal here comes from its failed allocation.
    PlatBrush starved(PatternSpec());
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(starved.object()), nullptr);
    EXPECT_EQ(starved.AllocatedBytes(), 0u);
}

TEST_F(EngineBrushesTest, ARealisationIsNotAskedWithoutADriverHookOrATarget) {
    struct Case {
        const char* name;
        bool target;
        bool hooks;
    };
    // The case that removes the hooks has to come last, because nothing puts them back within this
    // test.
    for (const Case& c : {Case{"no target surface", false, true}, Case{"no hook for the device", true, false}}) {
        SCOPED_TRACE(c.name);
        if (!c.hooks) PlatDdiRegisterDeviceHooks(kDevice, nullptr, 0);
        PlatBrushSpec spec = PatternSpec();
        if (!c.target) spec.target = nullptr;
        PlatBrush brush(spec);
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
        // The counter is not reset between the cases, so zero here covers the earlier case too.
        EXPECT_EQ(g_hook.calls, 0);
    }
    // A surface not tied to any device.
    SURFOBJ* loose = Bitmap(4, 4, BMF_8BPP);
    ASSERT_NE(loose, nullptr);
    PlatDdiRegisterDeviceHooks(kDevice, nullptr, 0);
    PlatBrushSpec spec = PatternSpec();
    // This bitmap never went through EngAssociateSurface, so there is no device by which a hook
    // could be looked up.
    spec.target = loose;
    PlatBrush brush(spec);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
}

// The request made inside the hook must not call the hook again, which would recurse without end.
// It gets null, while the outer request still finishes with memory and the count stays at one.
TEST_F(EngineBrushesTest, AHookAskingForItsOwnBrushGetsNull) {
    g_hook.askAgain = true;
    PlatBrush brush(PatternSpec());
    EXPECT_NE(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
    EXPECT_EQ(g_hook.askedAgain, nullptr);
    EXPECT_EQ(g_hook.calls, 1);
}

TEST_F(EngineBrushesTest, BrushMemoryIsGivenOnlyToLiveBrushes) {
    // A zeroed object that no PlatBrush owns: the engine must tell it apart from its own brushes
    // instead of writing to whatever pointer it is given.
    BRUSHOBJ stranger{};
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&stranger, 16), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(nullptr, 16), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&stranger), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(nullptr), nullptr);

    // Keeps the address beyond the brush's scope. Afterwards it is passed on as a value and never
    // dereferenced by the test.
    BRUSHOBJ* gone = nullptr;
    {
        PlatBrush brush(PatternSpec());
        gone = brush.object();
        EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(gone, 0), nullptr);
        auto* memory = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(gone, 3092));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[3091], 0);  // zero-filled
        EXPECT_NE(BRUSHOBJ_pvAllocRbrush(gone, 20), nullptr);  // replaces the first
        // The count is that of the current block: 20, and not 3092 + 20 = 3112.
        EXPECT_EQ(brush.AllocatedBytes(), 20u);
    }
    // The brush's destructor has run, so the same address that worked above must now be refused.
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(gone, 16), nullptr);
}

TEST_F(EngineBrushesTest, BrushColorIsTheSolidColor) {
    PlatBrushSpec spec;
    spec.solidColor = 0x00123456;
    spec.colorType = BR_HOST_ICM;
    PlatBrush solid(spec);
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(solid.object()), 0x00123456u);
    EXPECT_EQ(solid.object()->flColorType, static_cast<FLONG>(BR_HOST_ICM));
    PlatBrush pattern(PatternSpec());
    // A brush without a solid colour answers all ones, and so does a null brush in the next check.
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(pattern.object()), 0xFFFFFFFFu);
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(nullptr), 0xFFFFFFFFu);
}

TEST_F(EngineBrushesTest, TransformsAnswerTheirMatrixWhileTheyLive) {
    XFORML out{};
    XFORMOBJ* gone = nullptr;
    {
        // The matrix values differ from one another, so two swapped fields would show up in the
        // checks.
        PlatXform xform(XFORML{2.0f, 0.5f, -0.5f, -3.0f, 10.0f, 20.0f}, GX_GENERAL);
        gone = xform.object();
        EXPECT_EQ(XFORMOBJ_iGetXform(xform.object(), &out), static_cast<ULONG>(GX_GENERAL));
        EXPECT_EQ(out.eM11, 2.0f);
        EXPECT_EQ(out.eM12, 0.5f);
        EXPECT_EQ(out.eM22, -3.0f);
        EXPECT_EQ(out.eDy, 20.0f);
        // Even a live transform answers with the error when there is nowhere to put the matrix.
        EXPECT_EQ(XFORMOBJ_iGetXform(xform.object(), nullptr), DDI_ERROR);
    }
    EXPECT_EQ(XFORMOBJ_iGetXform(gone, &out), DDI_ERROR);
    XFORMOBJ stranger{};
    EXPECT_EQ(XFORMOBJ_iGetXform(&stranger, &out), DDI_ERROR);
}

// ---- Stretching ---------------------------------------------------------------------------

TEST_F(EngineBrushesTest, StretchTakesTheNearestSourcePixelThroughTheTable) {
    SURFOBJ* src = Bitmap(2, 2, BMF_8BPP);
    // One column wider than the destination rectangle, so that column 4 shows whether the stretch
    // writes too far.
    SURFOBJ* dst = Bitmap(5, 4, BMF_24BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    Row(src, 0)[0] = 0;
    Row(src, 0)[1] = 1;
    Row(src, 1)[0] = 2;
    Row(src, 1)[1] = 7;  // beyond the table: black
    ULONG table[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    XLATEOBJ xlate{};
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = 3;
    xlate.pulXlate = table;
    // Twice the size in both directions: destination pixel (3, 2) reads source pixel (1, 1), whose
    // index 7 lies beyond the three entries and gives 0.
    RECTL d{0, 0, 4, 4}, s{0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, nullptr, &xlate, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
    const ULONG expect[4][4] = {{0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00},
                                {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00},
                                {0xFF0000, 0xFF0000, 0, 0},
                                {0xFF0000, 0xFF0000, 0, 0}};
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(Rgb(dst, x, y), expect[y][x]) << x << "," << y;
    EXPECT_EQ(Rgb(dst, 4, 0), 0u);  // outside the destination rectangle
}

TEST_F(EngineBrushesTest, StretchShrinksAndClipsToTheDestinationAndTheClip) {
    // A 3-wide source on 8 dots: columns 0,0,0,1,1,2,2,2 by pixel centres.
    SURFOBJ* src = Bitmap(3, 1, BMF_24BPP);
    SURFOBJ* dst = Bitmap(8, 2, BMF_24BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    const BYTE pixels[9] = {1, 0, 0, 2, 0, 0, 3, 0, 0};
    std::memcpy(Row(src, 0), pixels, 9);
    // The centre of dot x falls at (x + 0.5) * 3 / 8 in the source: dot 2 gives 0.94, column 0;
    // dot 3 gives 1.31, column 1; dot 5 gives 2.06, column 2.
    RECTL d{0, 0, 8, 1}, s{0, 0, 3, 1};
    ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
    const ULONG row[8] = {1, 1, 1, 2, 2, 3, 3, 3};
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(Rgb(dst, x, 0), row[x]) << x;

    // Onto row 1 with a clip of columns 2-4 and a destination reaching past the bitmap.
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    // The right edge is exclusive, so 5 ends the clip after column 4.
    clip.rclBounds = RECTL{2, 0, 5, 2};
    // The scale must come from the full 16 columns and not from the visible part: dot 4 maps to
    // 4.5 * 3 / 16 = 0.84, still column 0. Scaling to the bitmap's 8 columns would give 1, 2, 2
    // inside the clip instead of 1, 1, 1.
    RECTL wide{0, 1, 16, 9};
    ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, &clip, nullptr, nullptr, nullptr, &wide, &s, nullptr, COLORONCOLOR));
    const ULONG clipped[8] = {0, 0, 1, 1, 1, 0, 0, 0};
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(Rgb(dst, x, 1), clipped[x]) << x;
}

TEST_F(EngineBrushesTest, StretchRefusesWhatItCannotDo) {
    SURFOBJ* src = Bitmap(4, 4, BMF_8BPP);
    SURFOBJ* dst = Bitmap(4, 4, BMF_24BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    // Never associated with a device, so there is no driver to hand the drawing to.
    HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{4, 4}, BMF_24BPP);
    ASSERT_NE(device, nullptr);
    made_.push_back(device);
    SURFOBJ* deviceObject = EngLockSurface(device);
    locked_.push_back(deviceObject);
    CLIPOBJ complex{};
    complex.iDComplexity = DC_COMPLEX;
    SURFOBJ stranger{};
    struct Case {
        const char* name;
        SURFOBJ* dst;
        SURFOBJ* src;
        SURFOBJ* mask;
        CLIPOBJ* clip;
        RECTL d;
        RECTL s;
        DWORD error;
    };
    // The source rectangle has to lie inside its bitmap, so a right edge of 5 on a width of 4 is
    // refused, whereas a destination reaching past its bitmap is cut. A rectangle of zero width is
    // an error on either side.
    const Case cases[] = {
        {"mask without its point", dst, src, src, nullptr, {0, 0, 4, 4}, {0, 0, 4, 4}, ERROR_INVALID_PARAMETER},
        {"complex clip", dst, src, nullptr, &complex, {0, 0, 4, 4}, {0, 0, 4, 4}, ERROR_NOT_SUPPORTED},
        {"device surface of no device", deviceObject, src, nullptr, nullptr, {0, 0, 4, 4}, {0, 0, 4, 4},
         ERROR_NOT_SUPPORTED},
        {"unknown surface", dst, &stranger, nullptr, nullptr, {0, 0, 4, 4}, {0, 0, 4, 4}, ERROR_INVALID_PARAMETER},
        {"empty destination", dst, src, nullptr, nullptr, {2, 0, 2, 4}, {0, 0, 4, 4}, ERROR_INVALID_PARAMETER},
        {"empty source", dst, src, nullptr, nullptr, {0, 0, 4, 4}, {1, 1, 1, 4}, ERROR_INVALID_PARAMETER},
        {"source beyond its bitmap", dst, src, nullptr, nullptr, {0, 0, 4, 4}, {0, 0, 5, 4}, ERROR_INVALID_PARAMETER},
        {"source before its bitmap", dst, src, nullptr, nullptr, {0, 0, 4, 4}, {-1, 0, 3, 4}, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EngStretchBlt takes pointers to non-const rectangles, so each call gets its own copies
        // of the constant table's values.
        RECTL d = c.d, s = c.s;
        // Cleared so that an error code left by the case before cannot satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(EngStretchBlt(c.dst, c.src, c.mask, c.clip, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                   COLORONCOLOR));
        EXPECT_EQ(GetLastError(), c.error);
    }
    RECTL r{0, 0, 4, 4};
    // A missing rectangle is refused on either side. The last argument, 3, is the value of
    // COLORONCOLOR.
    EXPECT_FALSE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, 3));
    EXPECT_FALSE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, 3));
}

TEST_F(EngineBrushesTest, StretchMirrorsAReversedDestinationAndCopiesWhereTheMaskIsSet) {
    SURFOBJ* src = Bitmap(2, 1, BMF_24BPP);
    SURFOBJ* dst = Bitmap(4, 2, BMF_24BPP);
    SURFOBJ* mask = Bitmap(2, 1, BMF_1BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    ASSERT_NE(mask, nullptr);
    const BYTE pixels[6] = {1, 0, 0, 2, 0, 0};
    std::memcpy(Row(src, 0), pixels, 6);
    // Left is greater than right: the rectangle covers columns 0 to 3 but runs backwards, so
    // column 0 takes the last source pixel, 2.
    RECTL reversed{4, 0, 0, 1}, s{0, 0, 2, 1};
    ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &reversed, &s, nullptr,
                              COLORONCOLOR));
    const ULONG mirrored[4] = {2, 2, 1, 1};
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(Rgb(dst, x, 0), mirrored[x]) << x;

    // With a mask the stretch is the one of rop4 0xCCAA: the mask picks, pixel by pixel,
    // between the source and the destination as it was.
    SURFOBJ* same = Bitmap(4, 2, BMF_24BPP);
    ASSERT_NE(same, nullptr);
    // The highest bit is the leftmost pixel, so mask pixel 0 is clear and pixel 1 is set.
    // Stretched to four columns, the clear half takes the source and the set half keeps the
    // destination.
    Row(mask, 0)[0] = 0x40;
    std::memset(Row(dst, 1), 0x77, 12);
    // Both bitmaps need the same starting row, because the result depends on what the destination
    // held. Twelve bytes are its four pixels.
    std::memset(Row(same, 1), 0x77, 12);
    RECTL d{0, 1, 4, 2};
    POINTL maskAt{0, 0};
    ASSERT_TRUE(EngStretchBlt(dst, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &maskAt, COLORONCOLOR));
    ASSERT_TRUE(EngStretchBltROP(same, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &maskAt, COLORONCOLOR,
                                 nullptr, 0xCCAA));
    std::vector<ULONG> got, want;
    for (LONG x = 0; x < 4; ++x) {
        got.push_back(Rgb(dst, x, 1));
        want.push_back(Rgb(same, x, 1));
    }
    EXPECT_EQ(got, want);
    // Comparing the two calls alone would miss an error they share, so the values are checked as
    // well.
    EXPECT_EQ(got, (std::vector<ULONG>{1, 1, 0x777777, 0x777777}));
}

// What the scripted device's DrvCopyBits and DrvBitBlt saw.
struct DeviceDraw {
    int copies = 0;
    int blts = 0;
    BOOL answer = TRUE;
    RECTL target{};
    POINTL from{};
    ULONG format = 0;
    SIZEL size{};
    ROP4 rop4 = 0;
    std::vector<ULONG> pixels;  // the handed bitmap's pixels, row by row (24-bit RGB values)
    std::vector<ULONG> maskBits;
};
// Shared with the two scripted entries, which like the realisation hook get no test context.
DeviceDraw g_draw;

// Copies the pixels out while the driver call is running, so the test need not touch the handed
// bitmap afterwards. For a 24-bit pixel the first byte alone is kept, enough for source values
// such as 1 and 2. Mask rows are read along with the source rows, so the mask must be at least as
// tall.
void Capture(SURFOBJ* src, SURFOBJ* mask) {
    g_draw.format = src->iBitmapFormat;
    g_draw.size = src->sizlBitmap;
    for (LONG y = 0; y < src->sizlBitmap.cy; ++y) {
        const BYTE* row = static_cast<const BYTE*>(src->pvScan0) + y * src->lDelta;
        for (LONG x = 0; x < src->sizlBitmap.cx; ++x)
            g_draw.pixels.push_back(src->iBitmapFormat == BMF_1BPP ? (row[x >> 3] >> (7 - (x & 7))) & 1u
                                                                    : row[3 * x]);
        if (mask != nullptr) {
            const BYTE* m = static_cast<const BYTE*>(mask->pvScan0) + y * mask->lDelta;
            for (LONG x = 0; x < mask->sizlBitmap.cx; ++x) g_draw.maskBits.push_back((m[x >> 3] >> (7 - (x & 7))) & 1u);
        }
    }
}

// Notes the call before answering, so a scripted refusal still leaves the target and the pixels
// for the test to check.
BOOL APIENTRY ScriptedCopyBits(SURFOBJ*, SURFOBJ* src, CLIPOBJ*, XLATEOBJ*, RECTL* target, POINTL* from) {
    ++g_draw.copies;
    g_draw.target = *target;
    g_draw.from = *from;
    Capture(src, nullptr);
    return g_draw.answer;
}

BOOL APIENTRY ScriptedBitBlt(SURFOBJ*, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ*, XLATEOBJ*, RECTL* target, POINTL* from,
                             POINTL*, BRUSHOBJ*, POINTL*, ROP4 rop4) {
    ++g_draw.blts;
    g_draw.target = *target;
    g_draw.from = *from;
    g_draw.rop4 = rop4;
    Capture(src, mask);
    return g_draw.answer;
}

// On a device surface the engine stretches into a bitmap of the device's format and hands it
// to the device's DrvCopyBits (DrvBitBlt with the mask), cut to the surface and the clip.
TEST_F(EngineBrushesTest, StretchOntoADeviceSurfaceGoesThroughTheDevicesCopyBits) {
    // A value other than kDevice, so that the fixture's own hook table stays as it is.
    const HDEV device = reinterpret_cast<HDEV>(static_cast<ULONG_PTR>(0x7E571000));
    const DRVFN fns[] = {{INDEX_DrvCopyBits, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&ScriptedCopyBits))},
                         {INDEX_DrvBitBlt, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&ScriptedBitBlt))}};
    PlatDdiRegisterDeviceHooks(device, fns, 2);
    HSURF surface = EngCreateDeviceSurface(nullptr, SIZEL{6, 4}, BMF_24BPP);
    ASSERT_NE(surface, nullptr);
    made_.push_back(surface);
    SURFOBJ* page = EngLockSurface(surface);
    locked_.push_back(page);
    SURFOBJ* src = Bitmap(2, 1, BMF_24BPP);
    SURFOBJ* mask = Bitmap(2, 1, BMF_1BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(mask, nullptr);
    const BYTE pixels[6] = {1, 0, 0, 2, 0, 0};
    std::memcpy(Row(src, 0), pixels, 6);
    Row(mask, 0)[0] = 0x80;
    RECTL s{0, 0, 2, 1};
    POINTL maskAt{0, 0};

    struct Case {
        const char* name;
        // The association flags of the surface. Both functions stay registered throughout; these
        // flags decide which of them the surface may use.
        FLONG hooks;
        bool masked;
        RECTL d;
        BOOL driverAnswer;
        BOOL result;
        int copies, blts;
        RECTL target;
        std::vector<ULONG> pixels;
    };
    // In the reversed case columns 4 to 7 would hold 2, 2, 1, 1, and the surface's width of 6
    // leaves 2, 2 at columns 4 and 5. A rectangle wholly outside succeeds without a driver call,
    // while an unhooked copy fails without one.
    const Case cases[] = {
        {"plain", HOOK_COPYBITS, false, {2, 1, 6, 2}, TRUE, TRUE, 1, 0, {2, 1, 6, 2}, {1, 1, 2, 2}},
        {"reversed and past the surface", HOOK_COPYBITS, false, {8, 0, 4, 1}, TRUE, TRUE, 1, 0, {4, 0, 6, 1}, {2, 2}},
        {"the driver's refusal", HOOK_COPYBITS, false, {0, 0, 2, 1}, FALSE, FALSE, 1, 0, {0, 0, 2, 1}, {1, 2}},
        {"masked", HOOK_BITBLT, true, {0, 0, 2, 1}, TRUE, TRUE, 0, 1, {0, 0, 2, 1}, {1, 2}},
        {"outside the surface", HOOK_COPYBITS, false, {6, 0, 8, 1}, TRUE, TRUE, 0, 0, {}, {}},
        {"copy bits not hooked", HOOK_BITBLT, false, {0, 0, 2, 1}, TRUE, FALSE, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_draw = DeviceDraw{};
        g_draw.answer = c.driverAnswer;
        // Associating the same surface again replaces the flags of the case before.
        ASSERT_TRUE(EngAssociateSurface(surface, device, c.hooks));
        RECTL d = c.d;
        EXPECT_EQ(EngStretchBlt(page, src, c.masked ? mask : nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s,
                                c.masked ? &maskAt : nullptr, HALFTONE),
                  c.result);
        EXPECT_EQ(g_draw.copies, c.copies);
        EXPECT_EQ(g_draw.blts, c.blts);
        // With no driver call nothing was captured, so there is nothing more to compare.
        if (c.copies + c.blts == 0) continue;
        EXPECT_EQ(g_draw.target.left, c.target.left);
        EXPECT_EQ(g_draw.target.top, c.target.top);
        EXPECT_EQ(g_draw.target.right, c.target.right);
        EXPECT_EQ(g_draw.target.bottom, c.target.bottom);
        // The handed bitmap holds just the part that remains after cutting, so its origin goes
        // with the target's top left corner even when the rectangle was cut.
        EXPECT_EQ(g_draw.from.x, 0);
        EXPECT_EQ(g_draw.from.y, 0);
        EXPECT_EQ(g_draw.format, ULONG(BMF_24BPP));
        EXPECT_EQ(g_draw.pixels, c.pixels);
        if (c.masked) {
            EXPECT_EQ(g_draw.rop4, ROP4(0xCCAA));
            EXPECT_EQ(g_draw.maskBits, (std::vector<ULONG>{1, 0}));
        }
    }
    // TearDown clears the table of kDevice and not this one.
    PlatDdiRegisterDeviceHooks(device, nullptr, 0);
}

}  // namespace
