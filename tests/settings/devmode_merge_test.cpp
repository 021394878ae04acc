// Applying incoming device modes: bounded copies of outside bytes, the private-part
// decision and version conversion, the public-field merge and the lock-copy refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/devmode_header.h"
#include "devmode_fixture.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "session/devmode_merge.h"
#include "model/quality_cap.h"
#include "qsvl/model_record.h"
#include "settings/name_tables.h"
#include "settings/status_bytes.h"
#include "settings/units.h"
#include "store/item_store.h"

namespace {

// These tests follow an incoming device mode on its way into a context's own. The version helpers
// and the bounded copy run on plain byte buffers, then CfgApplyDevmode runs on a full context
// built from the reference model. Most merge tests copy the context's device mode, change a few
// bytes at fixed offsets, state in the fields word which public members count, apply with bit 0x8,
// and read the context's buffer back. That buffer is changed in place, so later steps and table
// rows start from what earlier ones left unless they reset it.
constexpr DWORD kFieldOrientation = 0x1;
// These are the DM_ bits of the Windows dmFields word. A set bit announces that the matching
// public member holds a value, so a member written without its bit is normally not taken.
constexpr DWORD kFieldPaperSize = 0x2;
constexpr DWORD kFieldPaperLength = 0x4;
constexpr DWORD kFieldPaperWidth = 0x8;
constexpr DWORD kFieldScale = 0x10;
constexpr DWORD kFieldPrintQuality = 0x400;
constexpr DWORD kFieldYResolution = 0x2000;
constexpr DWORD kFieldCollate = 0x8000;
constexpr DWORD kFieldFormName = 0x10000;

// A work copy with our own header: sizes, versions, signature and section offsets.
std::vector<BYTE> OwnDevmode() {
    // kDevmodeSize is 1236: the public part of 220 bytes and the private part of 1016. The zero
    // fill also gives section 1 its offset of 0.
    std::vector<BYTE> dm(kDevmodeSize, 0);
    LeWrite16(&dm[kDmSpecVersion], 0x401);
    LeWrite16(&dm[kDmDriverVersion], 0x400);
    LeWrite16(&dm[kDmSize], 220);
    LeWrite16(&dm[kDmDriverExtra], 1016);
    LeWrite32(&dm[kDmPrivateSignature], static_cast<DWORD>(kPrivateDevmodeSignature));
    LeWrite32(&dm[kDmPrivateSize], 1016);
    LeWrite32(&dm[kDmPrivateVersion], 322);
    // Section 2 starts right behind the private part, at 220 + 1016 = 1236. Sections 2 and 3
    // therefore lie outside this vector, which holds only the first 1236 bytes, and nothing may
    // follow these offsets into it.
    LeWrite16(&dm[kDmSection2Offset], 1236);
    LeWrite16(&dm[kDmSection3Offset], 6500);
    return dm;
}

// The offsets steer later item access, so they must stay the receiver's own values whatever the
// incoming bytes said. Tests call this after a copy or merge for that reason.
void ExpectOwnOffsets(const BYTE* dm) {
    EXPECT_EQ(LeRead16(dm + kDmSection1Offset), 0);
    EXPECT_EQ(LeRead16(dm + kDmSection2Offset), 1236);
    EXPECT_EQ(LeRead16(dm + kDmSection3Offset), 6500);
}

}  // namespace

// A known public size outranks the version word: size 188 gives 0x320 although the word says
// 0x999, and 220 gives 0x401 although it says 0x300. For other sizes the word answers, so 156
// gives 0x300, and 300 with a word of 0 gives 0.
TEST(DevmodeVersionTest, SpecVersionComesFromTheSizeFirst) {
    struct Case {
        WORD size, spec;
        DWORD expected;
    } cases[] = {{188, 0x999, 0x320}, {212, 0, 0x400}, {220, 0x300, 0x401}, {156, 0x300, 0x300}, {300, 0, 0}};
    for (const Case& c : cases) {
        std::vector<BYTE> dm(220, 0);
        LeWrite16(&dm[kDmSize], c.size);
        LeWrite16(&dm[kDmSpecVersion], c.spec);
        EXPECT_EQ(CfgGetDevmodeSpecVersion(dm.data()), c.expected) << c.size;
    }
    EXPECT_EQ(CfgGetDevmodeSpecVersion(nullptr), 0u);
}

// The result is 0 for usable as it is, 1 for convertible and 2 for incompatible, with the hundreds
// as the major number. 315 against 322 shares major 3 and has the lower minor, so it is 1; 402 is
// newer, so it is 0. Major 2 is refused even where 222 itself is required.
TEST(DevmodeVersionTest, CompareVersionsByMajorAndMinor) {
    struct Case {
        DWORD stored, required;
        LONG expected;
    } cases[] = {
        {322, 322, 0}, {315, 322, 1}, {300, 322, 1}, {323, 322, 0}, {399, 322, 0},
        {402, 322, 0}, {222, 322, 2}, {122, 222, 2}, {222, 222, 2}, {0, 322, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CfgCompareVersions(c.stored, c.required), c.expected) << c.stored;
}

TEST(DevmodeVersionTest, CheckVersionReadsThePrivateHeaderOnly) {
    EXPECT_EQ(CfgCheckDevmodeVersion(nullptr), -1);
    std::vector<BYTE> dm = OwnDevmode();
    // 315 is below the current 322 with the same major number, so the answer is 1, convertible.
    LeWrite32(&dm[kDmPrivateVersion], 315);
    EXPECT_EQ(CfgCheckDevmodeVersion(dm.data()), 1);
    // A public-only device mode has no private version: incompatible, and nothing past it is read.
    std::vector<BYTE> bare(212, 0);
    LeWrite16(&bare[kDmSize], 212);
    EXPECT_EQ(CfgCheckDevmodeVersion(bare.data()), 2);
}

TEST(DevmodeCopyTest, OwnDevmodeIsCopiedWholeWithOurSectionOffsets) {
    // Both sides begin with the same valid header, so the private part qualifies and the changes
    // written below can be told apart from what the work copy held.
    std::vector<BYTE> in = OwnDevmode(), work = OwnDevmode();
    LeWrite16(&in[kDmOrientation], 2);
    LeWrite32(&in[kDmFields], kFieldOrientation);
    LeWrite32(&in[kDmJobBinder], 7);
    // Crafted offsets would send every later item access outside the buffer.
    LeWrite16(&in[kDmSection2Offset], 0xFFFF);
    LeWrite16(&in[kDmSection3Offset], 0xFFF0);
    LeWrite16(&in[kDmSpecVersion], 0x1234);
    // The return value is the number of bytes taken, here the full 1236. Where the private part is
    // not taken the copy answers -1, even if public bytes were used.
    EXPECT_EQ(CfgCopyIncomingDevmodeBounded(in.data(), in.size(), work.data()), LONG{kDevmodeSize});
    EXPECT_EQ(LeRead16(&work[kDmOrientation]), 2);
    EXPECT_EQ(LeRead32(&work[kDmJobBinder]), 7u);
    // The spec version, like the offsets, is put back to the receiver's value: the incoming 0x1234
    // must not show.
    EXPECT_EQ(LeRead16(&work[kDmSpecVersion]), 0x401);
    ExpectOwnOffsets(work.data());
}

// Each row sets what the header claims against what the caller holds. With 720 bytes held and 220
// + 1016 claimed, the private part is incomplete and is refused whole. With a public part of 300
// only 220 bytes fit ours, but the private part is found behind byte 300 and taken, so the result
// is 220 + 1016.
TEST(DevmodeCopyTest, CopiesStayInsideBothSides) {
    struct Case {
        const char* name;
        size_t callerBytes;   // bytes the caller really holds
        WORD size, extra, driverVersion;
        LONG result;
        bool privateTaken;
    } cases[] = {
        {"whole", 1236, 220, 1016, 0x400, 1236, true},
        {"private part cut short by the caller", 720, 220, 1016, 0x400, -1, false},
        {"public part cut short by the caller", 150, 220, 1016, 0x400, -1, false},
        {"header only", 76, 220, 1016, 0x400, -1, false},
        {"huge dmSize in a small buffer", 300, 60000, 1016, 0x400, -1, false},
        {"huge dmDriverExtra", 1236, 220, 65535, 0x400, -1, false},
        {"another driver's private size", 1244, 220, 1024, 0x400, -1, false},
        {"another driver version", 1236, 220, 1016, 0x300, -1, false},
        {"larger public part", 1316, 300, 1016, 0x400, 220 + 1016, true},
    };
    for (const Case& c : cases) {
        // The 0xAB fill marks bytes that came from the caller, since the work copy holds none at
        // the places checked. The header words are then written over it.
        std::vector<BYTE> in(c.callerBytes, 0xAB);
        LeWrite16(&in[kDmSize], c.size);
        LeWrite16(&in[kDmDriverExtra], c.extra);
        LeWrite16(&in[kDmDriverVersion], c.driverVersion);
        // Every field is announced, so a bit missing from the result was cleared by the copy
        // itself.
        LeWrite32(&in[kDmFields], 0xFFFFFFFF);
        std::vector<BYTE> work = OwnDevmode();
        const std::vector<BYTE> before = work;
        EXPECT_EQ(CfgCopyIncomingDevmodeBounded(in.data(), in.size(), work.data()), c.result) << c.name;
        // Our own size words survive every copy.
        EXPECT_EQ(LeRead16(&work[kDmSize]), 220) << c.name;
        EXPECT_EQ(LeRead16(&work[kDmDriverExtra]), 1016) << c.name;
        EXPECT_EQ(LeRead16(&work[kDmDriverVersion]), 0x400) << c.name;
        // Offset 600 lies inside the private part, which runs from 220 to 1235, so this one byte
        // tells whether that part was taken.
        EXPECT_EQ(work[600] == 0xAB, c.privateTaken) << c.name;
        if (c.privateTaken) {
            ExpectOwnOffsets(work.data());
        } else {
            // A refused private part must leave all of its 1016 bytes untouched. A partial copy
            // would mix two device modes.
            EXPECT_EQ(std::memcmp(&work[220], &before[220], kPrivateDevmodeSize), 0) << c.name;
        }
        // A field the caller's bytes do not hold is not announced.
        const DWORD fields = LeRead32(&work[kDmFields]);
        // In a DEVMODEW the form name takes bytes 102 to 165. The row with 150 bytes cuts into it,
        // so its bit must go.
        if (c.callerBytes < 166) {
            EXPECT_EQ(fields & kFieldFormName, 0u) << c.name;
        }
        // The print quality ends at byte 92. The 76-byte row stops right behind the fields word,
        // so it can announce the quality but holds no value for it.
        if (c.callerBytes < 92) {
            EXPECT_EQ(fields & kFieldPrintQuality, 0u) << c.name;
        }
    }
}

TEST(DevmodeCopyTest, OldSpecDevmodeIsCopiedByParts) {
    // A 188-byte public part (spec 0x320) followed by our private part.
    std::vector<BYTE> in(188 + 1016, 0);
    LeWrite16(&in[kDmSize], 188);
    LeWrite16(&in[kDmDriverExtra], 1016);
    LeWrite16(&in[kDmSpecVersion], 0x320);
    LeWrite32(&in[kDmFields], kFieldOrientation | 0x800000);  // ICM method lies past 188 bytes
    LeWrite16(&in[kDmOrientation], 2);
    // The private part begins at 188 in this buffer but at 220 in the work copy, so copying the
    // buffer in one piece would shift every private item by 32 bytes. The job binder, 4 bytes into
    // that part, must move from 192 to 224.
    LeWrite32(&in[188 + 4], 9);  // zdmJobBinder of the incoming private part
    std::vector<BYTE> work = OwnDevmode();
    // The older public part counts with its own length, so the result is 188 + 1016 = 1204, not
    // 1236.
    EXPECT_EQ(CfgCopyIncomingDevmodeBounded(in.data(), in.size(), work.data()), 188 + 1016);
    EXPECT_EQ(LeRead16(&work[kDmOrientation]), 2);
    EXPECT_EQ(LeRead32(&work[kDmJobBinder]), 9u);
    // Exactly the orientation bit is left. The other announced member lies past the 188 bytes
    // copied, so its bit is dropped instead of naming a value that never arrived.
    EXPECT_EQ(LeRead32(&work[kDmFields]), kFieldOrientation);
    ExpectOwnOffsets(work.data());
    EXPECT_EQ(CfgCopyIncomingDevmode(nullptr, work.data()), -1);
    EXPECT_EQ(CfgCopyDevmodeParts(in.data(), nullptr), -1);
}

// Every test gets a fresh full context on a printer with the reference model. The base fixture
// keeps the context when it is opened, so the tests never release it.
class DevmodeMergeTest : public DevmodeTest {
protected:
    void SetUp() override {
        DevmodeTest::SetUp();
        ctx = OpenReference();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // context and its device mode without checking them again.
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
    }
    // The context's own device mode as an application would hand it back.
    std::vector<BYTE> Own() const { return std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeSize); }
    // This is the live buffer, not a copy, so a test that writes through it changes the context at
    // once. Own gives the detached copy.
    BYTE* Current() const { return ctx->devmode; }
    // The signed type matters for members such as print quality and scale, where a negative value
    // would otherwise read as a large positive one.
    SHORT Public16(DWORD off) const { return static_cast<SHORT>(LeRead16(ctx->devmode + off)); }
    DWORD CurrentFields() const { return LeRead32(ctx->devmode + kDmFields); }
    // The fields word is replaced, not added to, so the merge sees the named bits and no others
    // from the copied device mode.
    static void Announce(std::vector<BYTE>& dm, DWORD fields) { LeWrite32(&dm[kDmFields], fields); }

    SettingsContext* ctx = nullptr;
};

// Bit 0x8 asks for the merge. Without it the call still answers 1 but leaves the buffer alone, so
// the return value does not tell whether anything was applied. A null context gives 1 as well.
TEST_F(DevmodeMergeTest, FlagsWithoutMergeBitChangeNothing) {
    std::vector<BYTE> in = Own();
    LeWrite16(&in[kDmOrientation], 2);
    Announce(in, kFieldOrientation);
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    for (DWORD flags : {0u, 0x10000u, 0x20000u}) {
        EXPECT_EQ(CfgApplyDevmode(ctx, in.data(), flags), 1);
        // The comparison covers the whole buffer of kDevmodeBufferSize bytes, so the sections
        // behind the first 1236 bytes are checked too.
        EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0) << flags;
    }
    EXPECT_EQ(CfgApplyDevmode(nullptr, in.data(), 8), 1);
}

// Version 222 has an older major number, so its private part is left out and the context stays at
// 322. Version 315 is taken, converted and stamped 322. The newer 323 and 402 are taken as they
// are and keep their own number.
TEST_F(DevmodeMergeTest, PrivatePartDecisionByVersion) {
    struct Case {
        DWORD version;
        bool taken;
        DWORD versionAfter;
    } cases[] = {{322, true, 322}, {402, true, 402}, {323, true, 323}, {222, false, 322}, {315, true, 322}};
    for (const Case& c : cases) {
        // The row with 402 leaves that number in the context. Without this reset the next row
        // would start from it, and a job binder of 5 left by an earlier row would hide a refusal.
        LeWrite32(Current() + kDmPrivateVersion, 322);
        LeWrite32(Current() + kDmJobBinder, 0);
        std::vector<BYTE> in = Own();
        LeWrite32(&in[kDmPrivateVersion], c.version);
        LeWrite32(&in[kDmJobBinder], 5);
        // With no public field announced, the changes seen below come from the private part alone.
        Announce(in, 0);
        ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
        EXPECT_EQ(LeRead32(Current() + kDmJobBinder), c.taken ? 5u : 0u) << c.version;
        EXPECT_EQ(LeRead32(Current() + kDmPrivateVersion), c.versionAfter) << c.version;
        ExpectOwnOffsets(Current());
    }
}

// Some private bytes describe the process that holds the device mode and not the user's settings,
// so the merge keeps the receiver's values for them while taking the rest of the part.
TEST_F(DevmodeMergeTest, ReceivingProcessBytesSurvive) {
    std::vector<BYTE> in = Own();
    const BYTE admin = Current()[kStatusAdmin], os = Current()[kStatusOsKind];
    const DWORD front = CfgDevmodeGetFrontFunc(Current());
    // The incoming bytes are derived from the current ones, so they are sure to differ. Fixed
    // values could happen to equal the receiver's and prove nothing.
    in[kStatusAdmin] = static_cast<BYTE>(admin ^ 1);
    in[kStatusOsKind] = static_cast<BYTE>(os + 7);
    LeWrite32(&in[852], front ^ 0xFF00FF);
    LeWrite32(&in[kDmJobBinder], 3);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(Current()[kStatusAdmin], admin);
    EXPECT_EQ(Current()[kStatusOsKind], os);
    EXPECT_EQ(CfgDevmodeGetFrontFunc(Current()), front);
    // The job binder value did arrive, so the private part was accepted and the bytes above
    // survived because they were kept, not because everything was refused.
    EXPECT_EQ(LeRead32(Current() + kDmJobBinder), 3u);
}

TEST_F(DevmodeMergeTest, ForeignAndPublicOnlyDevmodesGiveOnlyTheirPublicFields) {
    const std::vector<BYTE> ownPrivate(Current() + 220, Current() + kDevmodeSize);
    std::vector<BYTE> foreign = Own();
    // A different private signature marks the private part as another driver's. Only the announced
    // public fields are used, so the orientation changes and the job binder does not.
    LeWrite32(&foreign[kDmPrivateSignature], 0x12345678);
    LeWrite32(&foreign[kDmJobBinder], 4);
    LeWrite16(&foreign[kDmOrientation], 2);
    Announce(foreign, kFieldOrientation);
    ASSERT_EQ(CfgApplyDevmode(ctx, foreign.data(), 0x8), 1);
    EXPECT_EQ(Public16(kDmOrientation), 2);
    EXPECT_EQ(LeRead32(Current() + kDmJobBinder), LeRead32(&ownPrivate[4]));

    std::vector<BYTE> bare(212, 0);  // a public DEVMODEW without a private part, nothing after it
    LeWrite16(&bare[kDmSize], 212);
    LeWrite16(&bare[kDmSpecVersion], 0x400);
    LeWrite16(&bare[kDmOrientation], 1);
    Announce(bare, kFieldOrientation);
    // The bounded call is needed because the vector ends at byte 212: CfgApplyDevmode gets no
    // length, while this one is told how much it may read.
    ASSERT_EQ(CfgApplyDevmodeBounded(ctx, bare.data(), bare.size(), 0x8), 1);
    EXPECT_EQ(Public16(kDmOrientation), 1);
    EXPECT_EQ(LeRead32(Current() + kDmPrivateSignature), static_cast<DWORD>(kPrivateDevmodeSignature));
    // The context keeps its own public size of 220 although the incoming one was 212, since its
    // private part still starts at 220.
    EXPECT_EQ(LeRead16(Current() + kDmSize), 220);
    ExpectOwnOffsets(Current());
}

TEST_F(DevmodeMergeTest, TruncatedAndCraftedDevmodesStayInBounds) {
    std::vector<BYTE> in = Own();
    LeWrite16(&in[kDmSize], 4000);            // claims more than the caller holds
    LeWrite16(&in[kDmSection2Offset], 60000);  // and offsets far outside the buffer
    // The vector is cut after the header is written, so the header claims 4000 public bytes and
    // only 600 are held. The call still answers 1, and the context keeps its own size and offsets.
    in.resize(600);
    ASSERT_EQ(CfgApplyDevmodeBounded(ctx, in.data(), in.size(), 0x8), 1);
    EXPECT_EQ(LeRead16(Current() + kDmSize), 220);
    ExpectOwnOffsets(Current());
    // A device mode whose header words are all 0xFF.
    std::vector<BYTE> noise(kDevmodeSize, 0xFF);
    ASSERT_EQ(CfgApplyDevmodeBounded(ctx, noise.data(), noise.size(), 0x8), 1);
    ExpectOwnOffsets(Current());
    EXPECT_EQ(LeRead16(Current() + kDmDriverExtra), 1016);
}

TEST_F(DevmodeMergeTest, UpgradeRunsTheModelConversionAndStampsTheVersion) {
    std::vector<BYTE> in = Own();
    LeWrite32(&in[kDmPrivateVersion], 315);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(LeRead32(Current() + kDmPrivateVersion), 322u);
    // The steps ran up to the required version on the context's own work settings.
    EXPECT_EQ(Value(ctx, Item::wdmConvertVersion), 322);
    // Without the rule nothing runs, but the version is still stamped current.
    EXPECT_EQ(CfgConvertDevmodeSteps(315, 322, nullptr), 0);
    EXPECT_EQ(CfgUpgradeDevmode(Current(), ctx), 0) << "a current device mode has nothing to convert";
}

TEST_F(DevmodeMergeTest, CustomPaperSizeIsTakenInMasterUnits) {
    std::vector<BYTE> in = Own();
    LeWrite16(&in[kDmPaperSize], 256);
    LeWrite16(&in[kDmPaperLength], 2970);
    LeWrite16(&in[kDmPaperWidth], 2100);
    // Only the paper size is announced. Size 256 stands for a custom size, which means nothing
    // without its two measures, so the merge takes both and sets their bits.
    Announce(in, kFieldPaperSize);  // 256 counts as length and width whatever the bits say
    CfgSetItemValue(ctx, Item::zdmFuncSelectFreeShortOver, 0);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(Public16(kDmPaperSize), 256);
    EXPECT_EQ(Public16(kDmPaperLength), 2970);
    EXPECT_EQ(Public16(kDmPaperWidth), 2100);
    EXPECT_EQ(CurrentFields() & (kFieldPaperLength | kFieldPaperWidth), kFieldPaperLength | kFieldPaperWidth);
    // The public members hold tenths of a millimetre, while the private items hold dots at 1200.
    // The expected values come from the same helper, so the test does not repeat its rounding.
    EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeLength), static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, 2970, 1200)));
    EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeWidth), static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, 2100, 1200)));
}

// Scales of 0 and -5 are too small and 1001 is too large, so each is replaced by the model
// record's default. A value that is out of range is neither kept nor clipped to the nearest limit.
TEST_F(DevmodeMergeTest, InvalidPublicValuesFallBackToDefaults) {
    const ModelRecord* rec = CfgGetModelRecordTemplate();
    for (SHORT scale : {0, 1001, -5}) {
        std::vector<BYTE> in = Own();
        LeWrite16(&in[kDmScale], static_cast<WORD>(scale));
        Announce(in, kFieldScale);
        ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
        EXPECT_EQ(Public16(kDmScale), rec->defaultScale) << scale;
        EXPECT_EQ(CurrentFields() & kFieldScale, 0u) << "DM_SCALE is never left set";
    }
    std::vector<BYTE> in = Own();
    // Windows uses negative print qualities as names for quality levels. None may reach the
    // buffer, where the value is used as a resolution.
    LeWrite16(&in[kDmPrintQuality], static_cast<WORD>(-4));
    Announce(in, kFieldPrintQuality);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    // The default comes from the model's own node if it has one and from the record template if
    // not, so the test holds for either form of the model.
    const LONG expected = MdlFindNode(Item::dmPrintQuality, ctx) ? MdlGetNodeValue(Item::dmPrintQuality, ctx) : static_cast<LONG>(rec->defaultPrintQuality);
    // A quality forced by the model outranks the default; 0 means that none is forced.
    if (const WORD forced = MdlGetForcedPrintQuality(ctx, FALSE)) {
        EXPECT_EQ(Public16(kDmPrintQuality), forced);
    } else {
        EXPECT_EQ(Public16(kDmPrintQuality), expected);
    }
    EXPECT_GT(Public16(kDmPrintQuality), 0);
    // The vertical resolution follows the quality and its bit is set too, although only the
    // quality was announced.
    EXPECT_EQ(Public16(kDmYResolution), Public16(kDmPrintQuality));
    EXPECT_TRUE(CurrentFields() & kFieldPrintQuality);
    EXPECT_TRUE(CurrentFields() & kFieldYResolution);
}

TEST_F(DevmodeMergeTest, CollateFollowsTheIncomingBitOrTheSortSetting) {
    // Sorting is a feature of the model. Without it collate must end as 0 with its bit clear,
    // whatever came in, so each expectation below depends on this answer.
    const bool sort = CfgIsSortAvailable(ctx) != FALSE;
    struct Case {
        DWORD fields;
        SHORT collate;
        LONG sortSetting;
        SHORT expected;
    } cases[] = {{kFieldCollate, 1, 0, 1}, {kFieldCollate, 5, 1, 0}, {0, 1, 1, 1}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        // The sort setting first, so the incoming device mode's private part carries it too.
        CfgSetItemValue(ctx, Item::zdmFuncSelectSort, static_cast<ULONG_PTR>(c.sortSetting));
        std::vector<BYTE> in = Own();
        LeWrite16(&in[kDmCollate], static_cast<WORD>(c.collate));
        Announce(in, c.fields);
        ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
        EXPECT_EQ(Public16(kDmCollate), sort ? c.expected : 0) << c.fields << " " << c.collate;
        EXPECT_EQ((CurrentFields() & kFieldCollate) != 0, sort);
    }
}

TEST_F(DevmodeMergeTest, FormNameIsBoundedAndFollowsTheIncomingName) {
    std::vector<BYTE> in = Own();
    // All 32 places are filled, so the name has no end of its own. The merge keeps 31 characters,
    // at index 0 to 30, and writes the terminator at index 31.
    for (int i = 0; i < 32; ++i) LeWrite16(&in[kDmFormName + 2 * i], u'A');  // no terminator
    Announce(in, kFieldFormName);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(LeRead16(Current() + kDmFormName + 2 * 30), u'A');
    EXPECT_EQ(LeRead16(Current() + kDmFormName + 2 * 31), 0);
    EXPECT_TRUE(CurrentFields() & kFieldFormName);
    // An empty incoming name clears the current one.
    std::memset(&in[kDmFormName], 0, 64);
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(LeRead16(Current() + kDmFormName), 0);
    // The incoming fields word still announces a form name, but the empty name clears the bit, so
    // the bit always agrees with the text.
    EXPECT_FALSE(CurrentFields() & kFieldFormName);
    // A name arriving while the current one is empty is not taken.
    LeWrite16(&in[kDmFormName], u'B');
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(LeRead16(Current() + kDmFormName), 0);
    EXPECT_FALSE(CurrentFields() & kFieldFormName);
    // Over a current name it is.
    LeWrite16(Current() + kDmFormName, u'C');
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(LeRead16(Current() + kDmFormName), u'B');
    // The place behind the B must be 0, so no rest of a longer earlier name can follow it.
    EXPECT_EQ(LeRead16(Current() + kDmFormName + 2), 0);
    EXPECT_TRUE(CurrentFields() & kFieldFormName);
}

TEST_F(DevmodeMergeTest, ApplyFlagsStayUntilTheNextMerge) {
    // A null device mode is allowed: the flags and the settings that depend on them are still
    // updated. The flags are replaced and not combined, so the later 0xC leaves no 0x20000 behind.
    ASSERT_EQ(CfgApplyDevmode(ctx, nullptr, 0x20008), 1);
    EXPECT_EQ(CfgGetApplyFlags(ctx), 0x20008u);
    EXPECT_EQ(Value(ctx, Item::wdmCtrlWorkPrompt), 0);
    ASSERT_EQ(CfgApplyDevmode(ctx, nullptr, 0xC), 1);
    EXPECT_EQ(CfgGetApplyFlags(ctx), 0xCu);
    EXPECT_EQ(Value(ctx, Item::wdmCtrlWorkPrompt), 1);
    ASSERT_EQ(CfgApplyDevmode(ctx, nullptr, 0x10000008), 1);
    // The 1 comes from the call before. The order of the three calls matters, because a prompt
    // flag still at 0 would not show that this one left it alone.
    EXPECT_EQ(Value(ctx, Item::wdmCtrlWorkPrompt), 1) << "a settings file leaves the prompt flag alone";
    EXPECT_EQ(Value(ctx, Item::zdmExtOutputEMFSpool), 1);
}

TEST_F(DevmodeMergeTest, RefreshWithoutStoredDefaultsKeepsTheBuffers) {
    ASSERT_NE(ctx->work, nullptr);
    // Without a lock copy there is nothing to refresh and the answer is 0. The rest of the test
    // needs the buffer, so it ends here.
    if (ctx->work->lockDevmode == nullptr) {
        EXPECT_EQ(CfgRefreshDefaultDevmode(ctx), 0);
        return;
    }
    // Clearing the lock copy first lets the count of zero bytes below prove that the refresh wrote
    // nothing into it.
    std::memset(ctx->work->lockDevmode, 0, kDevmodeBufferSize);
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    // Nothing stored is no failure: the answer is 1 and both buffers stay as they were.
    EXPECT_EQ(CfgRefreshDefaultDevmode(ctx), 1);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0);
    EXPECT_EQ(std::count(ctx->work->lockDevmode, ctx->work->lockDevmode + kDevmodeBufferSize, 0),
              static_cast<std::ptrdiff_t>(kDevmodeBufferSize));

    // With a stored copy, the lock copy takes it and the current buffer is restored.
    std::vector<BYTE> stored = before;
    // The member is stored low byte first, so writing this one byte makes the orientation 2 as
    // long as the high byte is 0. It marks the stored copy as different from the current one.
    stored[kDmOrientation] = 2;
    ASSERT_TRUE(StoSetPrinterDataBinary(ctx->printer, stored.data(), kDevmodeBufferSize, u"LockDefaultData"));
    EXPECT_EQ(CfgRefreshDefaultDevmode(ctx), 1);
    EXPECT_EQ(ctx->work->lockDevmode[kDmOrientation], 2);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0);
}

TEST_F(DevmodeMergeTest, StartOfAnImageFormJobDropsScaling) {
    std::vector<BYTE> in = Own();
    CfgSetItemValue(ctx, Item::wdmImageFormJob, 1);
    CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 1);
    CfgSetItemValue(ctx, Item::zdmExtOutput2A4Fit, 1);
    // The flags join the merge bit 0x8 with 0x20000, which on its own applies nothing. The result
    // must have scaling and the fit switched off and the output paper size at 1024.
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x20008), 1);
    EXPECT_EQ(Value(ctx, Item::zdmFuncSelectScale), 0);
    EXPECT_EQ(Value(ctx, Item::zdmOutPaperSize), 1024);
    EXPECT_EQ(Value(ctx, Item::zdmExtOutput2A4Fit), 0);
}

TEST_F(DevmodeMergeTest, CompanionStatusIsRecomputedOnEveryMerge) {
    std::vector<BYTE> in = Own();
    in[kStatusJBInstalled] = 1;  // the incoming process's answer does not count
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(Current()[kStatusJBInstalled], 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\ToolMix\\JobBinder", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The status byte is a yes or no: a count of 2 must give 1, not 2.
    const DWORD count = 2;
    ASSERT_EQ(RegSetValueExW(key, u"INSTALL_COUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The same incoming device mode is applied again and only the registry has changed, so the new
    // answer shows that the status is looked up on each merge and not remembered.
    ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
    EXPECT_EQ(Current()[kStatusJBInstalled], 1);
    EXPECT_EQ(Current()[kStatusPLInstalled], 0);
}

TEST_F(DevmodeMergeTest, ConversionRulesActOnTheIncomingSettings) {
    // The colour copier's conversion rule puts the preset media type back to its default.
    const ValueNameRow* media = CfgFindValueNameByName("QXD_IDC_PRESET_CHOICE_MEDIATYPE");
    const SymbolRow* thick = CfgFindSymbolByName("IDS_MEDIATYPE_THICK");
    const SymbolRow* normal = CfgFindSymbolByName("IDS_MEDIATYPE_NORMAL");
    ASSERT_TRUE(media && thick && normal);
    const WORD item = static_cast<WORD>(media->settingId);
    // The two rows differ only in the private version. At 322 no conversion runs and the thick
    // type is kept; at 315 the model's rule runs and puts the normal type back.
    for (DWORD version : {322u, 315u}) {
        CfgSetItemEncoded(ctx, item, normal->modelValue);
        std::vector<BYTE> in = Own();
        // The context serves as a workbench: it encodes the thick type, its bytes are copied out,
        // and it is then set back to normal. Thick can afterwards only come from the incoming
        // side.
        CfgSetItemEncoded(ctx, item, thick->modelValue);  // the incoming device mode holds "thick"
        std::memcpy(in.data(), ctx->devmode, kDevmodeSize);
        CfgSetItemEncoded(ctx, item, normal->modelValue);
        LeWrite32(&in[kDmPrivateVersion], version);
        ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
        EXPECT_EQ(CfgGetItemDecoded(ctx, item), version == 322 ? thick->modelValue : normal->modelValue) << version;
        EXPECT_EQ(LeRead32(Current() + kDmPrivateVersion), 322u);
    }
}

// A device mode kept while a typed custom size's feed was coded 0 upright and 1 turned: its
// 0 is no feed now and comes back as the model's upright feed; the feeds of today stay.
TEST_F(DevmodeMergeTest, TypedSizeFeedOfAnEarlierCodeComesBackUpright) {
    struct Case {
        WORD stored;
        WORD after;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        std::vector<BYTE> in = Own();
        // The item is written at its byte offset in the private part because the buffer is a plain
        // copy with no context around it. The version is left as it was, so the change of 0 to 1
        // does not depend on an older version number.
        LeWrite16(&in[838], c.stored);  // zdmPaperFreeSizeOrient
        ASSERT_EQ(CfgApplyDevmode(ctx, in.data(), 0x8), 1);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPaperFreeSizeOrient), c.after) << c.stored;
    }
}
