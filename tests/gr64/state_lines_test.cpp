// Line attributes: the pen conversion (width, join, cap, miter limit, dash mask, unit and
// phase) and the line-state records that are sent only when the printer's state differs.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "device_record.h"
#include "state_lines.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "stream_records.h"
#include "gr_fixture.h"
#include "stream_take.h"

namespace {

using Bytes = std::vector<std::uint8_t>;


class LineAttrsTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        // Cosmetic dash lengths are scaled by the resolution, so the expected masks hold only for
        // this value.
        pdev_->resolution = 600;
        GrDiscardStream(&pdev_->stream);
    }

    // What the page holds so far, then an empty stream.
    Bytes Take() { return TakeStream(pdev_); }
    // The next reservation of any size fails until Recover.
    void BreakStream() { ::BreakStream(pdev_); }
    void Recover() { RecoverStream(pdev_); }

    PrinterDevice* pdev_ = nullptr;
};

FLOAT_LONG F(float e) {
    FLOAT_LONG v;
    v.e = e;
    return v;
}
// FLOAT_LONG is a union: cosmetic styles hold their lengths as integers and geometric styles as
// floats, so a case has to use the helper that matches its LA_GEOMETRIC flag.
FLOAT_LONG L(LONG l) {
    FLOAT_LONG v;
    v.l = l;
    return v;
}

struct Pen {
    FLONG fl = 0;
    float width = 0;
    ULONG join = JOIN_ROUND;
    ULONG cap = ENDCAP_ROUND;
    float miter = 0;
    std::vector<FLOAT_LONG> style;

    // The result points into style without owning it, so the Pen must outlive the LINEATTRS and
    // its style must not change size in between. An empty style gives a null pointer and a count
    // of 0.
    LINEATTRS Make() {
        LINEATTRS la{};
        la.fl = fl;
        la.iJoin = join;
        la.iEndCap = cap;
        la.elWidth.e = width;
        la.eMiterLimit = miter;
        la.cstyle = static_cast<ULONG>(style.size());
        la.pstyle = style.empty() ? nullptr : style.data();
        return la;
    }
};

struct DashCase {
    const char* name;
    FLONG fl;  // LA_ flags besides LA_STYLED (LA_GEOMETRIC lines get width 1.0)
    std::vector<FLOAT_LONG> style;
    int ok;
    DWORD mask;
    WORD unit;
    WORD phase;
};

TEST_F(LineAttrsTest, DashMasksUnitsAndPhases) {
    const std::vector<DashCase> cases = {
        // Cosmetic styles step in resolution / 50 = 12 dots at 600 dpi.
        {"cosmetic 1-1: 13 ones, then zeros", 0, {L(1), L(1)}, 1, 0xFFF80000, 1, 0},
        {"geometric 4-4 repeats four times", LA_GEOMETRIC, {F(4), F(4)}, 1, 0xF0F0F0F0, 1, 0},
        {"geometric 3-2 repeats with the remainder on the first", LA_GEOMETRIC, {F(3), F(2)}, 1, 0xF1CE739C, 1, 0},
        {"cosmetic 3-1 is scaled to 32 bits", 0, {L(3), L(1)}, 1, 0xFFFFFF00, 1, 0},
        {"cosmetic 10-10 takes a unit of 7", 0, {L(10), L(10)}, 1, 0xFFFF0000, 7, 0},
        {"cosmetic 1-1-1: shortfall to the first, odd last dash", 0, {L(1), L(1), L(1)}, 1, 0xFFE003FF, 1, 0},
        {"cosmetic unit above 255 is held at 255", 0, {L(1000), L(1000)}, 1, 0xFFFF0000, 255, 0},
        {"geometric unit above 255 fails", LA_GEOMETRIC, {F(9000), F(9000)}, 0, 0xFFFFFFFF, 1, 0},
        {"a zero length takes the next one's", LA_GEOMETRIC, {F(0), F(4)}, 1, 0xF0F0F0F0, 1, 0},
        {"a zero last length takes the previous one's", LA_GEOMETRIC, {F(4), F(0)}, 1, 0xF0F0F0F0, 1, 0},
        {"start gap gives the phase", LA_STARTGAP, {L(6), L(1), L(1)}, 1, 0xFFF80000, 1, 8},
        {"start gap leaving one element is solid", LA_STARTGAP, {L(6), L(1)}, 1, 0xFFFFFFFF, 1, 0},
        {"a single element is solid", 0, {L(3)}, 1, 0xFFFFFFFF, 1, 0},
        {"lengths adding to zero are solid", 0, {L(0), L(0)}, 1, 0xFFFFFFFF, 1, 0},
        {"negative cosmetic lengths count as zero", 0, {L(-5), L(-5)}, 1, 0xFFFFFFFF, 1, 0},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pen pen;
        pen.fl = c.fl | LA_STYLED;
        // A styled geometric line wider than 1 is refused, so a larger width would make the
        // geometric dash cases fail.
        pen.width = 1.0f;
        pen.style = c.style;
        LINEATTRS la = pen.Make();
        LineAttr out{};
        // -1 is neither of the two results, so the check below shows that the flag is written even
        // when the conversion fails.
        int geometric = -1;
        EXPECT_EQ(GrConvertLineAttrs(pdev_, &la, 0x123456, nullptr, &out, &geometric), c.ok);
        EXPECT_EQ(geometric, (c.fl & LA_GEOMETRIC) != 0 ? 1 : 0);
        if (c.ok == 0) continue;
        EXPECT_EQ(out.dashMask, c.mask);
        EXPECT_EQ(out.styleUnit, c.unit);
        EXPECT_EQ(out.stylePhase, c.phase);
        EXPECT_EQ(out.width, 1);
        EXPECT_EQ(out.color, 0x123456u);
    }
}

// Miter limits are in 256ths and held between 1 and 32767: 4.5 becomes 1152 and 0.25 becomes 256.
// The width is truncated before scaling and again after it: 3.9 at scale 2 is 3 * 2 = 6, and 3 at
// scale 0.5 is 1.5, so 1. Codes are 0 for round, 1 for bevel or butt and 2 for miter or square;
// the unknown value 99 becomes 0. Cosmetic lines ignore the width, join and cap they are given.
TEST_F(LineAttrsTest, WidthJoinCapAndMiterLimit) {
    PlatXform half(XFORML{0.5f, 0, 0, 0.5f, 0, 0}, GX_SCALE);
    // Scale 0 fails a width of 3 but not one of -2, because a width below 1 becomes 1 without
    // being scaled.
    PlatXform flat(XFORML{0, 0, 0, 0, 0, 0}, GX_SCALE);
    PlatXform twice(XFORML{2, 0, 0, 2, 0, 0}, GX_SCALE);
    struct Case {
        const char* name;
        FLONG fl;
        float width;
        XFORMOBJ* xform;
        ULONG join, cap;
        float miter;
        int ok;
        WORD w, j, c;
        DWORD limit;
    } cases[] = {
        {"cosmetic: width 1, round, default limit", 0, 7, nullptr, JOIN_MITER, ENDCAP_BUTT, 3, 1, 1, 0, 0, 2560},
        {"cosmetic styled takes the limit", LA_STYLED, 0, nullptr, JOIN_MITER, ENDCAP_BUTT, 4.5f, 1, 1, 0, 0, 1152},
        {"geometric identity", LA_GEOMETRIC, 3, nullptr, JOIN_MITER, ENDCAP_SQUARE, 10, 1, 3, 2, 2, 2560},
        {"geometric scale 0.5", LA_GEOMETRIC, 3, half.object(), JOIN_BEVEL, ENDCAP_BUTT, 1, 1, 1, 1, 1, 256},
        {"geometric scale 2", LA_GEOMETRIC, 3.9f, twice.object(), 99, 99, 0.25f, 1, 6, 0, 0, 256},
        {"geometric scale 0 fails", LA_GEOMETRIC, 3, flat.object(), JOIN_ROUND, ENDCAP_ROUND, 1, 0, 0, 0, 0, 0},
        {"geometric below 1 is 1 whatever the scale", LA_GEOMETRIC, -2, flat.object(), 0, 0, 1e9f, 1, 1, 0, 0,
         8388352},
        {"limit held at 32767", LA_GEOMETRIC, 1, nullptr, 0, 0, 40000, 1, 1, 0, 0, 8388352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pen pen;
        pen.fl = c.fl;
        pen.width = c.width;
        pen.join = c.join;
        pen.cap = c.cap;
        pen.miter = c.miter;
        LINEATTRS la = pen.Make();
        LineAttr out{};
        int geometric = -1;
        ASSERT_EQ(GrConvertLineAttrs(pdev_, &la, 5, c.xform, &out, &geometric), c.ok);
        EXPECT_EQ(geometric, (c.fl & LA_GEOMETRIC) != 0 ? 1 : 0);
        if (c.ok == 0) continue;
        EXPECT_EQ(out.width, c.w);
        EXPECT_EQ(out.join, c.j);
        EXPECT_EQ(out.endCap, c.c);
        EXPECT_EQ(out.miterLimit, c.limit);
        EXPECT_EQ(out.dashMask, 0xFFFFFFFFu);
        EXPECT_EQ(out.reserved, 0);
    }
}

TEST_F(LineAttrsTest, WidthHeldAsAnIntegerAndWideStyledLines) {
    // A width whose float value truncates to 0 is read as the integer it holds.
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    // As a float this bit pattern is a tiny denormal number that truncates to 0, and that is what
    // leads to the integer reading.
    la.elWidth.l = 5;
    LineAttr out{};
    int geometric = 0;
    ASSERT_EQ(GrConvertLineAttrs(pdev_, &la, 0, nullptr, &out, &geometric), 1);
    EXPECT_EQ(out.width, 5);

    // A styled line wider than 1 is left to the engine.
    std::vector<FLOAT_LONG> style = {F(4), F(4)};
    // fl is still LA_GEOMETRIC without LA_STYLED, so it is the style array that makes this line
    // count as styled.
    la.elWidth.e = 3;
    la.cstyle = 2;
    la.pstyle = style.data();
    EXPECT_EQ(GrConvertLineAttrs(pdev_, &la, 0, nullptr, &out, &geometric), 0);
    EXPECT_EQ(geometric, 1);

    EXPECT_EQ(GrConvertLineAttrs(pdev_, nullptr, 0, nullptr, &out, &geometric), 0);
}

LineAttr Attr(WORD width, DWORD mask, WORD unit, WORD phase, WORD cap, WORD join, DWORD limit) {
    LineAttr a{};
    a.width = width;
    a.dashMask = mask;
    a.styleUnit = unit;
    a.stylePhase = phase;
    a.endCap = cap;
    a.join = join;
    a.miterLimit = limit;
    return a;
}

// Steps by record length: style and join records take 8 bytes and anything else is taken as 4.
// This works only on a page of line-state records, since a record of another length would put the
// walk out of step.
Bytes Opcodes(const Bytes& page) {
    Bytes out;
    for (size_t i = 0; i < page.size();) {
        out.push_back(page[i]);
        i += (page[i] == kOpLineStyle || page[i] == kOpLineJoin) ? 8 : 4;
    }
    return out;
}

// Record 0x33 carries unit, width and mask together, so a change in one sends all three; 0x36 does
// the same for join and miter limit. Values are little-endian, so 2560 is written 00 0A 00 00.
// Only the low byte of the phase counts: 0x105 is sent as 05, and 0x205 after it is no change.
TEST_F(LineAttrsTest, LineStateRecordsAreSentWhenTheyDiffer) {
    const LineAttr base = Attr(3, 0xF0F0F0F0, 2, 0x105, 1, 2, 2560);
    ASSERT_TRUE(GrSelectLineAttrs(pdev_, &base));
    const Bytes first = Take();
    const Bytes expected = {0x33, 2, 3, 0, 0xF0, 0xF0, 0xF0, 0xF0, 0x34, 0x05, 0, 0, 0x35, 1, 0, 0,
                            0x36, 2, 0, 0, 0x00, 0x0A, 0, 0};
    EXPECT_EQ(first, expected);
    ASSERT_TRUE(GrSelectLineAttrs(pdev_, &base));
    EXPECT_EQ(Take(), Bytes{});

    // Each entry is compared with the one before it, not with base, so entries cannot be reordered
    // or removed on their own.
    struct Change {
        const char* name;
        LineAttr attr;
        Bytes opcodes;
    } changes[] = {
        {"width", Attr(4, 0xF0F0F0F0, 2, 0x105, 1, 2, 2560), {0x33}},
        {"mask", Attr(4, 0xFFFFFFFF, 2, 0x105, 1, 2, 2560), {0x33}},
        {"unit", Attr(4, 0xFFFFFFFF, 1, 0x105, 1, 2, 2560), {0x33}},
        {"phase high byte only: nothing", Attr(4, 0xFFFFFFFF, 1, 0x205, 1, 2, 2560), {}},
        {"phase", Attr(4, 0xFFFFFFFF, 1, 0x206, 1, 2, 2560), {0x34}},
        {"cap", Attr(4, 0xFFFFFFFF, 1, 0x206, 2, 2, 2560), {0x35}},
        {"limit", Attr(4, 0xFFFFFFFF, 1, 0x206, 2, 2, 256), {0x36}},
        {"join and cap", Attr(4, 0xFFFFFFFF, 1, 0x206, 0, 1, 256), {0x35, 0x36}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GrSelectLineAttrs(pdev_, &c.attr));
        EXPECT_EQ(Opcodes(Take()), c.opcodes);
    }

    // A new page sends everything again.
    GrResetPageStateCaches(pdev_);
    ASSERT_TRUE(GrSelectLineAttrs(pdev_, &changes[7].attr));
    EXPECT_EQ(Opcodes(Take()), (Bytes{0x33, 0x34, 0x35, 0x36}));
}

// Had the failed call marked any of the four records as sent, the retry would leave that one out
// and the printer would keep its old setting.
TEST_F(LineAttrsTest, AFailedRecordLeavesTheStateToBeSentAgain) {
    const LineAttr a = Attr(1, 0xFFFFFFFF, 1, 0, 0, 0, 2560);
    BreakStream();
    EXPECT_FALSE(GrSelectLineAttrs(pdev_, &a));
    Recover();
    ASSERT_TRUE(GrSelectLineAttrs(pdev_, &a));
    EXPECT_EQ(Opcodes(Take()), (Bytes{0x33, 0x34, 0x35, 0x36}));
}

}  // namespace
