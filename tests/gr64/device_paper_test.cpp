// The output-paper rewrites with their save sets, and the device-mode merge of a reset.
#include "device_paper.h"
#include "device_record.h"

#include <array>
#include <cstring>
#include <vector>

#include "gr_fixture.h"
#include "settings/fitted_papers.h"
#include "settings/units.h"

namespace {

constexpr DWORD kPaperA5 = 11;
constexpr DWORD kPaperB4 = 12;
constexpr DWORD kPaperLegal = 5;

// This program carries the tests' configuration (tests/support/configuration), whose
// fitted-paper list fits A5 to the smaller standard paper and B4 to the larger one.

class PaperSetsTest : public GrDriverTest {
protected:
    // Builds one starting state in which the standard-size fit applies. Each test then changes
    // only the items that its own rule depends on.
    void SetUp() override {
        GrDriverTest::SetUp();
        const std::vector<DWORD> fitted(CfgGetFittedPaperList().begin(), CfgGetFittedPaperList().end());
        // The tests rely on this order: papers before the separator go with the smaller standard
        // paper, those after it with the larger, and 0 ends the list. Another configuration would
        // stop here instead of failing later in less obvious ways.
        ASSERT_EQ(fitted, (std::vector<DWORD>{kPaperA5, kFittedPaperSeparator, kPaperB4, 0}));
        pdev = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev, nullptr);
        // This is the device's own context and not a copy, so Set changes the settings that the
        // rewrites under test then read.
        s = pdev->settings;
        ASSERT_NE(s->work, nullptr);
        // A job the standard-size fit applies to: A5 printed on the standard paper.
        Set(Item::zdmFrontFunc, 0x8);
        Set(Item::zdmExtOutput2A4Fit, 1);
        Set(Item::zdmOutPaperSize, 1024);
        Set(Item::zdmPrnMethod, 0);
        Set(Item::dmPaperSize, kPaperA5);
        // Scale 0 and type 3 differ from the 1 and 2 that the standard fit writes, so both the
        // rewrite and the saved originals can be told apart.
        Set(Item::zdmFuncSelectScale, 0);
        Set(Item::zdmScaleType, 3);
        Set(Item::zdmFuncSelectNup, 0);
        Set(Item::zdmFuncSelectDuplex, 0);
        // Asked for last, because the answer is taken from the context. Tests compare with this
        // value and not with a fixed paper.
        target = CfgGetStandardFitPaper(s);
    }
    void Set(WORD id, ULONG_PTR v) { CfgSetItemValue(s, id, v); }
    ULONG_PTR Get(WORD id) { return CfgGetItemValue(s, id); }
    using Set4 = std::array<DWORD, 4>;
    // Copies the four words so that sets compare by value. Their order is the saved mark, output
    // paper, scale selection and scale type: a save of the starting state gives {1, 1024, 0, 3}.
    static Set4 Of(const DWORD* set) { return {set[0], set[1], set[2], set[3]}; }
    Set4 Set1() const { return Of(s->work->paperSet1); }
    Set4 Set2() const { return Of(s->work->paperSet2); }

    PrinterDevice* pdev = nullptr;
    SettingsContext* s = nullptr;
    DWORD target = 0;
};

TEST_F(PaperSetsTest, FitSourcesAreTheListPartOfTheTarget) {
    ASSERT_TRUE(target == kPaperA4 || target == kPaperLetter) << "modules answer the smaller paper";
    EXPECT_TRUE(CfgIsStandardFitSource(s, kPaperA5));
    EXPECT_FALSE(CfgIsStandardFitSource(s, kPaperB4)) << "listed for the larger papers only";
    EXPECT_FALSE(CfgIsStandardFitSource(s, 1027)) << "the separator is no paper";
    EXPECT_FALSE(CfgIsStandardFitSource(nullptr, kPaperA5));
}

TEST_F(PaperSetsTest, StandardFitRewritesTheOutputPaperAndRestoresTheSavedChoice) {
    ASSERT_TRUE(CfgNeedsStandardSizeFit(s));
    // Cleared first, so that any non-zero size afterwards must have been computed by the fit.
    Set(Item::zdmDstPaperLengthDot, 0);
    Set(Item::zdmDstPaperWidthDot, 0);
    GrFitStandardSize(s);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), target);
    EXPECT_NE(Get(Item::zdmDstPaperLengthDot), 0u) << "the output geometry follows the new paper";
    EXPECT_NE(Get(Item::zdmDstPaperWidthDot), 0u);
    EXPECT_EQ(Get(Item::zdmFuncSelectScale), 1u);
    EXPECT_EQ(Get(Item::zdmScaleType), 2u);
    EXPECT_EQ(GrIsPaperSet1Saved(s), 1u);
    // The set holds the values from before the rewrite, while the items themselves now read
    // target, 1 and 2. A save made after the rewrite would lose the user's choice.
    EXPECT_EQ(Set1(), (Set4{1, 1024, 0, 3}));

    GrRestorePaperSet1(s);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), 1024u);
    EXPECT_EQ(Get(Item::zdmFuncSelectScale), 0u);
    EXPECT_EQ(Get(Item::zdmScaleType), 3u);
    EXPECT_EQ(GrIsPaperSet1Saved(s), 1u) << "restoring leaves the mark to the page start";
}

TEST_F(PaperSetsTest, StandardFitScalesOnlyWithoutNupOrAnOddDuplex) {
    // Scaling needs N-up off and either no duplex or duplex type 1 or 3. So {0, 1, 3} is scaled,
    // while {0, 1, 4} only gets the new paper.
    struct Case {
        ULONG_PTR nup, duplex, duplexType;
        bool scaled;
    } cases[] = {
        {0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 1, true}, {0, 1, 3, true}, {0, 1, 0, false}, {0, 1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nup " << c.nup << " duplex " << c.duplex << " type " << c.duplexType);
        // The previous round left the target paper and perhaps scale 1 and type 2 behind. Without
        // this reset the fit would not start from output paper 1024, and an unscaled row could
        // show the scaling of the row before it.
        Set(Item::zdmOutPaperSize, 1024);
        Set(Item::zdmFuncSelectScale, 0);
        Set(Item::zdmScaleType, 3);
        Set(Item::zdmFuncSelectNup, c.nup);
        Set(Item::zdmFuncSelectDuplex, c.duplex);
        Set(Item::zdmDuplexType, c.duplexType);
        GrFitStandardSize(s);
        EXPECT_EQ(Get(Item::zdmOutPaperSize), target) << "the paper is rewritten either way";
        EXPECT_EQ(Get(Item::zdmFuncSelectScale), c.scaled ? 1u : 0u);
        EXPECT_EQ(Get(Item::zdmScaleType), c.scaled ? 2u : 3u);
    }
}

TEST_F(PaperSetsTest, StandardFitNotApplyingClearsOnlyTheMark) {
    // Fills the set with {1, 1024, 0, 3}. The fit that does not apply must then zero the first
    // word and leave the other three as they are.
    GrSavePaperSet1(s, TRUE);
    Set(Item::dmPaperSize, kPaperLegal);  // not listed
    GrFitStandardSize(s);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), 1024u);
    EXPECT_EQ(Set1(), (Set4{0, 1024, 0, 3}));
}

TEST_F(PaperSetsTest, AFixedOutputPaperLeavesBothSetsAndThePaperAlone) {
    // 0x28 joins bit 0x8, used for the standard fit, with bit 0x20, used for the listed fit. It is
    // therefore the output paper of 9, in place of 1024, that holds both rewrites back.
    Set(Item::zdmFrontFunc, 0x28);
    Set(Item::zdmOutPaperSize, 9);
    // The marks 7 and 5 are neither the 1 of a save nor the 0 of a clear, so either action on a
    // set would show. The entries not written here are expected to be 0, as the work record starts
    // zeroed.
    s->work->paperSet1[0] = 7;
    s->work->paperSet1[1] = 77;
    s->work->paperSet2[0] = 5;
    s->work->paperSet2[3] = 55;
    GrApplyPaperRewrites(s);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), 9u);
    EXPECT_EQ(Get(Item::zdmFuncSelectScale), 0u);
    EXPECT_EQ(Set1(), (Set4{7, 77, 0, 0}));
    EXPECT_EQ(Set2(), (Set4{5, 0, 0, 55}));
}

TEST_F(PaperSetsTest, ListedFitGivesWayToTheStandardFit) {
    Set(Item::zdmFrontFunc, 0x28);
    // Marked beforehand so that the 0 expected below proves that the listed fit withdrew its mark.
    // The standard fit is not called here, which is why the output paper stays at 1024.
    s->work->paperSet2[0] = 1;
    GrFitListedPaper(s);
    EXPECT_EQ(GrIsPaperSet2Saved(s), 0u);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), 1024u) << "bit 0x20 alone changes nothing";
    EXPECT_EQ(Get(Item::zdmFuncSelectScale), 0u);
}

TEST_F(PaperSetsTest, ListedFitRewritesAListedSourcePaper) {
    Set(Item::zdmFrontFunc, 0x20);
    ASSERT_FALSE(CfgNeedsStandardSizeFit(s));
    // A listed paper gets the target as output paper. Without N-up, scale 0 becomes 1 with type 1,
    // and an existing 1/2 becomes 1/1, but 1/3 is kept. With N-up the scaling items stay at 0/3.
    struct Case {
        DWORD paper;
        ULONG_PTR scale, scaleType, nup;
        bool rewritten;
        ULONG_PTR wantScale, wantType;
    } cases[] = {
        {kPaperA5, 0, 3, 0, true, 1, 1},
        {kPaperA5, 1, 2, 0, true, 1, 1},
        {kPaperA5, 1, 3, 0, true, 1, 3},  // another scaling of the user's stays
        {kPaperA5, 0, 3, 1, true, 0, 3},
        {kPaperB4, 0, 3, 0, false, 0, 3},  // listed for the larger paper only
        {kPaperLegal, 0, 3, 0, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " scale " << c.scale << "/" << c.scaleType);
        Set(Item::zdmOutPaperSize, 1024);
        Set(Item::dmPaperSize, c.paper);
        Set(Item::zdmFuncSelectScale, c.scale);
        Set(Item::zdmScaleType, c.scaleType);
        Set(Item::zdmFuncSelectNup, c.nup);
        GrFitListedPaper(s);
        // The set is saved in every row, including those whose paper is not rewritten, and holds
        // the values from before the call.
        EXPECT_EQ(Set2(), (Set4{1, 1024, static_cast<DWORD>(c.scale), static_cast<DWORD>(c.scaleType)}));
        EXPECT_EQ(Get(Item::zdmOutPaperSize), c.rewritten ? target : 1024u);
        EXPECT_EQ(Get(Item::zdmFuncSelectScale), c.wantScale);
        EXPECT_EQ(Get(Item::zdmScaleType), c.wantType);
    }
    GrRestorePaperSet2(s);
    EXPECT_EQ(Get(Item::zdmOutPaperSize), 1024u);
}

TEST_F(PaperSetsTest, CollationFollowsTheDevmodeFields) {
    // With no fit bit set neither paper rewrite applies, so the sort item changes through the
    // collation rule alone.
    Set(Item::zdmFrontFunc, 0);
    // 0x8000 is DM_COLLATE in dmFields. Without it sorting is switched off, even with dmCollate at
    // 1. With it, dmCollate 1 switches sorting on, and dmCollate 0 leaves the earlier value, so 1
    // stays 1 and 0 stays 0.
    struct Case {
        ULONG_PTR fields, collate, sortBefore, sortAfter;
    } cases[] = {
        {0, 1, 1, 0},
        {0x8000, 1, 0, 1},
        {0x8000, 0, 1, 1},
        {0x8000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fields << " collate " << c.collate);
        Set(Item::dmFields, c.fields);
        Set(Item::dmCollate, c.collate);
        Set(Item::zdmFuncSelectSort, c.sortBefore);
        GrApplyPaperRewrites(s);
        EXPECT_EQ(Get(Item::zdmFuncSelectSort), c.sortAfter);
    }
}

TEST_F(PaperSetsTest, SetsNeedSettingsAndAWorkRecord) {
    // A shallow copy: apart from the work pointer it shares everything with the device's context,
    // so it must not be released as a context of its own.
    SettingsContext noWork = *s;
    noWork.work = nullptr;
    for (SettingsContext* c : {static_cast<SettingsContext*>(nullptr), &noWork}) {
        GrSavePaperSet1(c, TRUE);
        GrMarkPaperSet2(c, 1);
        GrRestorePaperSet1(c);
        GrRestorePaperSet2(c);
        EXPECT_EQ(GrIsPaperSet1Saved(c), 0u);
        EXPECT_EQ(GrIsPaperSet2Saved(c), 0u);
        GrFitStandardSize(c);
        GrFitListedPaper(c);
    }
    GrApplyPaperRewrites(nullptr);
    // The device's real work record was never handed in, so its first set must still be in its
    // initial zero state.
    EXPECT_EQ(Set1(), (Set4{0, 0, 0, 0}));
}

// ---- Device-mode merge ------------------------------------------------------------------

// A device mode of this driver's sizes, filled from the PDEV's settings, written through a
// scratch context over its bytes.
class MergeTest : public PaperSetsTest {
protected:
    // Copies the current settings and then states the sizes in the header: bytes 68 and 69 are
    // dmSize, 70 and 71 dmDriverExtra, low byte first. An extra of 100 gives 100 and 0. The fixed
    // 0 in byte 69 relies on the public part being shorter than 256 bytes.
    std::vector<BYTE> Devmode(DWORD extra = kPrivateDevmodeSize) {
        std::vector<BYTE> dm(kPublicDevmodeSize + extra);
        std::memcpy(dm.data(), s->devmode, dm.size());
        dm[68] = static_cast<BYTE>(kPublicDevmodeSize);
        dm[69] = 0;
        dm[70] = static_cast<BYTE>(extra);
        dm[71] = static_cast<BYTE>(extra >> 8);
        return dm;
    }
    // Full-layout scratch buffer so the item table's offsets stay inside it.
    void Put(std::vector<BYTE>& dm, WORD id, ULONG_PTR v) {
        // The item is set in a full-size copy through a context that differs from s only in its
        // devmode pointer, so the device's own settings stay unchanged.
        std::vector<BYTE> layout(kDevmodeSize, 0);
        std::memcpy(layout.data(), dm.data(), std::min<std::size_t>(dm.size(), kDevmodeSize));
        SettingsContext scratch = *s;
        scratch.devmode = layout.data();
        // A fatal assertion in a helper returns from the helper only. The test goes on, with the
        // device mode left unwritten.
        ASSERT_NE(CfgFindItem(&scratch, id), nullptr) << id;
        CfgSetItemValue(&scratch, id, v);
        // Copies back only as many bytes as the caller's device mode has, so an item lying beyond
        // a short one is dropped.
        std::memcpy(dm.data(), layout.data(), dm.size());
    }
    // The counterpart of Put. An item beyond the end of a short device mode is read from the zero
    // padding, not from memory behind the vector.
    ULONG_PTR Read(std::vector<BYTE>& dm, WORD id) {
        std::vector<BYTE> layout(kDevmodeSize, 0);
        std::memcpy(layout.data(), dm.data(), std::min<std::size_t>(dm.size(), kDevmodeSize));
        SettingsContext scratch = *s;
        scratch.devmode = layout.data();
        return CfgGetItemValue(&scratch, id);
    }
};

TEST_F(MergeTest, MissingDevmodesDoNotMerge) {
    std::vector<BYTE> dm = Devmode();
    EXPECT_FALSE(GrMergeResetDevmode(nullptr, dm.data()));
    EXPECT_FALSE(GrMergeResetDevmode(dm.data(), nullptr));
}

TEST_F(MergeTest, ListedFieldsComeFromTheNewDevmodeTheRestFromTheOld) {
    std::vector<BYTE> old = Devmode();
    std::vector<BYTE> now = Devmode();
    // The old output paper decides whether the new tray and media are taken. 1024 lets them
    // through; the next test uses 1025 for the opposite case.
    Put(old, Item::zdmOutPaperSize, 1024);
    Put(old, Item::dmPaperSize, 9);
    Put(now, Item::dmPaperSize, 8);
    Put(old, Item::dmOrientation, 1);
    Put(now, Item::dmOrientation, 2);
    Put(old, Item::dmCopies, 1);
    Put(now, Item::dmCopies, 3);
    Put(old, Item::dmScale, 100);
    Put(now, Item::dmScale, 50);  // not listed: the old value stays
    Put(old, Item::zdmFrontFunc, 0x11);
    Put(now, Item::zdmFrontFunc, 0x22);
    Put(old, Item::zdmTonerSaveDensityImage, 1);
    Put(now, Item::zdmTonerSaveDensityImage, 4);
    Put(now, Item::dmDefaultSource, 15);
    Put(now, Item::zdmOutputTrayID, 3);
    Put(now, Item::dmMediaType, 0x1234);

    // The second argument is both input and result: values of the old device mode are merged into
    // the new one, so all the checks read now.
    ASSERT_TRUE(GrMergeResetDevmode(old.data(), now.data()));
    EXPECT_EQ(Read(now, Item::dmPaperSize), 8u) << "the new paper is kept";
    EXPECT_EQ(Read(now, Item::dmOrientation), 2u);
    EXPECT_EQ(Read(now, Item::dmCopies), 3u);
    EXPECT_EQ(Read(now, Item::zdmTonerSaveDensityImage), 4u);
    EXPECT_EQ(Read(now, Item::dmScale), 100u);
    EXPECT_EQ(Read(now, Item::zdmFrontFunc), 0x11u);
    EXPECT_EQ(Read(now, Item::dmDefaultSource), 15u) << "an old output paper of 1024 lets the new tray through";
    EXPECT_EQ(Read(now, Item::zdmOutputTrayID), 3u);
    EXPECT_EQ(Read(now, Item::dmMediaType), 0x1234u);
}

TEST_F(MergeTest, AFitOutputPaperOfTheOldDevmodeKeepsPaperTrayAndMedia) {
    std::vector<BYTE> old = Devmode();
    std::vector<BYTE> now = Devmode();
    Put(old, Item::zdmOutPaperSize, 1025);
    Put(old, Item::dmDefaultSource, 7);
    Put(old, Item::dmMediaType, 2);
    Put(old, Item::zdmMediaType, 4);
    Put(old, Item::zdmOutputTrayID, 1);
    // The new device mode carries the 1024 that would let tray and media through, which shows that
    // only the old one's output paper counts.
    Put(now, Item::zdmOutPaperSize, 1024);
    Put(now, Item::dmDefaultSource, 15);
    Put(now, Item::dmMediaType, 3);
    Put(now, Item::zdmMediaType, 5);
    Put(now, Item::zdmOutputTrayID, 2);
    ASSERT_TRUE(GrMergeResetDevmode(old.data(), now.data()));
    EXPECT_EQ(Read(now, Item::zdmOutPaperSize), 1025u);
    EXPECT_EQ(Read(now, Item::dmDefaultSource), 7u);
    EXPECT_EQ(Read(now, Item::dmMediaType), 2u);
    EXPECT_EQ(Read(now, Item::zdmMediaType), 4u);
    EXPECT_EQ(Read(now, Item::zdmOutputTrayID), 1u);
}

TEST_F(MergeTest, DisagreeingDevmodesKeepTheNewOneWhole) {
    // Each row makes the two device modes differ in one item that must agree before a merge is
    // allowed.
    struct Case {
        const char* what;
        WORD id;
        ULONG_PTR oldValue, newValue;
    } cases[] = {
        {"colour", Item::dmColor, 1, 2},
        {"print quality", Item::dmPrintQuality, 600, 1200},
        {"duplex", Item::zdmFuncSelectDuplex, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> old = Devmode();
        std::vector<BYTE> now = Devmode();
        Put(old, c.id, c.oldValue);
        Put(now, c.id, c.newValue);
        Put(old, Item::dmPaperSize, 9);
        Put(now, Item::dmPaperSize, 8);
        // A merge would bring the old 0x11 into the new device mode, so a merge that went ahead
        // despite the disagreement would show in the byte comparison.
        Put(old, Item::zdmFrontFunc, 0x11);
        Put(now, Item::zdmFrontFunc, 0x22);
        const std::vector<BYTE> before = now;
        // A refusal must come before the first write, since the caller goes on with the new device
        // mode exactly as it was.
        EXPECT_FALSE(GrMergeResetDevmode(old.data(), now.data()));
        EXPECT_EQ(now, before);
    }
    // Different driver-part sizes never merge either.
    std::vector<BYTE> old = Devmode(kPrivateDevmodeSize - 4);
    // Four bytes more driver part than the old one. The fields up to there are the same, so the
    // size alone has to cause the refusal.
    std::vector<BYTE> now = Devmode();
    const std::vector<BYTE> before = now;
    EXPECT_FALSE(GrMergeResetDevmode(old.data(), now.data()));
    EXPECT_EQ(now, before);
}

TEST_F(MergeTest, BitsBytesAndWordsAreTakenAsListed) {
    std::vector<BYTE> old = Devmode();
    std::vector<BYTE> now = Devmode();
    // The spool bit is taken alone; its neighbour in the same word stays old.
    Put(old, Item::zdmExtOutputEMFSpool, 0);
    Put(now, Item::zdmExtOutputEMFSpool, 1);
    Put(old, Item::zdmExtOutputDirection, 1);
    Put(now, Item::zdmExtOutputDirection, 0);
    // The whole byte holding the black-text bit, and the whole word of the quality bits.
    const ItemDescriptor* black = CfgFindItem(s, Item::zdmCharBlack);
    ASSERT_NE(black, nullptr);
    // Written directly, because Put would change only the item's own bit. 0xA5 has bits set and
    // clear across the byte, so finding it whole shows that the neighbouring bits were taken as
    // well.
    old[black->offset] = 0x00;
    now[black->offset] = 0xA5;
    Put(old, Item::zdmQualityFunc168Line, 0);
    Put(old, Item::zdmQualityFuncTextQuality, 0);
    // Two separate items of the same word both change from 0 to 1, so taking just one of them
    // would fail a check below.
    Put(now, Item::zdmQualityFunc168Line, 1);
    Put(now, Item::zdmQualityFuncTextQuality, 1);
    ASSERT_TRUE(GrMergeResetDevmode(old.data(), now.data()));
    EXPECT_EQ(Read(now, Item::zdmExtOutputEMFSpool), 1u);
    EXPECT_EQ(Read(now, Item::zdmExtOutputDirection), 1u);
    EXPECT_EQ(now[black->offset], 0xA5);
    EXPECT_EQ(Read(now, Item::zdmQualityFunc168Line), 1u);
    EXPECT_EQ(Read(now, Item::zdmQualityFuncTextQuality), 1u);
}

TEST_F(MergeTest, AShortDriverPartMergesWhatItHolds) {
    // Device modes with only part of the driver's fields: nothing beyond them is touched.
    std::vector<BYTE> old = Devmode(100);
    // The vector is exactly as long as its header states, so a merge that assumed the full layout
    // would run past the end of the allocation.
    std::vector<BYTE> now = Devmode(100);
    Put(old, Item::dmPaperSize, 9);
    Put(now, Item::dmPaperSize, 8);
    ASSERT_TRUE(GrMergeResetDevmode(old.data(), now.data()));
    EXPECT_EQ(Read(now, Item::dmPaperSize), 8u);
    EXPECT_EQ(now.size(), kPublicDevmodeSize + 100u);

    // Only the public part.
    std::vector<BYTE> oldPublic = Devmode(0);
    std::vector<BYTE> newPublic = Devmode(0);
    // dmScale is not among the listed fields, so the old 70 must arrive in the new device mode,
    // while the new dmCopies of 4 stays. The merge rules thus hold with no driver part at all.
    Put(oldPublic, Item::dmScale, 70);
    Put(newPublic, Item::dmCopies, 4);
    ASSERT_TRUE(GrMergeResetDevmode(oldPublic.data(), newPublic.data()));
    EXPECT_EQ(Read(newPublic, Item::dmCopies), 4u);
    EXPECT_EQ(Read(newPublic, Item::dmScale), 70u);
}

}  // namespace
