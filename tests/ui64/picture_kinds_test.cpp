// Value pictures: which values are drawn, the colour parameters of a colour sample and of a
// module's tint, the white background of the preview, the magnifier and area events, and the
// shared paint DC of a drawing into a caller's DC.
#include "kinds_fixture.h"

#include <iterator>

namespace kinds_test {
namespace {

// Each test binds a value list to the entry, draws it with UiDrawValuePicture and then reads what
// the hooks logged. The control measures 120 by 90 (130 - 10 by 100 - 10), which is the area the
// magnifier test expects when no rectangle is passed.
class KindsPictureTest : public KindsTest {
protected:
    void SetUp() override {
        KindsTest::SetUp();
        // The skip returns from SetUp at once, so the hooks and the control are not set up, and
        // gtest does not run the test body.
        if (!ValueWalkBuilt()) GTEST_SKIP() << "the node value walk is not joined to this build";
        RecordHooks();
        window = MakeControl(u"STATIC", 2039, 0, {10, 10, 130, 100});
        entry = Entry(2, 2039, window);
    }
    // The values offered to the modules before their pictures, in order.
    std::vector<DWORD> Offered() const {
        std::vector<DWORD> values;
        // The log mixes several kinds of events, so only the tint events count here; their log
        // order is the order in which the values were offered.
        for (const HookLog::Event& e : Log().events)
            if (e.code == kEventValuePictureTint) values.push_back(e.value);
        return values;
    }
    std::vector<HookLog::Event> Events(LONG code) const {
        std::vector<HookLog::Event> found;
        for (const HookLog::Event& e : Log().events)
            if (e.code == code) found.push_back(e);
        return found;
    }
    // 50 is the resting value of all six colour parameters; a setting or a module's tint shows up
    // as an offset from it.
    static bool Neutral(const LONG (&colors)[6]) {
        return std::all_of(std::begin(colors), std::end(colors), [](LONG c) { return c == 50; });
    }
    // Replaces the entry's list with the given words. The list keeps only a pointer into the
    // vector, so the words live in the fixture, where they outlast the call, and the vector must
    // not be resized without setting the list again.
    void Use(std::vector<WORD> words) {
        record = std::move(words);
        list = {static_cast<WORD>(record.size()), record.data()};
        entry.list = &list;
    }

    HWND window = nullptr;
    ControlEntry entry{};
    std::vector<WORD> record;
    ControlList list{};
};

TEST_F(KindsPictureTest, ASingleChoiceShowsItsValueOrWithALinkTheFirstShownOne) {
    using namespace Resource;
    BindPrintSize(entry);
    struct Case {
        WORD link;
        ULONG_PTR copies;
        std::vector<DWORD> offered;  // up to the drawn value, hidden ones included
    } cases[] = {
        {0, 1, {IDS_PAPERSIZE_A4}},
        {2023, 1, {IDS_PRINTSIZE_SAME}},
        {2023, 6, {IDS_PRINTSIZE_SAME, IDS_PAPERSIZE_A4, IDS_PAPERSIZE_A3}},
    };
    for (const Case& c : cases) {
        // Events pile up across cases, so the log is emptied before each drawing.
        Log().events.clear();
        entry.link = c.link;
        CfgSetItemValue(ctx, Item::dmCopies, c.copies);
        // The entry's value is A4 in every case. Only link 0 ends at it; with link 2023 one copy
        // ends at the first value, and six copies go on to the third.
        SetValue(entry, IDS_PAPERSIZE_A4);
        UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
        EXPECT_EQ(Offered(), c.offered) << c.link << " " << c.copies;
    }
}

TEST_F(KindsPictureTest, ManyChoicesShowEveryValueAndTheFirstPagePictureGetsTheMagnifier) {
    BindPrintQuality(entry);
    using namespace Resource;
    struct Case {
        ULONG_PTR copies;
        WORD first;          // the first drawn value
        LONG marginA, marginB;
    } cases[] = {{1, IDB_D_PORT, 68, 50}, {2, IDB_E_LAND, 50, 69}};
    for (const Case& c : cases) {
        Log().events.clear();
        CfgSetItemValue(ctx, Item::dmCopies, c.copies);
        UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
        // All three values are offered in both cases, although with two copies the first one drawn
        // is the second one offered. Being offered therefore does not mean being drawn.
        EXPECT_EQ(Offered(), (std::vector<DWORD>{IDB_D_PORT, IDB_E_LAND, IDB_D_LAND}));
        const std::vector<HookLog::Event> lens = Events(kEventPictureLens);
        ASSERT_EQ(lens.size(), 1u) << "once per paint";
        EXPECT_EQ(lens[0].first, &entry);
        EXPECT_EQ(lens[0].lens.marginA, c.marginA);
        EXPECT_EQ(lens[0].lens.marginB, c.marginB);
        EXPECT_EQ(lens[0].lens.dc, nullptr);
        const UiPictureRow* row = UiFindPictureRow(c.first);
        ASSERT_NE(row, nullptr);
        // The event carries the row's index in the picture table, hence the pointer difference.
        EXPECT_EQ(lens[0].lens.pictureRow, static_cast<LONG>(row - UiGetPictureTable()));
        EXPECT_EQ(lens[0].area.right, 120);
        EXPECT_EQ(lens[0].area.bottom, 90) << "the control's client area";
        EXPECT_TRUE(Events(kEventPictureArea).empty()) << "the control has an id";
    }
}

TEST_F(KindsPictureTest, AColourSampleShowsItsSixSettingsAndIsNeutralAfterwards) {
    BindPrintQuality(entry);
    const WORD settings[] = {Item::zdmBrightness, Item::zdmContrast, Item::zdmSaturation,
                             Item::zdmColorBalanceR, Item::zdmColorBalanceG, Item::zdmColorBalanceB};
    // The order of the six setting ids is the order of the colour parameters checked below.
    Use({1, 0, 0, settings[0], settings[1], settings[2], settings[3], settings[4], settings[5]});
    // Each setting gets a different value, so that a swapped pair would show: index 1 gets 6 and
    // arrives as 50 + 6 = 56, index 5 gets 18 and arrives as 68.
    for (int i = 1; i < 6; ++i) CfgSetItemValue(ctx, settings[i], static_cast<ULONG_PTR>(i + 1) * 3);
    // The cast wraps -20 to a huge unsigned number; it gives 50 - 20 = 30 only if it is read back
    // as signed.
    CfgSetItemValue(ctx, settings[0], static_cast<ULONG_PTR>(-20));  // the settings are signed
    ctx->work->frame.pictureBackground = RGB(9, 9, 9);
    UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
    const std::vector<HookLog::Event> offered = Events(kEventValuePictureTint);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].colors, (std::array<LONG, 6>{30, 56, 59, 62, 65, 68}));
    EXPECT_EQ(offered[0].background, RGB(9, 9, 9));
    EXPECT_TRUE(Neutral(ctx->work->frame.colorParams));
    EXPECT_EQ(ctx->work->frame.pictureBackground, RGB(9, 9, 9));
}

TEST_F(KindsPictureTest, AModulesTintColoursTheFollowingPictures) {
    BindPrintQuality(entry);
    Log().tintValue = Resource::IDB_E_LAND;
    Log().tintAnswer = 7;
    ctx->work->frame.altComposer = 0;
    // Starting from neutral makes the tint readable as a plain sum, 50 + 7 = 57.
    std::fill(std::begin(ctx->work->frame.colorParams), std::end(ctx->work->frame.colorParams), 50);
    UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
    const std::vector<HookLog::Event> offered = Events(kEventValuePictureTint);
    ASSERT_EQ(offered.size(), 3u);
    // The tinted value is second in the order. Its event is logged before the answer takes effect,
    // so it still shows neutral colours, and the 57 appears only with the third.
    EXPECT_EQ(offered[1].colors, (std::array<LONG, 6>{50, 50, 50, 50, 50, 50}));
    EXPECT_EQ(offered[2].colors, (std::array<LONG, 6>{57, 50, 50, 50, 50, 50}));
    EXPECT_EQ(offered[1].altComposer, 0);
    EXPECT_EQ(ctx->work->frame.altComposer, 0) << "the tinted picture took the plain drawing";
    EXPECT_TRUE(Neutral(ctx->work->frame.colorParams));
}

TEST_F(KindsPictureTest, ThePreviewPaintsOnWhiteIntoItsWindowOnly) {
    BindPrintQuality(entry);
    Use({8, 404, 0, 437});
    ctx->work->frame.pictureBackground = RGB(9, 9, 9);
    UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
    EXPECT_EQ(Events(kEventValuePictureTint).at(0).background, RGB(255, 255, 255));
    EXPECT_EQ(ctx->work->frame.pictureBackground, RGB(9, 9, 9));

    // Without this, at(0) below would return the event of the first drawing, with its white
    // background.
    Log().events.clear();
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT target{30, 40, 90, 85};
    UiDrawValuePicture(ctx, &page, &entry, dc, &target);
    EXPECT_EQ(Events(kEventValuePictureTint).at(0).background, RGB(9, 9, 9));
    DeleteDC(dc);
}

TEST_F(KindsPictureTest, IntoACallersDCThroughTheSharedPaintDCAndWithoutIdTheAreaEvent) {
    BindPrintQuality(entry);
    // An id of zero brings the area event in addition to the magnifier event; the entry with an id
    // above gets the magnifier event alone.
    entry.controlId = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT target{30, 40, 90, 85};
    UiDrawValuePicture(ctx, &page, &entry, dc, &target);
    const std::vector<HookLog::Event> offered = Events(kEventValuePictureTint);
    ASSERT_FALSE(offered.empty());
    // The hook records the shared DC during the drawing, which is the only time it is set; the
    // next check finds it null again.
    EXPECT_EQ(offered[0].paintDC, dc);
    EXPECT_EQ(ctx->work->frame.paintDC, nullptr) << "cleared after the drawing";
    const std::vector<HookLog::Event> lens = Events(kEventPictureLens);
    ASSERT_EQ(lens.size(), 1u);
    EXPECT_EQ(lens[0].lens.dc, dc);
    const std::vector<HookLog::Event> area = Events(kEventPictureArea);
    ASSERT_EQ(area.size(), 1u);
    // Both events give the target's size moved to the origin: 90 - 30 = 60 wide and 85 - 40 = 45
    // high.
    for (const RECT& r : {lens[0].area, area[0].area}) {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 60);
        EXPECT_EQ(r.bottom, 45) << "the given rectangle at the origin";
    }
    DeleteDC(dc);
}

TEST_F(KindsPictureTest, NothingIsDrawnWithoutNodeAndTheShowSlotOnlyInvalidates) {
    // No value list is bound to the entry here, so not even an offer is logged.
    UiDrawValuePicture(ctx, &page, &entry, nullptr, nullptr);
    EXPECT_TRUE(Log().events.empty());
    // A control on a hidden page collects no update region, so the page has to be visible first.
    // UpdateWindow then clears any pending paint, so that the dirty region found at the end can
    // come only from the invalidation.
    ShowWindow(pageWindow, SW_SHOWNA);
    UpdateWindow(window);
    RECT dirty{};
    EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ(UiInvalidateControl(ctx, &page, &entry), 1);
    EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE));
}

}  // namespace
}  // namespace kinds_test
