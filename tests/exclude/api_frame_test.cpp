// The interface frame: the level read and negotiation, the supported-id bitmaps, sessions
// and the last error, called as an outside program calls them (8-bit names, the exports).
#include <gtest/gtest.h>

#include <platform/spooler_driver.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "api/api_frame.h"
#include "api/api_items.h"
#include "api/api_checks.h"
#include "api_session_fixture.h"
#include "../platform/testlib/fake_ui_driver.h"
#include "qsvl/api_session.h"
#include "qsvl/context.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "table_ids.h"

namespace {

const QsvlInitRequest* Request(QsvlInitRequest& request, LONG level) {
    request.reserved = 0xABABABAB;  // not read
    request.level = level;
    return &request;
}

using ApiFrameTest = ApiSessionTest;

TEST(ApiBitmapBits, IdsMapToBytesAndMasksAndNothingOutsideTheRange) {
    BYTE bitmap[kApiBitmapBytes] = {};
    ApiBitSet(bitmap, sizeof bitmap, 1);
    ApiBitSet(bitmap, sizeof bitmap, 257);
    ApiBitSet(bitmap, sizeof bitmap, 12);
    EXPECT_EQ(bitmap[0], 0x80);
    EXPECT_EQ(bitmap[32], 0x80);
    EXPECT_EQ(bitmap[1], 0x10);  // id 12: byte 1, bit 0x80 >> 3
    // Id 0 and ids beyond the bitmap are never set and read as clear.
    BYTE small[32] = {};
    ApiBitSet(small, sizeof small, 0);
    ApiBitSet(small, sizeof small, 257);
    for (BYTE b : small) EXPECT_EQ(b, 0);
    EXPECT_FALSE(ApiBitTest(bitmap, sizeof bitmap, 0));
    EXPECT_FALSE(ApiBitTest(bitmap, 32, 257));
    EXPECT_FALSE(ApiBitTest(bitmap, sizeof bitmap, 513));
    ApiBitClear(bitmap, sizeof bitmap, 257);
    EXPECT_FALSE(ApiBitTest(bitmap, sizeof bitmap, 257));
}

TEST(ApiLimits, RowsAboveSixteenAndBelowZeroAreClamped) {
    EXPECT_EQ(ApiStatusLimitsAt(20).n, 126);
    EXPECT_EQ(ApiStatusLimitsAt(20).m, 269);
    EXPECT_EQ(ApiCapsLimitsAt(16).m, 282);
    EXPECT_EQ(ApiStatusLimitsAt(-4).n, 0);
    EXPECT_EQ(ApiStatusLimitsAt(6).m, 264);
    EXPECT_EQ(ApiCapsLimitsAt(1).n, 55);
}

TEST(ApiLevelPin, AThreadKeepsItsLevelWhileAnotherNegotiates) {
    ApiSetLevel(3);
    {
        ApiLevelScope pin;
        std::thread other([] { ApiSetLevel(16); });
        other.join();
        EXPECT_EQ(ApiGetLevel(), 3);
        EXPECT_EQ(ApiBitmapSizeAt(ApiGetLevel()), 32u);
    }
    EXPECT_EQ(ApiGetLevel(), 16);
    ApiSetLevel(kApiInitialLevel);
}

TEST_F(ApiFrameTest, LevelReadFromTheModelIni) {
    InstallReference("P");
    struct Case {
        int ini;  // -1: key absent
        LONG printerLevel;
        LONG currentLevel;  // current level after the read, from the initial 3
    } cases[] = {{-1, 3, 3}, {20, 16, 3}, {10, 10, 3}, {2, 2, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ApiSetLevel(kApiInitialLevel);
        WriteModelIni(c.ini);
        EXPECT_EQ(QSVLDrvCheckAPIVer("P"), c.printerLevel);
        EXPECT_EQ(ApiGetPrinterLevel(), c.printerLevel);
        EXPECT_EQ(ApiGetLevel(), c.currentLevel);
    }
}

TEST_F(ApiFrameTest, LevelReadRefusesMissingEmptyAndOverlongNames) {
    WriteModelIni(2);
    InstallReference("P");
    ApiSetPrinterLevel(11);
    EXPECT_EQ(QSVLDrvCheckAPIVer(nullptr), 0);
    EXPECT_EQ(QSVLDrvCheckAPIVer(""), 0);
    // A name longer than 256 characters is refused whole, not cut to another name.
    const std::string overlong(257, 'P');
    EXPECT_EQ(QSVLDrvCheckAPIVer(overlong.c_str()), 0);
    EXPECT_EQ(ApiGetPrinterLevel(), 11);
    EXPECT_EQ(ApiGetLevel(), kApiInitialLevel);
}

TEST_F(ApiFrameTest, InitNegotiatesAgainstThePrinterLevel) {
    QsvlInitRequest request;
    ApiSetPrinterLevel(12);
    EXPECT_EQ(QSVLDrvInit(0, Request(request, 5)), 0);
    EXPECT_EQ(ApiGetLevel(), kApiInitialLevel);
    EXPECT_EQ(QSVLDrvInit(1, Request(request, 14)), 1);
    EXPECT_EQ(ApiGetLevel(), 12);
    EXPECT_EQ(QSVLDrvInit(1, Request(request, 7)), 1);
    EXPECT_EQ(ApiGetLevel(), 7);
    // Signed comparison: a negative request lowers, and is taken as level 0.
    EXPECT_EQ(QSVLDrvInit(1, Request(request, -3)), 1);
    EXPECT_EQ(ApiGetLevel(), 0);
}

TEST_F(ApiFrameTest, WithoutInitTheLevelStaysThree) {
    WriteModelIni(16);
    InstallReference("P");
    const DWORD session = QSVLDrvEnable("P");
    ASSERT_NE(session, 0u);
    EXPECT_EQ(ApiGetLevel(), 3);
    EXPECT_EQ(QSVLDrvGetLastError(session), 0xFFFFFFFFu);
    EXPECT_EQ(ApiGetStatusSupportBitmap(nullptr), 32);
    EXPECT_NE(ApiFindStatusItem(35), nullptr);
    EXPECT_EQ(ApiFindStatusItem(36), nullptr);
    EXPECT_EQ(ApiFindStatusItem(257), nullptr);
    // The last error is never stored below level 9.
    EXPECT_FALSE(ApiSetLastError(session, kApiErrNotAvailable));
    EXPECT_EQ(QSVLDrvDisable(session), 1);
}

TEST_F(ApiFrameTest, StatusBitmapAtLevelSixteenIsExactlyTheTemplate) {
    const DWORD session = OpenSession("P");
    ASSERT_NE(session, 0u);
    BYTE answer[64];
    std::memset(answer, 0xEE, sizeof answer);
    ASSERT_EQ(ApiGetStatusSupportBitmap(answer), 64);
    EXPECT_EQ(std::memcmp(answer, ApiGetTemplateBitmap(kApiKindStatus), 64), 0);
    for (DWORD id : {37u, 44u, 263u, 80u, 126u}) EXPECT_FALSE(ApiIsItemSupported(kApiKindStatus, id)) << id;
    for (DWORD id : {1u, 36u, 79u, 257u, 269u}) EXPECT_TRUE(ApiIsItemSupported(kApiKindStatus, id)) << id;
    EXPECT_FALSE(ApiIsItemSupported(kApiKindCaps, 273));
    EXPECT_TRUE(ApiIsItemSupported(kApiKindCaps, kApiExtraCapsId));
    // Ids above 79 in the low range are unknown although the level allows up to 126.
    EXPECT_EQ(ApiFindStatusItem(80), nullptr);
    EXPECT_NE(ApiFindStatusItem(79), nullptr);
}

TEST_F(ApiFrameTest, StatusBitmapBelowLevelSixIsThirtyTwoBytesAndNeverWritesPastThem) {
    const DWORD session = OpenSession("P");
    ASSERT_NE(session, 0u);
    BYTE answer[64];
    std::memset(answer, 0xEE, sizeof answer);
    ApiSetLevel(5);
    ASSERT_EQ(ApiGetStatusSupportBitmap(answer), 32);
    for (size_t i = 32; i < 64; ++i) ASSERT_EQ(answer[i], 0xEE) << i;
    EXPECT_TRUE(ApiBitTest(answer, 32, 36));
    EXPECT_FALSE(ApiBitTest(answer, 32, 37));
}

TEST_F(ApiFrameTest, TheLastEnableWinsTheBitmapsAndThePrinterLevel) {
    const DWORD first = OpenSession("High");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(ApiIsItemSupported(kApiKindStatus, 60));
    WriteModelIni(5);
    InstallReference("Low", "QSVLM4020.PPD");
    const DWORD second = QSVLDrvEnable("Low");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ApiGetPrinterLevel(), 5);
    EXPECT_FALSE(ApiIsItemSupported(kApiKindStatus, 60));
    EXPECT_TRUE(ApiIsItemSupported(kApiKindStatus, 36));
    // The first session's snapshot array was sized at its own printer level.
    EXPECT_EQ(ApiSessionSnapshotRows(first), 269u);
    EXPECT_EQ(ApiSessionSnapshotRows(second), 36u);
}

TEST_F(ApiFrameTest, SessionsLiveFromEnableToDisable) {
    const DWORD a = OpenSession("P");
    const DWORD b = QSVLDrvEnable("P");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(ApiOpenSessionCount(), 2u);
    SettingsContext* ctx = ApiSessionContext(a);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->work, nullptr);
    EXPECT_EQ(ctx->work->kind, kKindStatusSession);
    EXPECT_EQ(std::u16string(ctx->work->printerName), u"P");
    // Between calls the session holds no open printer.
    EXPECT_EQ(ctx->printer, nullptr);
    ApiSession* s = ApiSessionBlock(a);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->savedBlock, nullptr);
    EXPECT_EQ(std::memcmp(s->savedBlock, ctx->devmode, kDevmodeBufferSize), 0);
    EXPECT_EQ(QSVLDrvGetLastError(a), 0u);
    EXPECT_TRUE(ApiSetLastError(a, kApiErrFontMissing));
    EXPECT_EQ(QSVLDrvGetLastError(a), static_cast<DWORD>(kApiErrFontMissing));
    EXPECT_EQ(QSVLDrvGetLastError(b), 0u);

    EXPECT_EQ(QSVLDrvDisable(a), 1);
    EXPECT_EQ(ApiSessionContext(a), nullptr);
    EXPECT_EQ(QSVLDrvGetLastError(a), 0xFFFFFFFFu);
    EXPECT_EQ(QSVLDrvDisable(a), 1);  // a closed id is treated like 0
    EXPECT_EQ(QSVLDrvDisable(0), 1);
    EXPECT_EQ(QSVLDrvGetLastError(0), 0xFFFFFFFFu);
    // An id is not reused while its session is open.
    const DWORD c = QSVLDrvEnable("P");
    EXPECT_NE(c, 0u);
    EXPECT_NE(c, b);
    EXPECT_EQ(QSVLDrvDisable(b), 1);
    EXPECT_EQ(QSVLDrvDisable(c), 1);
    EXPECT_EQ(ApiOpenSessionCount(), 0u);
    // Nothing of the closed sessions stays parked.
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

// The session steps that need a WorkRecord (session block, snapshot rows, chapter array)
// are skipped for a context without one; the session still opens. Its calls then find no
// session block and no printer name: no last error, no printer, a failed item call.
TEST_F(ApiFrameTest, AContextWithoutAWorkRecordOpensASessionWithoutItsBlock) {
    WriteModelIni(16);
    InstallReference("P");
    QsvlInitRequest request{};
    ASSERT_EQ(QSVLDrvInit(1, Request(request, 16)), 1);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &printer, nullptr));
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, kKindStatusSession, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    WorkRecord* work = ctx->work;
    ctx->work = nullptr;

    const DWORD session = ApiOpenSessionOn(ctx, u"P", 16);
    ClosePrinter(printer);
    ASSERT_NE(session, 0u);
    EXPECT_EQ(ApiSessionContext(session), ctx);
    EXPECT_EQ(ApiSessionBlock(session), nullptr);
    EXPECT_EQ(ApiSessionSnapshotRows(session), 0u);
    EXPECT_EQ(ctx->printer, nullptr);
    EXPECT_EQ(QSVLDrvGetLastError(session), 0xFFFFFFFFu);
    EXPECT_EQ(ApiOpenSessionPrinter(session, nullptr), nullptr);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, nullptr, 0), -1);

    ctx->work = work;  // the context's own record goes with it
    EXPECT_EQ(QSVLDrvDisable(session), 1);
    EXPECT_EQ(ApiOpenSessionCount(), 0u);
}

TEST_F(ApiFrameTest, EnableRefusesWhatItCannotOpen) {
    WriteModelIni(16);
    InstallReference("P");
    EXPECT_EQ(QSVLDrvEnable(nullptr), 0u);
    EXPECT_EQ(QSVLDrvEnable(""), 0u);
    EXPECT_EQ(QSVLDrvEnable("No such printer"), 0u);
    const std::string overlong(262, 'P');
    EXPECT_EQ(QSVLDrvEnable(overlong.c_str()), 0u);
    EXPECT_EQ(ApiOpenSessionCount(), 0u);
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

// Opening a session asks the spooler for the printer's default device mode as a program
// does: its size, then the device mode into a buffer of that size, freed unused. A driver
// that gives no size opens no session and leaves nothing behind; a smaller device mode than
// this library's is asked into a buffer of its own size; a failed output call changes
// nothing.
TEST_F(ApiFrameTest, EnableProbesTheDefaultDeviceModeThroughTheSpooler) {
    WriteModelIni(16);
    InstallReference("P");
    ASSERT_EQ(CfgGetDevmodeSize(), 1236u);
    ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvl_fake_ui_driver")));
    HMODULE fake = LoadLibraryW(u"qsvlui.dll");
    ASSERT_NE(fake, nullptr);
    auto configure = reinterpret_cast<decltype(&FakeUiConfigure)>(
        reinterpret_cast<void (*)()>(GetProcAddress(fake, "FakeUiConfigure")));
    auto report = reinterpret_cast<decltype(&FakeUiGetReport)>(
        reinterpret_cast<void (*)()>(GetProcAddress(fake, "FakeUiGetReport")));
    ASSERT_NE(configure, nullptr);
    ASSERT_NE(report, nullptr);

    const struct {
        DWORD size;
        bool refuse, refuseOutput;
        bool opens;
        size_t calls;  // size query, then the output call
    } cases[] = {
        {1236, false, false, true, 2},  {4096, false, false, true, 2},  // the driver's own size, or more
        {1235, false, false, true, 2},  {220, false, false, true, 2},   // less: asked in its own size
        {1236, true, false, false, 1},                                  // the size query fails
        {1236, false, true, true, 2},                                   // a failed output call: goes on
    };
    for (const auto& c : cases) {
        FakeUiConfig config;
        config.devmodeSize = c.size;
        config.refuse = c.refuse;
        config.refuseOutput = c.refuseOutput;
        configure(&config);
        const DWORD session = QSVLDrvEnable("P");
        EXPECT_EQ(session != 0, c.opens) << c.size;
        const FakeUiReport& seen = *report();
        ASSERT_EQ(seen.calls.size(), c.calls) << c.size;
        EXPECT_EQ(seen.calls[0].mode, 0u);
        EXPECT_EQ(seen.calls[0].printerName, u"P");
        if (c.calls > 1) {
            EXPECT_EQ(seen.calls[1].mode, static_cast<DWORD>(DM_OUT_BUFFER));
            EXPECT_TRUE(seen.calls[1].output);
            EXPECT_FALSE(seen.calls[1].input);
        }
        QSVLDrvDisable(session);
        EXPECT_EQ(ApiOpenSessionCount(), 0u) << c.size;
        EXPECT_EQ(CfgExpireContexts(TRUE), 0) << c.size;
    }
    FreeLibrary(fake);

    // A printer whose user-interface driver cannot be loaded opens no session.
    ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", "/nonexistent/libqsvlui.so"));
    EXPECT_EQ(QSVLDrvEnable("P"), 0u);
    EXPECT_EQ(ApiOpenSessionCount(), 0u);
}

TEST_F(ApiFrameTest, OpeningTheSessionPrinterSetsBothHandlesForOneCall) {
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(printer);
        EXPECT_EQ(ctx->printer, printer.handle());
        EXPECT_EQ(ctx->printer2, printer.handle());
    }
    EXPECT_EQ(ctx->printer, nullptr);
    EXPECT_EQ(ApiOpenSessionPrinter(0, nullptr), nullptr);
    EXPECT_EQ(ApiOpenSessionPrinter(session + 1000, nullptr), nullptr);
}

// Enable derives quality entry 128 from entry 0 and creates the interface's stamp.
class ApiEnableSideTest : public ApiSessionTest {
protected:
    // The printer's settings INI and section, through a context of the session.
    std::u16string Key(DWORD session, const std::u16string& key) {
        ApiPrinterScope printer(session, false);
        SettingsContext* ctx = ApiSessionContext(session);
        WCHAR value[MAX_PATH] = {};
        StoReadIniString(StoGetPrinterSection(ctx), key.c_str(), u"<none>", value, MAX_PATH, CfgGetIniPath(ctx));
        return value;
    }
    void SetQualityEntry0(const std::string& name, const std::u16string& value) {
        const DWORD session = QSVLDrvEnable(name.c_str());
        ApiPrinterScope printer(session, false);
        SettingsContext* ctx = ApiSessionContext(session);
        ASSERT_NE(ctx, nullptr);
        ASSERT_TRUE(StoWriteIniString(StoGetPrinterSection(ctx), u"QualityList0", value.c_str(), CfgGetIniPath(ctx)));
        StoWriteIniString(StoGetPrinterSection(ctx), u"QualityList128", nullptr, CfgGetIniPath(ctx));
        QSVLDrvDisable(session);
    }
};

TEST_F(ApiEnableSideTest, QualityEntry128FollowsEntry0) {
    struct Case {
        std::u16string entry0;
        std::u16string entry128;  // "<none>": left untouched
    } cases[] = {
        {u"x\\qual.vsq", u"x\\quay.vsq"},
        {u"C:\\sets\\q.vsq", u"C:\\sets\\y.vsq"},
        {u"noextension", u"<none>"},
        {u".vsq", u"<none>"},
        // The dot of a folder is not the file's extension.
        {u"C:\\a.b\\file", u"<none>"},
        {u"C:\\a.b\\.vsq", u"<none>"},
    };
    QSVLDrvDisable(OpenSession("P"));
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.entry0));
        SetQualityEntry0("P", c.entry0);
        const DWORD session = QSVLDrvEnable("P");
        ASSERT_NE(session, 0u);
        EXPECT_EQ(Key(session, u"QualityList128"), c.entry128);
        if (c.entry128 != u"<none>") EXPECT_NE(Key(session, u"QualityList128Name"), u"<none>");
        QSVLDrvDisable(session);
    }
}

TEST_F(ApiEnableSideTest, TheInterfaceStampExistsAfterEnable) {
    const DWORD session = OpenSession("P");
    LONG count = 0;
    {
        ApiPrinterScope printer(session, false);
        SettingsContext* ctx = ApiSessionContext(session);
        ASSERT_NE(ctx, nullptr);
        EXPECT_TRUE(ApiHasApiStamp(ctx));
        count = StoReadStampCount(ctx);
    }
    QSVLDrvDisable(session);
    // The stamp count does not grow for the interface's stamp.
    const DWORD again = QSVLDrvEnable("P");
    ASSERT_NE(again, 0u);
    ApiPrinterScope printer(again, false);
    EXPECT_EQ(StoReadStampCount(ApiSessionContext(again)), count);
}

TEST_F(ApiFrameTest, QualityDataRestoresTheQualityItemsAndMacros) {
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(QSVLDrvSaveQualityData(0), 0);
    EXPECT_EQ(QSVLDrvRestoreQualityData(0), 0);
    // A quality number item and a non-quality one, changed after the enable.
    ItemDescriptor* quality = nullptr;
    for (SHORT i = 0; i < ctx->itemTable->count && quality == nullptr; ++i) {
        ItemDescriptor* d = &ctx->itemTable->rows[i];
        if ((d->stateWord & 0x30) != 0 && ItemSection(d->typeWord) != 0 && (ItemKind(d->typeWord) == 4 || ItemKind(d->typeWord) == 5))
            quality = d;
    }
    ASSERT_NE(quality, nullptr);
    ItemDescriptor* copies = CfgFindItem(ctx, Item::dmCopies);
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->stateWord & 0x30, 0u);
    const ULONG_PTR before = CfgReadItemRaw(ctx, quality);
    const ULONG_PTR macroBefore = CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmPrintMacro));
    CfgWriteItemRaw(ctx, quality, before + 1);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmPrintMacro), macroBefore + 1);
    CfgWriteItemRaw(ctx, copies, 7);
    // Without an earlier save the values at enable come back.
    EXPECT_EQ(QSVLDrvRestoreQualityData(session), 1);
    EXPECT_EQ(CfgReadItemRaw(ctx, quality), before);
    EXPECT_EQ(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmPrintMacro)), macroBefore);
    EXPECT_EQ(CfgReadItemRaw(ctx, copies), 7u);
    // A save takes the current values.
    CfgWriteItemRaw(ctx, quality, before + 1);
    EXPECT_EQ(QSVLDrvSaveQualityData(session), 1);
    CfgWriteItemRaw(ctx, quality, before);
    EXPECT_EQ(QSVLDrvRestoreQualityData(session), 1);
    EXPECT_EQ(CfgReadItemRaw(ctx, quality), before + 1);
}

}  // namespace
