// The per-page state caches of background mode, brush pattern and colour, brush selection,
// and the mix, colour and transform conversions the drawing hooks share.
#include <cstring>
#include <functional>

#include "brush_fixture.h"
#include "device_record.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_page.h"
#include "stream_inputs.h"
#include "stream_records.h"

namespace {

class StateCacheTest : public BrushFixture {
protected:
    // Makes the caches forget what was sent, so the next setters send their records even for
    // unchanged values. It writes nothing to the stream itself.
    void NewPage() { GrResetPageStateCaches(pdev_); }

    // A fill the way the drawing hooks send one: brush, colour state, background mode and raster
    // operation, each through its cache. False when any setter fails.
    bool Fill(BRUSHOBJ* brush, DWORD rop4) {
        // For a solid brush this is the scratch brush in the device record; for others it is the
        // realisation held by the brush object.
        RealizedBrush* chosen = GrSelectBrush(pdev_, target_, brush, nullptr);
        if (chosen == nullptr || !GrSetPattern(pdev_, chosen)) return false;
        ColorState state{};
        // Sets the mix and the mode of the state from the raster operation, so it has to come
        // before GrSetBkMode and GrSetRop, which take their values from there.
        GrMixToBrushState(pdev_, GrMixFromRop4(rop4), &state, 0);
        state.first = chosen->foreground;
        state.second = chosen->background;
        // Brush colours are in engine order, while the colour record wants bits 16-23 first. A
        // second swap would undo the first, so it is done once, after both colours are in place.
        GrSwapStateColors(&state);
        state.purpose = 0;
        state.hostMatched = chosen->hostMatched;
        // The chain stops at the first setter that fails, so later records are not sent after a
        // failure.
        return GrSetColor(pdev_, &state) && GrSetBkMode(pdev_, static_cast<DWORD>(state.mode)) &&
               GrSetRop(pdev_, GrMapRop2(static_cast<BYTE>(state.mix)));
    }

    // Opcodes of the records in page data, in order.
    static Bytes Opcodes(const Bytes& data) {
        // Walks from record to record, so data must start at the beginning of one; a wrong length
        // would make payload bytes look like opcodes.
        Bytes ops;
        size_t at = 0;
        while (at < data.size()) {
            const BYTE op = data[at];
            ops.push_back(op);
            size_t length = 4;
            // A colour record carries its whole length in byte 1.
            if (op == 0x30) length = data[at + 1];
            // A brush record has its data length in bytes 4 and 5, low byte first. Adding 9 and
            // clearing the low two bits counts the 6-byte head and rounds up to 4: 0 gives 8 and
            // 128 gives 136.
            if (op == 0x40) length = (size_t(data[at + 4] | (data[at + 5] << 8)) + 9) & ~size_t{3};
            at += length;
        }
        return ops;
    }

    PlatBrushSpec Solid(ULONG color) {
        PlatBrushSpec spec;
        spec.solidColor = color;
        spec.target = target_;
        return spec;
    }
    PlatBrushSpec Hatch(ULONG hatch) {
        PlatBrushSpec spec;
        spec.target = target_;
        spec.hatch = hatch;
        return spec;
    }
};

TEST_F(StateCacheTest, ASecondIdenticalFillSendsNoStateUntilTheNextPage) {
    PlatBrush solid(Solid(0x0000FF));
    ASSERT_TRUE(Fill(solid.object(), 0xF0F0));
    // Brush, colour, background mode and raster operation, in the order in which Fill calls the
    // setters.
    EXPECT_EQ(Opcodes(Take()), (Bytes{0x40, 0x30, 0x32, 0x31}));
    ASSERT_TRUE(Fill(solid.object(), 0xF0F0));
    EXPECT_EQ(Take(), Bytes{});
    NewPage();
    ASSERT_TRUE(Fill(solid.object(), 0xF0F0));
    const Bytes page2 = Take();
    EXPECT_EQ(Opcodes(page2), (Bytes{0x40, 0x30, 0x32, 0x31}));
    // Solid brush; the colour's bits 16-23 first, white behind it; opaque; copy-pen.
    const Bytes expected{0x40, 0x00, 0, 1, 0, 0, 0, 0,                      //
                         0x30, 12, 0x09, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,  //
                         0x32, 2, 0, 0,                                     //
                         0x31, 0xCC, 0, 0};
    EXPECT_EQ(page2, expected);
}

TEST_F(StateCacheTest, PatternsAreResentAndSolidBrushesAreNot) {
    PlatBrush hatch(Hatch(HS_CROSS));
    PlatBrush black(Solid(0));
    PlatBrush white(Solid(0xFFFFFF));
    struct Step {
        const char* name;
        BRUSHOBJ* brush;
        bool sent;
    };
    // The cache remembers the kind of brush, which cannot tell two patterns apart, so a pattern
    // goes out again even when it is the same one. A solid brush record holds no colour, so going
    // from black to white needs no new one; the colour travels in the colour record.
    const Step steps[] = {
        {"pattern", hatch.object(), true},      {"the same pattern again", hatch.object(), true},
        {"solid after a pattern", black.object(), true}, {"solid after solid", white.object(), false},
        {"pattern after solid", hatch.object(), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        RealizedBrush* brush = GrSelectBrush(pdev_, target_, s.brush, nullptr);
        ASSERT_NE(brush, nullptr);
        ASSERT_TRUE(GrSetPattern(pdev_, brush));
        const Bytes sent = Take();
        EXPECT_EQ(!sent.empty(), s.sent);
        if (!sent.empty()) EXPECT_EQ(sent[0], 0x40);
    }
    // The hatch was selected three times but realised once; sending it again does not realise it
    // again.
    EXPECT_EQ(hatch.RealizeCalls(), 1);
    EXPECT_FALSE(GrSetPattern(pdev_, nullptr));
    EXPECT_FALSE(GrSetPattern(nullptr, GrSelectBrush(pdev_, target_, black.object(), nullptr)));
}

TEST_F(StateCacheTest, BackgroundModeIsSentWhenItChanges) {
    struct Step {
        DWORD mode;
        bool newPage;
        Bytes sent;
    };
    // 0x101 has the low byte 1, the mode already held, so nothing is sent. The last step repeats
    // mode 1 on a new page, where the held value no longer counts.
    const Step steps[] = {
        {2, false, {0x32, 2, 0, 0}}, {2, false, {}}, {1, false, {0x32, 1, 0, 0}},
        {0x101, false, {}},  // only the byte counts
        {1, true, {0x32, 1, 0, 0}},
    };
    for (const Step& s : steps) {
        if (s.newPage) NewPage();
        EXPECT_TRUE(GrSetBkMode(pdev_, s.mode));
        EXPECT_EQ(Take(), s.sent) << s.mode;
    }
    EXPECT_FALSE(GrSetBkMode(nullptr, 1));
}

TEST_F(StateCacheTest, EveryColourFieldThatReachesThePrinterIsCompared) {
    // The third-colour switch and the host-matched field stay 0, so the cases below can turn them
    // on one at a time.
    ColorState base{};
    base.mode = 2;
    base.first = 0x102030;
    base.second = 0x405060;
    base.third = 0x708090;
    base.purpose = 0;
    struct Case {
        const char* name;
        void (*change)(ColorState&);
        bool sent;
    };
    // A change must be sent if it alters the colour record. The third colour is left out of the
    // record while its switch is 0, and the mix belongs to the raster operation, so those two
    // changes must send nothing.
    const Case cases[] = {
        {"nothing", [](ColorState&) {}, false},
        {"first colour", [](ColorState& s) { s.first = 1; }, true},
        {"second colour", [](ColorState& s) { s.second = 1; }, true},
        {"second colour while transparent",
         [](ColorState& s) {
             s.mode = 1;
             s.second = 1;
         },
         true},
        {"mode", [](ColorState& s) { s.mode = 1; }, true},
        {"purpose", [](ColorState& s) { s.purpose = 2; }, true},
        {"host-matched", [](ColorState& s) { s.hostMatched = 1; }, true},
        {"third-colour switch", [](ColorState& s) { s.thirdSwitch = 1; }, true},
        {"third colour while it is not sent", [](ColorState& s) { s.third = 1; }, false},
        {"mix alone", [](ColorState& s) { s.mix = 6; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new page forces the base state out, and Take() throws that record away. What is
        // taken after the second call is then due to the change alone.
        NewPage();
        ASSERT_TRUE(GrSetColor(pdev_, &base));
        Take();
        ColorState changed = base;
        c.change(changed);
        ASSERT_TRUE(GrSetColor(pdev_, &changed));
        EXPECT_EQ(!Take().empty(), c.sent);
    }

    // While the third colour is sent, a change of it is a change.
    ColorState stroke = base;
    // With the switch on, the record holds three colours: 4 bytes of head and 3 * 3 of colour make
    // 13, padded to 16.
    stroke.thirdSwitch = 1;
    ASSERT_TRUE(GrSetColor(pdev_, &stroke));
    Take();
    stroke.third = 0x111111;
    ASSERT_TRUE(GrSetColor(pdev_, &stroke));
    EXPECT_EQ(Take().size(), 16u);
    EXPECT_FALSE(GrSetColor(pdev_, nullptr));
}

TEST_F(StateCacheTest, HostMatchingAloneFlipsFlag0x80) {
    ColorState s{};
    s.mode = 1;
    s.first = 0x112233;
    ASSERT_TRUE(GrSetColor(pdev_, &s));
    // Mode 1 sends the first colour alone: 4 + 3 bytes padded to 8. The setter does not swap, so
    // 0x112233 goes out low byte first as 33 22 11.
    EXPECT_EQ(Take(), (Bytes{0x30, 8, 0x01, 0, 0x33, 0x22, 0x11, 0}));
    s.hostMatched = 1;
    ASSERT_TRUE(GrSetColor(pdev_, &s));
    // The colour is unchanged, so the record goes out because of the host-matched field, which
    // adds 0x80 to byte 2. Clearing it must send a record again, or the printer would keep the
    // flag.
    EXPECT_EQ(Take(), (Bytes{0x30, 8, 0x81, 0, 0x33, 0x22, 0x11, 0}));
    s.hostMatched = 0;
    ASSERT_TRUE(GrSetColor(pdev_, &s));
    EXPECT_EQ(Take(), (Bytes{0x30, 8, 0x01, 0, 0x33, 0x22, 0x11, 0}));
}

// Compares field by field. A cache field that is not listed here could change after a failure
// without the test below noticing.
bool SameCaches(const PdevStateCaches& a, const PdevStateCaches& b) {
    return a.modeValid == b.modeValid && a.modeValue == b.modeValue && a.patternValid == b.patternValid &&
           a.patternKind == b.patternKind && a.colorValid == b.colorValid && a.colorMode == b.colorMode &&
           a.colorThirdSwitch == b.colorThirdSwitch && a.colorSecond == b.colorSecond &&
           a.colorFirst == b.colorFirst && a.colorThird == b.colorThird && a.colorPurpose == b.colorPurpose &&
           a.colorHostMatched == b.colorHostMatched && a.ropValid == b.ropValid && a.ropValue == b.ropValue;
}

// A failed record leaves each cache as it was: on a fresh page it stays not valid, and after
// a record it still holds the state sent before.
TEST_F(StateCacheTest, AFailedRecordLeavesEveryCacheAsItWas) {
    PlatBrush hatch(Hatch(HS_VERTICAL));
    PlatBrush solid(Solid(0x123456));
    RealizedBrush* pattern = GrSelectBrush(pdev_, target_, hatch.object(), nullptr);
    ASSERT_NE(pattern, nullptr);
    ColorState one{};
    one.mode = 1;
    one.first = 1;
    ColorState two = one;
    two.first = 2;
    struct Setter {
        const char* name;
        std::function<BOOL()> first;   // what the printer holds before the failure
        std::function<BOOL()> second;  // the setter that fails
    };
    // The second setter of each pair asks for a different state from the first, so its record is
    // needed and can fail. Selecting the solid brush fills the scratch brush in the device record
    // and leaves the hatch realisation held in pattern alone.
    const Setter setters[] = {
        {"mode", [&] { return GrSetBkMode(pdev_, 1); }, [&] { return GrSetBkMode(pdev_, 2); }},
        {"pattern", [&] { return GrSetPattern(pdev_, pattern); },
         [&] { return GrSetPattern(pdev_, GrSelectBrush(pdev_, target_, solid.object(), nullptr)); }},
        {"colour", [&] { return GrSetColor(pdev_, &one); }, [&] { return GrSetColor(pdev_, &two); }},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        NewPage();
        const PdevStateCaches empty = pdev_->stateCaches;
        BreakStream();
        // Failure on a fresh page: had the cache been marked valid here, the retry after Recover()
        // would send nothing and the printer would miss the state.
        EXPECT_FALSE(s.first());
        EXPECT_TRUE(SameCaches(pdev_->stateCaches, empty));
        Recover();
        ASSERT_TRUE(s.first());
        Take();
        // Now the caches hold a state that did reach the printer, and the second failure must not
        // replace it with one that did not.
        const PdevStateCaches held = pdev_->stateCaches;
        BreakStream();
        EXPECT_FALSE(s.second());
        EXPECT_TRUE(SameCaches(pdev_->stateCaches, held));
        Recover();
        // The cache still holds the first state: the second one is sent now.
        ASSERT_TRUE(s.second());
        EXPECT_FALSE(Take().empty());
    }
}

TEST_F(StateCacheTest, SelectingABrush) {
    EXPECT_EQ(GrSelectBrush(pdev_, target_, nullptr, nullptr), nullptr);

    PlatBrushSpec spec = Solid(0x00ABCDEF);
    spec.colorType = BR_HOST_ICM;
    PlatBrush solid(spec);
    RealizedBrush* scratch = GrSelectBrush(pdev_, target_, solid.object(), nullptr);
    ASSERT_NE(scratch, nullptr);
    // A solid brush is not realised; it is written into the scratch brush of the device. The next
    // selection of a solid brush reuses that memory, so the pointer is good only until then.
    EXPECT_EQ(static_cast<void*>(scratch), static_cast<void*>(pdev_->scratchBrush));
    EXPECT_EQ(scratch->kind, kBrushKindSolid);
    EXPECT_EQ(scratch->foreground, 0x00ABCDEFu);
    EXPECT_EQ(scratch->background, 0xFFFFFFu);
    EXPECT_EQ(scratch->bitsPerPixel, 0);
    EXPECT_EQ(scratch->side, 0);
    EXPECT_EQ(scratch->hostMatched, 1u);

    // The host-matched field follows the brush in use, also for a realised brush.
    PlatBrush hatch(Hatch(HS_HORIZONTAL));
    RealizedBrush* realised = GrSelectBrush(pdev_, target_, hatch.object(), nullptr);
    ASSERT_NE(realised, nullptr);
    EXPECT_EQ(static_cast<void*>(realised), hatch.object()->pvRbrush);
    EXPECT_EQ(realised->kind, kBrushKindHatch);
    EXPECT_EQ(realised->hostMatched, 0u);
    // The colour type changes after the realisation was made. The next selection must update the
    // field in the existing realisation, and the call count below stays at 1.
    hatch.object()->flColorType = BR_HOST_ICM;
    EXPECT_EQ(GrSelectBrush(pdev_, target_, hatch.object(), nullptr)->hostMatched, 1u);
    EXPECT_EQ(hatch.RealizeCalls(), 1);

    // A pattern brush the driver cannot realise gives no brush.
    PlatBrush missing(Hatch(HS_DDI_MAX));  // a pattern brush without a pattern
    EXPECT_EQ(GrSelectBrush(pdev_, target_, missing.object(), nullptr), nullptr);
    // Even a plain hatch gives a null brush when its realisation cannot get memory, so callers
    // such as Fill must test the result.
    PlatDdiFailBrushMemory(true);
    PlatBrush starved(Hatch(HS_CROSS));
    EXPECT_EQ(GrSelectBrush(pdev_, target_, starved.object(), nullptr), nullptr);
}

TEST_F(StateCacheTest, MixesFromRasterOperations) {
    struct Case {
        DWORD rop4;
        WORD mix;
        WORD stateMix;
        SHORT mode;
    };
    // Each byte of the low 16 bits is converted by itself: 0xF0 gives 0x0D, 0xAA gives 0x0B, 0x5A
    // gives 7 and 0x00 gives 1, while a byte that depends on more than pattern and destination
    // gives 0. The low byte becomes the mix of the state, and a high byte of 0x0B selects mode 1,
    // the others here mode 2.
    const Case cases[] = {
        {0xAAF0, 0x0B0D, 13, 1},    // background R2_NOP: transparent
        {0xF0F0, 0x0D0D, 13, 2},    // pattern copy both ways: opaque
        {0x1234, 0x0000, 0, 2},     // not pattern-only
        {0xCC0020F0, 0x000D, 13, 2},  // only the low 16 bits count
        {0x5A00, 0x0701, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop4);
        EXPECT_EQ(GrMixFromRop4(c.rop4), c.mix);
        ColorState s{};
        // A value that is neither 0 nor 1, to show that the switch is written and not left as it
        // was.
        s.thirdSwitch = 5;
        EXPECT_EQ(GrMixToBrushState(pdev_, c.mix, &s, 0), 1);
        EXPECT_EQ(s.mix, c.stateMix);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.thirdSwitch, 0);
    }
    ColorState s{};
    // Only the last argument differs from the calls above: 1 turns the third-colour switch on,
    // while 0 and 2 turn it off.
    GrMixToBrushState(pdev_, 0x0D0D, &s, 1);
    EXPECT_EQ(s.thirdSwitch, 1);
    GrMixToBrushState(pdev_, 0x0D0D, &s, 2);
    EXPECT_EQ(s.thirdSwitch, 0);
    // Takes bits 16-23 of a full raster operation code.
    EXPECT_EQ(GrRop3FromRop(0xCC0020), 0xCCu);
}

TEST_F(StateCacheTest, ColourBytesAreSwappedForTheColourRecord) {
    // The first and third bytes change places; the top byte, 0xAA, stays where it is.
    DWORD c = 0xAA112233;
    GrSwapColorBytes(&c);
    EXPECT_EQ(c, 0xAA332211u);

    ColorState s{};
    s.first = 0x010203;
    s.second = 0x040506;
    s.third = 0;
    GrSwapStateColors(&s);
    EXPECT_EQ(s.first, 0x030201u);
    EXPECT_EQ(s.second, 0x060504u);
    EXPECT_EQ(s.third, 0u);
    s.third = 0x070809;
    // The second call swaps all three colours again, so the first returns to 0x010203. The
    // function undoes itself and must run once for each state that is sent.
    GrSwapStateColors(&s);
    EXPECT_EQ(s.third, 0x090807u);
    EXPECT_EQ(s.first, 0x010203u);  // swapped back
}

TEST_F(StateCacheTest, TransformScaleInFixedPoint) {
    struct Case {
        const char* name;
        XFORML m;
        ULONG complexity;
        LONG scale;
    };
    // The result is the mean size of the two diagonal entries times 256, without their signs: (2 +
    // 3) / 2 * 256 = 640. For 0.999 it is 255.7, cut to 255. The identity is answered with -1 and
    // not 256, so callers must treat -1 as a case of its own. Huge values stop at the largest
    // LONG.
    const Case cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, GX_IDENTITY, -1},
        {"identity complexity wins over the matrix", {5, 0, 0, 5, 0, 0}, GX_IDENTITY, -1},
        {"scale 2 and -3", {2.0f, 0, 0, -3.0f, 0, 0}, GX_SCALE, 640},
        {"offset only", {1, 0, 0, 1, 7, 9}, GX_OFFSET, 256},
        {"truncated towards zero", {0.999f, 0, 0, -0.999f, 0, 0}, GX_GENERAL, 255},
        {"huge values stay within range", {1e30f, 0, 0, 1e30f, 0, 0}, GX_SCALE, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatXform xform(c.m, c.complexity);
        EXPECT_EQ(GrGetXformScale(xform.object()), c.scale);
    }
    EXPECT_EQ(GrGetXformScale(nullptr), -1);
    // An XFORMOBJ that did not come from PlatXform has no matrix to read, and the answer is -1,
    // the same as for null and the identity.
    XFORMOBJ stranger{};
    EXPECT_EQ(GrGetXformScale(&stranger), -1);
}

}  // namespace
