// Engine paths and clip regions: the batches a path is enumerated in, its bounds, the clip
// rectangles and the clip path, the refusal of objects the engine did not make, and the
// engine's own path drawing.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Exercises the engine's path and clip functions on objects built with PlatPath and PlatClip, on
// the engine's own clip paths and on hand-made structs. Enumerate restarts a path and copies its
// batches, and Pts turns points into comparable pairs, so a test can check a path as plain data.
// The enumeration position lives with the path or clip object, so a start call has to precede a
// walk. The live-path count, the call counters and the failure switch sit outside these objects:
// tests compare the count with an earlier reading, reset the counters and put the switch back.
struct Batch {
    FLONG flags;
    std::vector<POINTFIX> points;
};

using Points = std::vector<std::pair<LONG, LONG>>;

// POINTFIX is a plain struct without operator==; pairs let EXPECT_EQ compare whole point lists.
Points Pts(const std::vector<POINTFIX>& v) {
    Points out;
    for (const POINTFIX& p : v) out.emplace_back(p.x, p.y);
    return out;
}

// Copies each batch's points out at once, so the result does not depend on memory the engine lends
// through pptfx. The guard ends the loop after 1000 batches if the enumeration never reports its
// end.
std::vector<Batch> Enumerate(PATHOBJ* path) {
    std::vector<Batch> out;
    PATHOBJ_vEnumStart(path);
    for (int guard = 0; guard < 1000; ++guard) {
        PATHDATA pd{};
        const BOOL more = PATHOBJ_bEnum(path, &pd);
        // Stored before the test of more, because the call that returns FALSE still delivers the
        // last batch.
        out.push_back(Batch{pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
        if (!more) break;
    }
    return out;
}

TEST(EnginePaths, SubpathsAreEnumeratedInBatchesWithTheirFlags) {
    PlatPath path;
    path.MoveTo(PlatFix(1, 2));
    path.LineTo({PlatFix(3, 2), PlatFix(3, 4)});
    path.BezierTo({PlatFix(4, 4), PlatFix(5, 5), PlatFix(6, 6)});
    path.Close();
    path.MoveTo(PlatFix(10, 10));
    path.BezierTo({PlatFix(11, 10), PlatFix(12, 11), PlatFix(12, 12)});

    // Two lines and one curve in the first subpath, one curve in the second: 2 + 1 + 1 = 4. The
    // closing edge is not counted.
    EXPECT_EQ(path.object()->cCurves, 4u);
    EXPECT_EQ(path.object()->fl & PO_BEZIERS, FLONG{PO_BEZIERS});
    const std::vector<Batch> b = Enumerate(path.object());
    // Lines and curves go into separate batches, so the first subpath takes two. Its curve batch
    // has no begin flag and holds three points, since the curve starts at the previous batch's
    // last point, (3, 4).
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].flags, FLONG{PD_BEGINSUBPATH});
    EXPECT_EQ(Pts(b[0].points), Pts({PlatFix(1, 2), PlatFix(3, 2), PlatFix(3, 4)}));
    EXPECT_EQ(b[1].flags, FLONG{PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE});
    EXPECT_EQ(b[1].points.size(), 3u);
    EXPECT_EQ(b[2].flags, FLONG{PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH});
    EXPECT_EQ(b[2].points.size(), 4u);

    // A second enumeration starts over.
    EXPECT_EQ(Enumerate(path.object()).size(), 3u);

    RECTFX bounds{};
    PATHOBJ_vGetBounds(path.object(), &bounds);
    // Bounds are in 28.4 fixed point, 16 units to a pixel: x = 1 gives 16, y = 2 gives 32.
    EXPECT_EQ(bounds.xLeft, 16);
    EXPECT_EQ(bounds.yTop, 32);
    EXPECT_EQ(bounds.xRight, 12 * 16);
    EXPECT_EQ(bounds.yBottom, 12 * 16);
}

TEST(EnginePaths, ObjectsTheEngineDidNotMakeAreRefused) {
    PATHOBJ foreign{0, 3};
    // Filled with junk, so the zero count and null pointer below prove that the refusal clears the
    // output.
    PATHDATA pd{PD_BEGINSUBPATH, 7, reinterpret_cast<POINTFIX*>(1)};
    PATHOBJ_vEnumStart(&foreign);
    EXPECT_FALSE(PATHOBJ_bEnum(&foreign, &pd));
    EXPECT_EQ(pd.count, 0u);
    EXPECT_EQ(pd.pptfx, nullptr);
    RECTFX r{1, 2, 3, 4};
    PATHOBJ_vGetBounds(&foreign, &r);
    EXPECT_EQ(r.xRight, 0);
    EngDeletePath(&foreign);  // ignored

    CLIPOBJ clip{};
    clip.iDComplexity = DC_COMPLEX;
    EXPECT_EQ(CLIPOBJ_cEnumStart(&clip, FALSE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu);
    ENUMRECTS er{5, {}};
    EXPECT_FALSE(CLIPOBJ_bEnum(&clip, sizeof er, reinterpret_cast<ULONG*>(&er)));
    EXPECT_EQ(er.c, 0u);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(&clip), nullptr);

    // A path the test made is not the engine's to delete.
    const size_t live = PlatDdiLiveEnginePathCount();
    PlatPath own;
    own.MoveTo(PlatFix(0, 0));
    EngDeletePath(own.object());
    // The lone MoveTo still comes back as one batch, so the delete left the path usable.
    EXPECT_EQ(Enumerate(own.object()).size(), 1u);
    EXPECT_EQ(PlatDdiLiveEnginePathCount(), live);
}

TEST(EngineClips, RectanglesComeOneAtATimeAndAsAClosedPath) {
    PlatClip clip({{0, 0, 10, 5}, {20, 30, 25, 40}}, DC_COMPLEX, 77);
    EXPECT_EQ(clip.object()->iUniq, 77u);
    // The bounds enclose both rectangles: right is max(10, 25), bottom is max(5, 40).
    EXPECT_EQ(clip.object()->rclBounds.right, 25);
    EXPECT_EQ(clip.object()->rclBounds.bottom, 40);
    ASSERT_EQ(CLIPOBJ_cEnumStart(clip.object(), FALSE, CT_RECTANGLES, CD_ANY, 0), 2u);
    ENUMRECTS er{};
    // ENUMRECTS has room for one rectangle. TRUE means more remain; the final FALSE still comes
    // with a rectangle.
    EXPECT_TRUE(CLIPOBJ_bEnum(clip.object(), sizeof er, reinterpret_cast<ULONG*>(&er)));
    ASSERT_EQ(er.c, 1u);
    EXPECT_EQ(er.arcl[0].right, 10);
    EXPECT_FALSE(CLIPOBJ_bEnum(clip.object(), sizeof er, reinterpret_cast<ULONG*>(&er)));
    ASSERT_EQ(er.c, 1u);
    EXPECT_EQ(er.arcl[0].left, 20);
    // A buffer without room for a rectangle gets none.
    CLIPOBJ_cEnumStart(clip.object(), FALSE, CT_RECTANGLES, CD_ANY, 0);
    // A RECTL takes 16 bytes, so this is one byte short; TRUE says the rectangles are still
    // waiting.
    EXPECT_TRUE(CLIPOBJ_bEnum(clip.object(), sizeof(ULONG) + 15, reinterpret_cast<ULONG*>(&er)));
    EXPECT_EQ(er.c, 0u);

    const size_t live = PlatDdiLiveEnginePathCount();
    PATHOBJ* path = CLIPOBJ_ppoGetPath(clip.object());
    ASSERT_NE(path, nullptr);
    // The path counts as live until the caller hands it to EngDeletePath.
    EXPECT_EQ(PlatDdiLiveEnginePathCount(), live + 1);
    const std::vector<Batch> b = Enumerate(path);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].flags, FLONG{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE});
    EXPECT_EQ(Pts(b[1].points), Pts({PlatFix(20, 30), PlatFix(25, 30), PlatFix(25, 40), PlatFix(20, 40)}));
    // Three lines for each rectangle, with the closing edge left out.
    EXPECT_EQ(path->cCurves, 6u);
    EngDeletePath(path);
    EXPECT_EQ(PlatDdiLiveEnginePathCount(), live);

    PlatDdiFailClipPaths(true);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(clip.object()), nullptr);
    // The switch would otherwise make later clip path requests fail.
    PlatDdiFailClipPaths(false);
}

TEST(EnginePaths, TheEnginesStrokeDrawsStraightSegmentsOnABitmap) {
    HBITMAP bitmap = EngCreateBitmap(SIZEL{8, 8}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(bitmap, nullptr);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    ASSERT_NE(so, nullptr);
    PlatPath path;
    path.MoveTo(PlatFix(1, 1));
    path.LineTo({PlatFix(5, 1), PlatFix(5, 3)});
    BRUSHOBJ pen{};
    pen.iSolidColor = 9;
    PlatDdiResetPathCalls();
    EXPECT_TRUE(EngStrokePath(so, path.object(), nullptr, nullptr, &pen, nullptr, nullptr, 0x0D0D));
    const auto* bits = static_cast<const BYTE*>(so->pvScan0);
    const auto at = [&](int x, int y) { return bits[y * so->lDelta + x]; };
    // Both ends of a segment are drawn, so x runs from 1 to 5 inclusive.
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(at(x, 1), 9) << x;
    EXPECT_EQ(at(5, 2), 9);
    EXPECT_EQ(at(5, 3), 9);
    EXPECT_EQ(at(0, 1), 0);
    EXPECT_EQ(at(6, 1), 0);
    EXPECT_EQ(at(2, 2), 0);
    EXPECT_EQ(PlatDdiPathCalls().stroke, 1);

    // An unknown path fails; the calls are counted all the same.
    PATHOBJ foreign{};
    EXPECT_FALSE(EngFillPath(so, &foreign, nullptr, &pen, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    EXPECT_EQ(PlatDdiPathCalls().fill, 1);
    EXPECT_TRUE(EngStrokeAndFillPath(so, path.object(), nullptr, nullptr, &pen, nullptr, &pen, nullptr, 0x0D0D,
                                     FP_WINDINGMODE));
    EXPECT_EQ(PlatDdiPathCalls().strokeAndFill, 1);
    PlatDdiResetPathCalls();
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

}  // namespace
