// Environment status bytes, their accessors and the other device-mode word accessors.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"
#include "session/devmode_create.h"
#include "settings/status_bytes.h"

namespace {

// Checks the status bytes of the device mode through each route that reaches them: the item table,
// the environment setup, the accessors on a settings context and those on a bare buffer. The
// kStatus constants are byte offsets into that buffer, so tests compare an accessor's result with
// the raw byte. Later tests do the same for wider words at fixed offsets, for single support bits
// and for the resolution items, so that two routes to one field cannot drift apart.
class StatusBytesTest : public SettingsTest {
protected:
    // A server name turns the printer into a connection: server \\server and name P3 are
    // registered as \\server\P3, with the server also passed on separately.
    HANDLE AddPrinter(const std::u16string& name, DWORD attributes, const std::u16string& server = u"") {
        const std::u16string full = server.empty() ? name : server + u"\\" + name;
        return SettingsTest::AddPrinter(full, server, u"QSVLTEST.PPD", attributes);
    }
    SettingsContext* Context(HANDLE printer) { return TablesContext(printer); }
};

TEST_F(StatusBytesTest, StatusBytesAreTheItemsTheyName) {
    SettingsContext* ctx = Context(nullptr);
    ASSERT_NE(ctx, nullptr);
    // Item ids and byte offsets must run in step from kFirstStatusItem and kStatusPLInstalled.
    // Comparing addresses rather than values catches an item that points at a neighbouring byte,
    // which may hold the same value.
    for (DWORD i = 0; i < kStatusByteCount; ++i) {
        const ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(kFirstStatusItem + i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(CfgGetItemAddress(ctx, d), ctx->devmode + kStatusPLInstalled + i) << "item " << d->id;
    }
}

TEST_F(StatusBytesTest, EnvironmentFlagsOfANewDeviceMode) {
    // The fields up to logCodeUse set up the host and the device mode; the last row of fields
    // holds the status bytes expected from them.
    struct Case {
        const char* what;
        DWORD osMajor;
        bool admin;
        DWORD attributes;
        bool remote;
        BYTE uiModeChange;
        BYTE logCodeUse;
        BYTE osKind, tse, adminByte, uiMode, bidiSupport, serverClient, userCodeFix;
    };
    // The first row is the baseline. Against it, major version 4 turns the OS kind from 2 to 1,
    // missing rights clear the admin byte, the bidirectional attribute sets bidiSupport, a
    // connection sets serverClient, and the two items in the last row set uiMode and userCodeFix.
    const Case cases[] = {
        {"plain 64-bit workstation", 10, true, 0, false, 0, 0, 2, 0, 1, 0, 0, 0, 0},
        {"NT 4, no rights", 4, false, 0, false, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"bidirectional printer", 10, false, PRINTER_ATTRIBUTE_ENABLE_BIDI, false, 0, 0, 2, 0, 0, 0, 1, 0, 0},
        {"printer connection", 10, true, 0, true, 0, 0, 2, 0, 1, 0, 0, 1, 0},
        {"UI mode and user code", 10, true, 0, false, 1, 1, 2, 0, 1, 1, 0, 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is reset before the row's version, rights and printer are put in place, so that
        // no row depends on the one before it.
        StoResetHostState();
        PlatSetOsVersion(c.osMajor, 0, c.osMajor == 4 ? 1381 : 19045);
        PlatSetAdministrator(c.admin);
        // Counting up from P0 gives each row its own printer name; the single digit is enough for
        // up to ten rows.
        const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
        HANDLE printer = AddPrinter(name, c.attributes, c.remote ? u"\\\\server" : u"");
        SettingsContext* ctx = Context(printer);
        ASSERT_NE(ctx, nullptr);
        // Every byte starts dirty; zdmBidiFunc is not the creation's to write.
        std::memset(ctx->devmode + kStatusPLInstalled, 0x5A, kStatusByteCount);
        // These two items are inputs to the environment setup, which derives kStatusPresentUIMode
        // and kStatusUserCodeFix from them, so they must be set before the call.
        CfgSetItemValue(ctx, Item::zdmUIModeChange, c.uiModeChange);
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, c.logCodeUse);
        CfgSetEnvironmentFlags(ctx);
        const BYTE* dm = ctx->devmode;
        EXPECT_EQ(dm[kStatusCallSrc], 1);
        EXPECT_EQ(dm[kStatusOsKind], c.osKind);
        EXPECT_EQ(dm[kStatusTse], c.tse);
        EXPECT_EQ(dm[kStatusAdmin], c.adminByte);
        EXPECT_EQ(dm[kStatusBatchInst], 1);
        EXPECT_EQ(dm[kStatusPresentUIMode], c.uiMode);
        EXPECT_EQ(dm[kStatusBidiSupport], c.bidiSupport);
        EXPECT_EQ(dm[kStatusServerClientMode], c.serverClient);
        EXPECT_EQ(dm[kStatusUserCodeFix], c.userCodeFix);
        // These bytes held 0x5A before the call, so reading 0 proves that the setup writes them
        // rather than relying on a cleared buffer.
        for (DWORD off : {kStatusPrintLog, kStatusBiDirect, kStatusNoPermission, kStatusUserCodeGet, kStatusJBInstalled,
                          kStatusPLInstalled, kStatusPropertyType, kStatusUserCodeDll})
            EXPECT_EQ(dm[off], 0) << "byte " << off;
        EXPECT_EQ(dm[kStatusBidiFunc], 0x5A) << "zdmBidiFunc is left alone";
    }
}

// Since the environment setup skips the bidi function byte, its 0 here comes from the new buffer
// itself. The context has no printer, and the setup still fills in the OS kind and call source.
TEST_F(StatusBytesTest, NewBufferLeavesBidiFuncZero) {
    SettingsContext* ctx = Context(nullptr);
    ASSERT_NE(ctx, nullptr);
    CfgSetEnvironmentFlags(ctx);
    EXPECT_EQ(CfgGetBidiFunc(ctx), 0);
    EXPECT_EQ(CfgGetOsKind(ctx), kOsKindNt5);
    EXPECT_EQ(CfgGetCallSrc(ctx), 1);
}

// Each accessor of the family touches its own byte and no other.
TEST_F(StatusBytesTest, AccessorFamilyWritesOnlyItsByte) {
    SettingsContext* ctx = Context(nullptr);
    ASSERT_NE(ctx, nullptr);
    using Write = void (*)(SettingsContext*, ULONG_PTR);
    using Op = void (*)(SettingsContext*);
    struct Case {
        DWORD offset;
        Write write;
        Op set;    // stores 1, or none
        Op clear;  // stores 0, or none
    };
    // CfgSetOsKindNt4 fits the set column because its OS kind is 1; the setters that store other
    // kinds are checked after the loop. A null entry means there is no such helper to check for
    // that byte.
    const Case cases[] = {
        {kStatusPLInstalled, CfgWritePLInstalled, CfgSetPLInstalled, CfgClearPLInstalled},
        {kStatusCallSrc, CfgWriteCallSrc, CfgSetCallSrc, nullptr},
        {kStatusOsKind, CfgWriteOsKind, CfgSetOsKindNt4, nullptr},
        {kStatusBatchInst, CfgWriteBatchInst, CfgSetBatchInst, nullptr},
        {kStatusPrintLog, CfgWritePrintLog, nullptr, CfgClearPrintLog},
        {kStatusBiDirect, CfgWriteBiDirect, CfgSetBiDirect, CfgClearBiDirect},
        {kStatusNoPermission, CfgWriteNoPermission, nullptr, CfgClearNoPermission},
        {kStatusPresentUIMode, CfgWritePresentUIMode, CfgSetPresentUIMode, CfgClearPresentUIMode},
        {kStatusBidiSupport, CfgWriteBidiSupport, CfgSetBidiSupport, CfgClearBidiSupport},
        {kStatusServerClientMode, CfgWriteServerClientMode, CfgSetServerClientMode, CfgClearServerClientMode},
        {kStatusUserCodeFix, CfgWriteUserCodeFix, CfgSetUserCodeFix, CfgClearUserCodeFix},
        {kStatusUserCodeGet, CfgWriteUserCodeGet, nullptr, CfgClearUserCodeGet},
        {kStatusJBInstalled, CfgWriteJBInstalled, CfgSetJBInstalled, CfgClearJBInstalled},
        {kStatusPropertyType, CfgWritePropertyType, nullptr, CfgClearPropertyType},
        {kStatusUserCodeDll, CfgWriteUserCodeDll, nullptr, CfgClearUserCodeDll},
        {kStatusTse, CfgWriteTse, nullptr, nullptr},
        {kStatusAdmin, CfgWriteAdmin, nullptr, nullptr},
        {kStatusBidiFunc, CfgWriteBidiFunc, nullptr, nullptr},
    };
    // A status byte added without a row here fails at this count instead of going untested.
    ASSERT_EQ(std::size(cases), kStatusByteCount);
    std::vector<BYTE> before(kDevmodeBufferSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // 0x33 differs from every value written below (0xF7, 1 and 0), so a write that does
        // nothing cannot pass.
        std::memset(ctx->devmode, 0x33, kDevmodeBufferSize);
        std::memcpy(before.data(), ctx->devmode, kDevmodeBufferSize);
        // Only the low byte of 0x1F7 may be stored. If the upper 1 spilled over, it would change
        // the next byte and fail the comparison of the whole buffer.
        c.write(ctx, 0x1F7);
        EXPECT_EQ(ctx->devmode[c.offset], 0xF7) << "the low byte of the value";
        // The expected change is made in the saved copy too, so the two buffers must then match
        // from end to end.
        before[c.offset] = 0xF7;
        EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0) << "no other byte changed";
        if (c.set) {
            c.set(ctx);
            EXPECT_EQ(ctx->devmode[c.offset], 1);
        }
        if (c.clear) {
            c.clear(ctx);
            EXPECT_EQ(ctx->devmode[c.offset], 0);
        }
    }
    // The kinds do not follow the age of the systems: 0 is Windows 95, 1 NT 4, 2 NT 5 and 3
    // Windows 98.
    CfgSetOsKindWin95(ctx);
    EXPECT_EQ(CfgGetOsKind(ctx), 0);
    CfgSetOsKindWin98(ctx);
    EXPECT_EQ(CfgGetOsKind(ctx), 3);
    CfgSetOsKindNt5(ctx);
    EXPECT_EQ(CfgGetOsKind(ctx), 2);
    // After the loop these bytes still hold the 0x33 fill, so even the 0 read back for the admin
    // byte has to come from the write.
    CfgWriteTse(ctx, 1);
    CfgWriteAdmin(ctx, 0);
    CfgWriteServerClientMode(ctx, 1);
    EXPECT_EQ(CfgGetTse(ctx), 1);
    EXPECT_EQ(CfgGetAdmin(ctx), 0);
    EXPECT_EQ(CfgGetServerClientMode(ctx), 1);
}

// These accessors take a bare buffer instead of a context. The value 0x102 must be cut to its low
// byte 2, and a null buffer is allowed for both get and set.
TEST_F(StatusBytesTest, DevmodeGetAndSetWorkOnTheGivenBuffer) {
    using DGet = BYTE (*)(const BYTE*);
    using DSet = void (*)(BYTE*, ULONG_PTR);
    struct Case {
        DWORD offset;
        DGet get;
        DSet set;
    };
    const Case cases[] = {
        {kStatusCallSrc, CfgDevmodeGetCallSrc, CfgDevmodeSetCallSrc},
        {kStatusOsKind, CfgDevmodeGetOsKind, CfgDevmodeSetOsKind},
        {kStatusBatchInst, CfgDevmodeGetBatchInst, CfgDevmodeSetBatchInst},
        {kStatusPrintLog, CfgDevmodeGetPrintLog, CfgDevmodeSetPrintLog},
        {kStatusBiDirect, CfgDevmodeGetBiDirect, CfgDevmodeSetBiDirect},
        {kStatusNoPermission, CfgDevmodeGetNoPermission, CfgDevmodeSetNoPermission},
        {kStatusServerClientMode, CfgDevmodeGetServerClientMode, CfgDevmodeSetServerClientMode},
        {kStatusPropertyType, CfgDevmodeGetPropertyType, CfgDevmodeSetPropertyType},
        {kStatusTse, CfgDevmodeGetTse, CfgDevmodeSetTse},
        {kStatusAdmin, CfgDevmodeGetAdmin, CfgDevmodeSetAdmin},
        {kStatusBidiFunc, CfgDevmodeGetBidiFunc, CfgDevmodeSetBidiFunc},
    };
    std::vector<BYTE> dm(kDevmodeBufferSize, 0);
    for (const Case& c : cases) {
        c.set(dm.data(), 0x102);
        EXPECT_EQ(dm[c.offset], 2) << c.offset;
        EXPECT_EQ(c.get(dm.data()), 2) << c.offset;
        EXPECT_EQ(c.get(nullptr), 0) << "no device mode reads 0";
        c.set(nullptr, 1);  // and writes nothing
    }
}

TEST_F(StatusBytesTest, HeaderAndFunctionWordsAtTheirOffsets) {
    std::vector<BYTE> dm(kDevmodeBufferSize, 0);
    // The fields are planted by raw offset, so the getters are checked against the layout and not
    // against their own setters. Offsets such as 349 are odd, which is why the words go through
    // the little-endian byte helpers.
    LeWrite32(&dm[349], 0x76697270);
    LeWrite32(&dm[353], 1016);
    LeWrite32(&dm[357], 760);
    dm[368] = 0x21;
    dm[811] = 1;
    EXPECT_EQ(CfgDevmodeGetPrivSignature(dm.data()), 0x76697270u);
    EXPECT_EQ(CfgDevmodeGetPrivSize(dm.data()), 1016u);
    EXPECT_EQ(CfgDevmodeGetPrivVersion(dm.data()), 760u);
    EXPECT_EQ(CfgDevmodeGetMachineId(dm.data()), 0x21);
    EXPECT_EQ(CfgDevmodeGetDriverType(dm.data()), 1);

    // The raw read between set and get matters: a setter and getter sharing the same wrong offset
    // would still agree with each other.
    CfgDevmodeSetFrontFunc(dm.data(), 0x12345678);
    EXPECT_EQ(LeRead32(&dm[852]), 0x12345678u);
    EXPECT_EQ(CfgDevmodeGetFrontFunc(dm.data()), 0x12345678u);

    CfgDevmodeSetQualityFunc(dm.data(), 0xBEEF);
    EXPECT_EQ(LeRead16(&dm[576]), 0xBEEF);
    EXPECT_EQ(CfgDevmodeGetQualityFunc(dm.data()), 0xBEEF);

    // The word at 896 has 32 bits, but the accessors work on its low 16: 0xAAAA5555 reads as
    // 0x5555.
    LeWrite32(&dm[896], 0xAAAA5555);
    EXPECT_EQ(CfgDevmodeGetHidden2Func(dm.data()), 0x5555);
    CfgDevmodeSetHidden2Func(dm.data(), 0x1234);
    EXPECT_EQ(LeRead32(&dm[896]), 0xAAAA1234u) << "the high half is left alone";

    dm[1178] = 3;
    EXPECT_EQ(CfgDevmodeGetLockPrnMethod(dm.data()), 3);
    CfgDevmodeSetLockPrnMethod(dm.data(), 5);
    EXPECT_EQ(dm[1178], 5);
}

TEST_F(StatusBytesTest, SupportBitsCopyOneBitOfTheValue) {
    // The job error setter copies bit 1 of the value into bit 1 of the word, and the job complete
    // setter copies bit 0 into bit 0. The value is a mask, not a flag: error support 1 clears its
    // bit, because bit 1 of 1 is 0.
    struct Case {
        const char* what;
        DWORD start;
        bool jobErr;  // else job complete
        DWORD value;
        DWORD expected;
    };
    const Case cases[] = {
        {"error support 2 sets bit 1 only", 0xF0000000, true, 2, 0xF0000002},
        {"error support 1 clears bit 1", 0xF0000003, true, 1, 0xF0000001},
        {"error support ignores the other bits", 0, true, 0xFFFFFFFD, 0},
        {"complete support 1 sets bit 0", 0x2, false, 1, 0x3},
        {"complete support 2 clears bit 0", 0x3, false, 2, 0x2},
    };
    std::vector<BYTE> dm(kDevmodeBufferSize, 0);
    for (const Case& c : cases) {
        // Both setters share the word at 1020, so each row plants the whole word and then compares
        // all of it, which shows that the other setter's bit and the high bits survive.
        LeWrite32(&dm[1020], c.start);
        if (c.jobErr)
            CfgDevmodeSetJobErrSupport(dm.data(), c.value);
        else
            CfgDevmodeSetJobCompleteSupport(dm.data(), c.value);
        EXPECT_EQ(CfgDevmodeGetSupportFunc2(dm.data()), c.expected) << c.what;
    }
}

// Bit items and word accessors must see the same storage. One route writes and the other reads:
// bit 10 of the quality word, then bit 1 (value 2) and bit 15 (0x8000) through their items. The
// last two compare whole words, so they also need the other bits of a new context to be 0.
TEST_F(StatusBytesTest, WordAccessorsAgreeWithTheBitItems) {
    SettingsContext* ctx = Context(nullptr);
    ASSERT_NE(ctx, nullptr);
    CfgDevmodeSetQualityFunc(ctx->devmode, 1u << 10);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmQualityFuncColorRevision), 1u) << "zdmQualityFuncColorRevision is bit 10";
    CfgSetItemValue(ctx, Item::zdmSupportFunc2SelectJobErr, 1);
    EXPECT_EQ(CfgDevmodeGetSupportFunc2(ctx->devmode), 2u);
    CfgSetItemValue(ctx, Item::zdmHidden2Func15, 1);
    EXPECT_EQ(CfgDevmodeGetHidden2Func(ctx->devmode), 0x8000);
}

TEST_F(StatusBytesTest, ResolutionAccessorsGoThroughTheItems) {
    SettingsContext* ctx = Context(nullptr);
    ASSERT_NE(ctx, nullptr);
    // The four values differ, so accessors that mixed up width and height, or the two resolutions,
    // would be caught.
    CfgSetPrintQuality(ctx, 600);
    CfgSetYResolution(ctx, 1200);
    CfgSetDstResolutionW(ctx, 3);
    CfgSetDstResolutionH(ctx, 17);
    EXPECT_EQ(CfgGetPrintQuality(ctx), 600u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmYResolution), 1200u);
    EXPECT_EQ(CfgGetDstResolutionW(ctx), 3u);
    EXPECT_EQ(CfgGetDstResolutionH(ctx), 17u);
    // Raw reads tie two of the items to their places in the buffer; 90 is the offset of
    // dmPrintQuality in the wide-character Windows DEVMODE.
    EXPECT_EQ(LeRead16(ctx->devmode + 90), 600) << "dmPrintQuality";
    EXPECT_EQ(LeRead16(ctx->devmode + 372), 3) << "zdmDstResolutionW";
}

}  // namespace
