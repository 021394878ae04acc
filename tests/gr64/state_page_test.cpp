// Drawing state of a PDEV: the raster-operation cache, the clip cache and the clip records it
// spares, the glyph cache's clearing and the per-page reset.
#include <cstring>
#include <vector>

#include "device_record.h"
#include "state_caches.h"
#include "state_clip.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "gr_fixture.h"
#include "stream_take.h"

namespace {

using Bytes = std::vector<std::uint8_t>;


class DrawingStateTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        // The clip tests need a cache to spare records, so one is made if the device came up
        // without it.
        if (pdev_->clipCache == nullptr) pdev_->clipCache = GrCreateClipCache(pdev_);
        ASSERT_NE(pdev_->clipCache, nullptr);
        // Drops whatever is on the page already, so that Take returns only the records a test
        // causes.
        GrDiscardStream(&pdev_->stream);
    }

    // What the page holds so far, then an empty stream.
    Bytes Take() { return TakeStream(pdev_); }

    // The next reservation of any size fails until Recover.
    void BreakStream() { ::BreakStream(pdev_); }
    void Recover() { RecoverStream(pdev_); }

    // Only marks the cached state as unknown and writes nothing to the stream, so a Take after the
    // next call shows that call's records alone.
    void NewPage() { GrResetPageStateCaches(pdev_); }

    PrinterDevice* pdev_ = nullptr;
};

CLIPOBJ RectClip(ULONG uniq, RECTL r) {
    CLIPOBJ c{};
    c.iUniq = uniq;
    c.rclBounds = r;
    c.iDComplexity = DC_RECT;
    return c;
}

// Builds the expected bytes: 8 header bytes and four 32-bit coordinates, 24 in all. Each
// coordinate goes low byte first, so 300 is 2C 01 00 00.
Bytes ClipRecord(RECTL r) {
    Bytes b{0x10, 0, 5, 0, 24, 0, 0, 0};
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return b;
}

const Bytes kClipOff{0x37, 0, 0, 0};

// The cache holds the low byte as asked for, not as written: 0x1CC matches 0xCC, while 0xF0 after
// 0xCC is sent although both records have the same bytes. The steps build on each other, so each
// result depends on the rows before it.
TEST_F(DrawingStateTest, RasterOperationIsSentOnlyWhenItsLowByteChanges) {
    struct Step {
        const char* name;
        DWORD rop;
        bool newPage;
        Bytes sent;
    };
    // The operation byte of 0xCC0020 sits in bits 16 to 23, so that step goes through
    // GrRop3FromRop first; passed as it is, the code would be judged by its low byte, 0x20.
    const Step steps[] = {
        {"first on the page", 0xCC, false, {0x31, 0xCC, 0, 0}},
        {"same low byte", 0x1CC, false, {}},
        {"0xF0 differs from 0xCC although it is written as 0xCC", 0xF0, false, {0x31, 0xCC, 0, 0}},
        {"0xF0 again", 0xF0, false, {}},
        {"another", 0x66, false, {0x31, 0x66, 0, 0}},
        {"a new page sends it again", 0x66, true, {0x31, 0x66, 0, 0}},
        {"from a 32-bit code", GrRop3FromRop(0xCC0020), false, {0x31, 0xCC, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.newPage) NewPage();
        EXPECT_TRUE(GrSetRop(pdev_, s.rop));
        EXPECT_EQ(Take(), s.sent);
    }
    EXPECT_FALSE(GrSetRop(nullptr, 0xCC));
}

// The cache may change only once the record is written. If a failed call stored 0x66, the retry
// would be spared and the printer would go on drawing with 0xCC.
TEST_F(DrawingStateTest, AFailedRasterOperationRecordLeavesTheCache) {
    ASSERT_TRUE(GrSetRop(pdev_, 0xCC));
    Take();
    BreakStream();
    EXPECT_FALSE(GrSetRop(pdev_, 0x66));
    Recover();
    // The cache still holds 0xCC: 0x66 is sent now, 0xCC would not have been.
    ASSERT_TRUE(GrSetRop(pdev_, 0x66));
    EXPECT_EQ(Take(), (Bytes{0x31, 0x66, 0, 0}));

    // A failure on a fresh page leaves the cache not valid, so the next call sends.
    NewPage();
    BreakStream();
    EXPECT_FALSE(GrSetRop(pdev_, 0x66));
    Recover();
    ASSERT_TRUE(GrSetRop(pdev_, 0x66));
    EXPECT_EQ(Take(), (Bytes{0x31, 0x66, 0, 0}));
}

// Rectangles are matched by value and not by id: clipA and clipAOtherId hold the same rectangle
// under ids 7 and 8 and need one record, while clipB also has id 7 and must be sent. A null clip
// and a trivial one both mean that clipping is off.
TEST_F(DrawingStateTest, ClipRecordsAreSparedWhileThePrinterHoldsThem) {
    const RECTL a{10, 20, 300, 400};
    const RECTL b{0, 0, 50, 60};
    CLIPOBJ clipA = RectClip(7, a);
    CLIPOBJ clipAOtherId = RectClip(8, a);
    CLIPOBJ clipB = RectClip(7, b);
    CLIPOBJ trivial{};
    trivial.iDComplexity = DC_TRIVIAL;
    struct Step {
        const char* name;
        CLIPOBJ* clip;
        bool newPage;
        Bytes sent;
        bool expectRecord;  // the result is a record, not 0
    };
    const Step steps[] = {
        {"a rectangle", &clipA, false, ClipRecord(a), true},
        {"the same rectangle under another id", &clipAOtherId, false, {}, true},
        {"another rectangle", &clipB, false, ClipRecord(b), true},
        {"no clip turns it off", nullptr, false, kClipOff, false},
        {"no clip again sends nothing", nullptr, false, {}, false},
        {"a trivial clip neither", &trivial, false, {}, false},
        {"the rectangle again", &clipA, false, ClipRecord(a), true},
        {"a new page sends it again", &clipA, true, ClipRecord(a), true},
        {"a new page with a clip still set", nullptr, true, kClipOff, false},
    };
    LONG_PTR lastRecord = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.newPage) NewPage();
        // The stream is empty at this point, so the next record starts at the beginning of the
        // first chunk. This is the address GrSelectClip must return if it sends one.
        const BYTE* before = pdev_->stream.firstChunk.data;
        const LONG_PTR result = GrSelectClip(pdev_, s.clip);
        ASSERT_NE(result, -1);
        // lastRecord changes only in a step that sends, so a spared step must return the earlier
        // address even though the stream has been emptied since. The address identifies the record
        // here and is not read through.
        if (s.expectRecord) {
            // A sent record is the result; a spared one is the record sent before.
            if (!s.sent.empty()) lastRecord = reinterpret_cast<LONG_PTR>(before);
            EXPECT_EQ(result, lastRecord);
        } else {
            EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(Take(), s.sent);
    }
}

// A complex clip whose region the engine cannot give as a path (here one it never made) sends
// nothing and fails the drawing call.
TEST_F(DrawingStateTest, AComplexClipWithoutAnEnginePathIsRefused) {
    CLIPOBJ complex{};
    complex.iDComplexity = DC_COMPLEX;
    complex.rclBounds = RECTL{0, 0, 10, 10};
    // Id 0 cannot be cached and 42 can; neither may turn the missing path into a result.
    for (ULONG uniq : {0u, 42u}) {
        complex.iUniq = uniq;
        EXPECT_EQ(GrSelectClip(pdev_, &complex), -1);
        EXPECT_EQ(Take(), Bytes{});
    }
    EXPECT_EQ(GrSelectClip(nullptr, nullptr), -1);
}

TEST_F(DrawingStateTest, AFailedClipRecordGivesMinusOneAndIsSentLater) {
    const RECTL a{1, 2, 3, 4};
    CLIPOBJ clip = RectClip(1, a);
    BreakStream();
    EXPECT_EQ(GrSelectClip(pdev_, &clip), -1);
    Recover();
    ASSERT_NE(GrSelectClip(pdev_, &clip), -1);
    EXPECT_EQ(Take(), ClipRecord(a));

    // If this failed call marked the clip as off, the next one would return 0 without sending, and
    // later drawing would stay clipped to the old rectangle.
    BreakStream();
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), -1);
    Recover();
    // The printer still holds the rectangle: the clip-off record is still owed.
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), 0);
    EXPECT_EQ(Take(), kClipOff);
}

TEST_F(DrawingStateTest, WithoutACacheTheClipIsTurnedOffEveryTime) {
    pdev_->clipCache = GrFreeClipCache(pdev_, pdev_->clipCache);
    ASSERT_EQ(pdev_->clipCache, nullptr);
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), 0);
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), 0);
    EXPECT_EQ(Take(), (Bytes{0x37, 0, 0, 0, 0x37, 0, 0, 0}));
    CLIPOBJ clip = RectClip(1, RECTL{1, 2, 3, 4});
    EXPECT_GT(GrSelectClip(pdev_, &clip), 0);
    EXPECT_GT(GrSelectClip(pdev_, &clip), 0);
    // Two clip records of 24 bytes each, so the second call was not spared.
    EXPECT_EQ(Take().size(), 48u);
}

TEST_F(DrawingStateTest, ClipCacheMatchesRectanglesByValueAndComplexClipsById) {
    void* cache = GrCreateClipCache(pdev_);
    ASSERT_NE(cache, nullptr);
    const auto* c = static_cast<const GrClipCache*>(cache);
    EXPECT_EQ(c->valid, 0u);
    EXPECT_EQ(c->kind, kClipNone);
    // Only the address matters: the cache hands back the pointer it was given.
    BYTE record[4] = {};
    const RECTL r{1, 2, 3, 4};
    const RECTL other{1, 2, 3, 5};
    EXPECT_EQ(GrFindClip(cache, 5, kClipRect, &r), nullptr);  // not valid yet
    EXPECT_EQ(GrStoreClip(cache, 5, record, kClipRect, &r), 1);
    EXPECT_EQ(GrFindClip(cache, 99, kClipRect, &r), record);
    EXPECT_EQ(GrFindClip(cache, 5, kClipRect, &other), nullptr);
    // Id 5 was stored, but for a rectangle, so a complex lookup with the same id must miss: the
    // kind has to match as well.
    EXPECT_EQ(GrFindClip(cache, 5, kClipComplex, nullptr), nullptr);

    ASSERT_EQ(GrStoreClip(cache, 77, record, kClipComplex, nullptr), 1);
    EXPECT_EQ(GrFindClip(cache, 77, kClipComplex, nullptr), record);
    EXPECT_EQ(GrFindClip(cache, 78, kClipComplex, nullptr), nullptr);
    GrResetClipCache(cache);
    EXPECT_EQ(GrFindClip(cache, 77, kClipComplex, nullptr), nullptr);
    EXPECT_EQ(c->kind, kClipComplex);  // the kind survives the reset

    GrResetClipCache(nullptr);
    EXPECT_EQ(GrStoreClip(nullptr, 1, record, kClipRect, &r), 0);
    EXPECT_EQ(GrFindClip(nullptr, 1, kClipRect, &r), nullptr);
    EXPECT_EQ(GrFreeClipCache(pdev_, cache), nullptr);
}

// Blocks of the PDEV's pool (each block's first word links to the next).
std::size_t PoolBlocks(const MemoryPool* pool) {
    std::size_t n = 0;
    for (void* const* block = static_cast<void* const*>(pool->head); block != nullptr;
         block = static_cast<void* const*>(*block))
        ++n;
    return n;
}

TEST_F(DrawingStateTest, ClearingTheGlyphCacheFreesEveryEntryAndAdvancesTheGeneration) {
    const std::size_t before = PoolBlocks(pdev_->pool);
    // Three entries in one bucket's chain and one in another.
    for (int bucket : {5, 5, 5, 1023}) {
        auto* e = static_cast<GrGlyphEntry*>(GrPoolAlloc(pdev_->pool, sizeof(GrGlyphEntry)));
        ASSERT_NE(e, nullptr);
        std::memset(static_cast<void*>(e), 0, sizeof *e);
        e->next = static_cast<GrGlyphEntry*>(pdev_->glyphCache[bucket]);
        pdev_->glyphCache[bucket] = e;
    }
    // One allocation adds exactly one block, which is what makes the block count a measure of the
    // entries freed.
    ASSERT_EQ(PoolBlocks(pdev_->pool), before + 4);
    pdev_->glyphGeneration = 41;
    EXPECT_TRUE(GrClearGlyphCache(pdev_));
    // Each entry went back to the pool.
    EXPECT_EQ(PoolBlocks(pdev_->pool), before);
    for (void* head : pdev_->glyphCache) EXPECT_EQ(head, nullptr);
    EXPECT_EQ(pdev_->glyphGeneration, 42);

    // The generation wraps from 0xFFFF to 0, and it advances even though the cache is already
    // empty. A null device counts as success.
    pdev_->glyphGeneration = 0xFFFF;
    EXPECT_TRUE(GrClearGlyphCache(pdev_));
    EXPECT_EQ(pdev_->glyphGeneration, 0);
    EXPECT_TRUE(GrClearGlyphCache(nullptr));
}

TEST_F(DrawingStateTest, APageStartClearsEveryValidFlagAndKeepsTheValues) {
    PdevStateCaches& caches = pdev_->stateCaches;
    caches.lineValid = caches.ropValid = caches.modeValid = caches.patternValid = caches.colorValid =
        caches.fontValid = 1;
    // The stored value survives the page start and may no longer match the printer, so code that
    // reads it has to look at the valid flag first.
    caches.ropValue = 0x66;
    auto* clip = static_cast<GrClipCache*>(pdev_->clipCache);
    clip->valid = 1;
    clip->kind = kClipRect;
    NewPage();
    // The OR is 0 only if all six flags are 0, so one check covers them.
    EXPECT_EQ(caches.lineValid | caches.ropValid | caches.modeValid | caches.patternValid | caches.colorValid |
                  caches.fontValid,
              0);
    EXPECT_EQ(caches.ropValue, 0x66);
    EXPECT_EQ(clip->valid, 0u);
    EXPECT_EQ(clip->kind, kClipRect);
}

}  // namespace
