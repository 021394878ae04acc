// The graphics driver's exports, its hook table, and the life of a PDEV: creation on the
// reference models, the settings snapshot, the guard words, reset and the memory pool.
#include <platform/version.h>

#include <array>
#include <cstdio>
#include <atomic>
#include <cstdint>
#include <thread>

#include "qsvl/context.h"
#include "session/devmode_merge.h"
#include "gr_fixture.h"
#include "device_life.h"
#include "device_record.h"
#include "device_settings.h"
#include "driver_entry.h"
#include "driver_hooks.h"
#include "stream_chunks.h"

namespace {

// The engine's index of each row of the hook table, in the order the engine receives them.
constexpr std::array<ULONG, 30> kExpectedIndexes = {0,  2,  1,  7,  3,  4,  33, 32, 35, 34, 57, 58, 18, 20, 14,
                                                    15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};

constexpr SHORT kPaperA4 = 9;  // the device mode's code of A4

// A surface with nothing but dhpdev filled in. That is enough for the hooks tested here, which
// find the record through it and answer before they look at the bitmap.
SURFOBJ SurfaceOf(PrinterDevice* p) {
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(p);
    return so;
}

}  // namespace

// ---- Driver enabling -------------------------------------------------------------------

TEST_F(GrDriverTest, HookTableHasThirtyRowsWithTheEngineIndexesInOrder) {
    // Calls with the oldest engine version accepted, 0x30000, while the driver reports its own
    // version 0x30101. The engine gets a pointer to the driver's table and not a copy, so that
    // table must stay in place while the driver is loaded.
    DRVENABLEDATA ded{};
    ASSERT_TRUE(DrvEnableDriver(0x30000, sizeof ded, &ded));
    EXPECT_EQ(ded.iDriverVersion, 0x30101u);
    ASSERT_EQ(ded.c, 30u);
    ASSERT_EQ(ded.pdrvfn, GrGetHookTable().data());
    for (size_t i = 0; i < kExpectedIndexes.size(); ++i) {
        EXPECT_EQ(ded.pdrvfn[i].iFunc, kExpectedIndexes[i]) << "row " << i + 1;
        EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << "row " << i + 1;
        // Compares each row with the ones before it, so a function entered under two indexes is
        // found. The 30 rows make 435 pairs.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ded.pdrvfn[i].pfn, ded.pdrvfn[j].pfn) << i + 1 << " and " << j + 1;
    }
    // The rows reach the hooks they name.
    EXPECT_EQ(ded.pdrvfn[0].pfn, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(DrvEnablePDEV)));
    EXPECT_EQ(ded.pdrvfn[29].pfn, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(DrvTextOut)));
}

TEST_F(GrDriverTest, EnableDriverRefusesOldEnginesAndShortRecords) {
    struct Case {
        ULONG version;
        ULONG size;
        bool record;
        DWORD error;
    };
    // Each limit is tested from just below: 0x2FFFF against 0x30000 for the version, and 15
    // against 16 for the size. Sixteen bytes are the two ULONGs and the 64-bit table pointer of
    // DRVENABLEDATA. The two kinds of refusal have different error codes.
    const Case cases[] = {
        {0x2FFFF, 16, true, ERROR_BAD_DRIVER_LEVEL},
        {0x20000, 16, true, ERROR_BAD_DRIVER_LEVEL},
        {0x30000, 15, true, ERROR_INVALID_PARAMETER},
        {0x30101, 0, true, ERROR_INVALID_PARAMETER},
        {0x30101, 16, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        DRVENABLEDATA ded{};
        SetLastError(0);
        EXPECT_FALSE(DrvEnableDriver(c.version, c.size, c.record ? &ded : nullptr)) << std::hex << c.version;
        EXPECT_EQ(GetLastError(), c.error) << std::hex << c.version << " size " << c.size;
        // A refused call must leave the record as it was, so the engine cannot pick up a row count
        // without a table.
        EXPECT_EQ(ded.c, 0u);
    }
    DRVENABLEDATA ded{};
    // The lowest version and the smallest size together are accepted.
    EXPECT_TRUE(DrvEnableDriver(0x30000, 16, &ded));
    EXPECT_EQ(ded.c, 30u);
}

TEST_F(GrDriverTest, EnableDriverKeepsParkedContextsAndLocks) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    PlatSetTickCount(10000);
    SettingsContext* first = GrCreateSettingsContext(printer);
    ASSERT_NE(first, nullptr);
    CfgDestroyContext(first);  // parked for the next caller
    DRVENABLEDATA ded{};
    ASSERT_TRUE(DrvEnableDriver(0x30101, sizeof ded, &ded));
    // A second load of the hook table while another thread holds a cache lock.
    std::atomic<bool> held{false}, release{false};
    // The lock is taken on a second thread, so the main thread does not own it. The held flag
    // makes sure that it is really taken before the driver is enabled again.
    std::thread holder([&] {
        StoEnterLock(1);
        held = true;
        while (!release) std::this_thread::yield();
        StoLeaveLock(1);
    });
    while (!held) std::this_thread::yield();
    // The holder lets go after this call has returned, so a call that waited for lock 1 would hang
    // here. One that set the locks up anew would pull the lock away from under the thread using
    // it.
    EXPECT_TRUE(DrvEnableDriver(0x30101, sizeof ded, &ded));
    release = true;
    holder.join();
    // The parked context is still there to be taken again.
    SettingsContext* second = GrCreateSettingsContext(printer);
    // Getting the same pointer back shows that the second enable did not empty the cache of parked
    // contexts.
    EXPECT_EQ(second, first);
    CfgReleaseContext(second, kReleaseDestroy);
}

TEST_F(GrDriverTest, EnableDriverPreparesTheLocksWhenNoAttachCame) {
    // Takes away what the fixture's attach prepared, so the enable below has to set up the locks
    // itself. Creating the context then depends on them.
    DllMain(ModuleHandle(), DLL_PROCESS_DETACH, nullptr);
    DRVENABLEDATA ded{};
    ASSERT_TRUE(DrvEnableDriver(0x30101, sizeof ded, &ded));
    HANDLE printer = AddReferencePrinter("QSVLM4020.PPD");
    SettingsContext* ctx = GrCreateSettingsContext(printer);
    ASSERT_NE(ctx, nullptr);
    CfgReleaseContext(ctx, kReleaseDestroy);
    // Ends the state that the enable prepared, and the attach that follows restores the loaded
    // state in which the fixture handed the driver over.
    DllMain(ModuleHandle(), DLL_PROCESS_DETACH, nullptr);
    ASSERT_TRUE(DllMain(ModuleHandle(), DLL_PROCESS_ATTACH, nullptr));
}

TEST_F(GrDriverTest, QueryDriverInfoAnswersUserModeOnly) {
    BYTE buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    DWORD needed = 0;
    // The answer is the DWORD 1 in little-endian bytes, written at an odd address. The 0xEE bytes
    // on both sides show that exactly four were stored.
    ASSERT_TRUE(DrvQueryDriverInfo(DRVQUERY_USERMODE, buffer + 1, 4, &needed));  // unaligned on purpose
    EXPECT_EQ(needed, 4u);
    const BYTE expected[8] = {0xEE, 1, 0, 0, 0, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);

    needed = 0;
    SetLastError(0);
    // Three bytes are too few, so the call fails but still reports the four it needs.
    EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, buffer, 3, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 4u);
    SetLastError(0);
    // A null buffer gets the same error as a short one even though the size given would do, so it
    // works as a size query.
    EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, nullptr, 4, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    EXPECT_FALSE(DrvQueryDriverInfo(2, buffer, 4, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DrvDisableDriver();
}

// ---- PDEV creation on the reference models ----------------------------------------------

class GrReferencePdevTest : public GrDriverTest, public ::testing::WithParamInterface<const char*> {};

// A4 is 210 x 297 mm; both models keep 100 dots at 600 dpi (about 4.2 mm) off every edge.
TEST_P(GrReferencePdevTest, GdiInfoFollowsResolutionPaperAndOrientation) {
    HANDLE printer = AddReferencePrinter(GetParam());
    struct Case {
        SHORT quality;
        SHORT orientation;
        ULONG dpi;
        LONG paperW, paperL, printW, printL, offset;
        DWORD extentW, extentL;
    };
    // The dots are millimetres x dpi / 25.4, rounded: 210 mm at 600 dpi is 4960.6, so 4961, and
    // 297 mm is 7015.7, so 7016. The margin comes off both sides: 4961 - 200 = 4761. At 1200 dpi
    // the margin doubles to 200 dots, so 9921 - 400 = 9521. Landscape swaps width and length.
    const Case cases[] = {
        {600, DMORIENT_PORTRAIT, 600, 4961, 7016, 4761, 6816, 100, 2100, 2970},
        {600, DMORIENT_LANDSCAPE, 600, 7016, 4961, 6816, 4761, 100, 2970, 2100},
        {0, DMORIENT_PORTRAIT, 600, 4961, 7016, 4761, 6816, 100, 2100, 2970},  // 0 dpi reads as 600
        {1200, DMORIENT_PORTRAIT, 1200, 9921, 14031, 9521, 13631, 200, 2100, 2970},
        {1200, DMORIENT_LANDSCAPE, 1200, 14031, 9921, 13631, 9521, 200, 2970, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetParam() << " quality " << c.quality << " orientation " << c.orientation);
        const DEVMODEW dm = PublicDevmode(DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY, c.orientation,
                                          kPaperA4, c.quality, 0);
        Pdev p = Enable(printer, &dm);
        ASSERT_NE(p.record, nullptr);
        const PrinterDevice& r = *p.record;
        EXPECT_EQ(r.resolution, c.dpi);
        // The device mode counts orientations from 1 and the record from 0, so portrait is stored
        // as 0 and landscape as 1.
        EXPECT_EQ(r.orientation, c.orientation - 1);
        EXPECT_EQ(r.paperSize, static_cast<DWORD>(kPaperA4));
        // Extents are in tenths of a millimetre, 2100 x 2970 for A4, and therefore do not change
        // with the resolution.
        EXPECT_EQ(r.paperExtent[0], c.extentW);
        EXPECT_EQ(r.paperExtent[1], c.extentL);
        EXPECT_EQ(r.hdev, reinterpret_cast<HDEV>(static_cast<LONG_PTR>(0x1234)));

        const GDIINFO& g = p.gdi;
        EXPECT_EQ(g.ulVersion, 0x500u);
        EXPECT_EQ(g.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
        EXPECT_EQ(g.ulLogPixelsX, c.dpi);
        EXPECT_EQ(g.ulLogPixelsY, c.dpi);
        // The diagonal of a square pixel, dpi x 1.414 in whole numbers: 848 at 600 dpi and 1696 at
        // 1200.
        EXPECT_EQ(g.ulAspectXY, c.dpi * 1414 / 1000);
        EXPECT_EQ(g.denStyleStep, static_cast<LONG>(c.dpi / 25));
        EXPECT_EQ(g.ulHTPatternSize, c.dpi == 600 ? 7u : 11u);
        EXPECT_EQ(g.szlPhysSize.cx, c.paperW);
        EXPECT_EQ(g.szlPhysSize.cy, c.paperL);
        // GDIINFO declares these fields unsigned; the casts keep the comparisons signed.
        EXPECT_EQ(static_cast<LONG>(g.ulHorzRes), c.printW);
        EXPECT_EQ(static_cast<LONG>(g.ulVertRes), c.printL);
        EXPECT_EQ(g.ptlPhysOffset.x, c.offset);
        EXPECT_EQ(g.ptlPhysOffset.y, c.offset);
        // Printable area in micrometres, negative: dots x 254 / dpi tenths of a millimetre, x 100.
        EXPECT_EQ(static_cast<LONG>(g.ulHorzSize), -(c.printW * 254 / static_cast<LONG>(c.dpi)) * 100);
        // The division comes before the factor 100, so the size is cut to whole tenths of a
        // millimetre: 6816 x 254 / 600 = 2885, giving -288500. Multiplying by 100 first would give
        // a slightly different number.
        EXPECT_EQ(static_cast<LONG>(g.ulVertSize), -(c.printL * 254 / static_cast<LONG>(c.dpi)) * 100);
        // The surface covers the printable area, not the sheet, so drawing coordinates start at
        // the margin given in ptlPhysOffset.
        EXPECT_EQ(r.surfaceWidth, c.printW);
        EXPECT_EQ(r.surfaceHeight, c.printL);
        EXPECT_EQ(p.dev.cFonts, 0u);
        EXPECT_NE(p.dev.hpalDefault, nullptr);
        // The engine is given the record's own palette handle, not a second palette. The record
        // stays its owner and deletes it when the PDEV is disabled.
        EXPECT_EQ(p.dev.hpalDefault, r.palette);
        Disable(p.record);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, GrReferencePdevTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

TEST_F(GrDriverTest, EnablePdevKeepsTheDeviceModeAndClearsPatterns) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    // Room for the public structure followed directly by 16 private bytes, as dmDriverExtra
    // announces.
    std::vector<BYTE> given(sizeof(DEVMODEW) + 16, 0);
    DEVMODEW dm = PublicDevmode(DM_ORIENTATION, DMORIENT_LANDSCAPE, 0, 0, 0);
    dm.dmDriverExtra = 16;  // a driver part too short to be ours: it is copied, not trusted
    std::memcpy(given.data(), &dm, sizeof dm);
    for (size_t i = 0; i < 16; ++i) given[sizeof dm + i] = static_cast<BYTE>(0xA0 + i);

    // Made-up handles that are not used as surfaces. The call passes a count of 2, so two entries
    // must be cleared and the third left alone.
    HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2), reinterpret_cast<HSURF>(3)};
    GDIINFO gdi{};
    DEVINFO dev{};
    // A value that must be overwritten; zero at the start would hide a DEVINFO that was not filled
    // in.
    dev.cFonts = 77;
    // Called directly instead of through the fixture's Enable, because the test needs its own
    // pattern array and a device mode with a private part.
    DHPDEV h = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(given.data()), nullptr, 2, patterns, sizeof gdi, &gdi,
                             sizeof dev, &dev, nullptr, nullptr, printer);
    ASSERT_NE(h, nullptr);
    auto* r = reinterpret_cast<PrinterDevice*>(h);
    ASSERT_NE(r->devmodeCopy, nullptr);
    // The comparison covers the private bytes too, so the copy has the size of the public part
    // plus dmDriverExtra.
    EXPECT_EQ(std::memcmp(r->devmodeCopy, given.data(), given.size()), 0);
    EXPECT_EQ(patterns[0], nullptr);
    EXPECT_EQ(patterns[1], nullptr);
    EXPECT_EQ(patterns[2], reinterpret_cast<HSURF>(3));  // beyond the count given
    EXPECT_EQ(dev.cFonts, 0u);
    EXPECT_EQ(r->printer, printer);
    EXPECT_EQ(r->stream.printer, printer);
    // The stream holds the address of the record's flags and shares its pool. A write failure thus
    // shows up in the record, and the record must stay at its address while the stream is in use.
    EXPECT_EQ(r->stream.device.flags, &r->flags);
    EXPECT_EQ(r->stream.device.pool, r->pool);
    EXPECT_EQ(r->module, ModuleHandle());
    EXPECT_EQ(r->osVersion.dwMajorVersion, 10u);
    EXPECT_EQ(r->fontCount, 0);
    EXPECT_EQ(r->deviceFonts, nullptr);
    DrvDisablePDEV(h);

    // Without a device mode the context's own is used and nothing is copied.
    Pdev p = Enable(printer);
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(p.record->devmodeCopy, nullptr);
}

TEST_F(GrDriverTest, EnablePdevFailsCleanlyWhenNoPaletteCanBeMade) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    // The count before the failure is the reference for both halves of the test: a failed creation
    // adds no palette, and a successful one adds one that the disable removes.
    const size_t before = PlatDdiLivePaletteCount();
    PlatDdiFailPalettes(true);
    Pdev p = Enable(printer);
    EXPECT_EQ(p.record, nullptr);
    // The switch stays on until it is turned off, and the next creation must succeed.
    PlatDdiFailPalettes(false);
    EXPECT_EQ(PlatDdiLivePaletteCount(), before);
    // The next creation works and its palette goes with it.
    p = Enable(printer);
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(PlatDdiLivePaletteCount(), before + 1);
    Disable(p.record);
    EXPECT_EQ(PlatDdiLivePaletteCount(), before);
}

TEST_F(GrDriverTest, EnablePdevFailsForAPrinterWithoutAModel) {
    HANDLE printer = AddReferencePrinter("QSVLM4020.PPD");
    // The data file goes away after installation: no context, no record, nothing left behind.
    ASSERT_EQ(std::remove(HostPathOf(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\G0.PPD").c_str()), 0);
    const size_t before = PlatDdiLivePaletteCount();
    // With the data file gone no settings context can be built. Creation stops there, and the
    // unchanged palette count shows that nothing was kept.
    EXPECT_EQ(Enable(printer).record, nullptr);
    EXPECT_EQ(PlatDdiLivePaletteCount(), before);
    // A null printer handle is refused in the same way.
    EXPECT_EQ(Enable(nullptr).record, nullptr);
}

// ---- Settings snapshot -----------------------------------------------------------------

class GrSnapshotTest : public GrDriverTest {
protected:
    // The PDEV is made once per test. The settings stay in its context between snapshots, so a
    // test that needs a known start must set the items itself.
    void SetUp() override {
        GrDriverTest::SetUp();
        p_ = Enable(AddReferencePrinter("QSVLC4525.PPD"));
        ASSERT_NE(p_.record, nullptr);
    }
    // The record's snapshot after the settings are changed.
    PrinterDevice& Snapshot(std::initializer_list<std::pair<WORD, ULONG_PTR>> values) {
        // Items not listed keep the value of an earlier call. The returned reference is to the
        // same record each time, so a reference taken before shows the new values after the next
        // call.
        for (const auto& [id, value] : values) CfgSetItemValue(p_.record->settings, id, value);
        GrSnapshotSettings(p_.record);
        return *p_.record;
    }
    Pdev p_;
};

TEST_F(GrSnapshotTest, RawModeForcesAnUnbandedPage) {
    EXPECT_EQ(Snapshot({{174, 1}, {704, 0}}).banding, 1);
    // Item 174 still asks for bands; raw mode from item 704 overrides it in the snapshot.
    PrinterDevice& r = Snapshot({{174, 1}, {704, 1}});
    EXPECT_EQ(r.rawMode, 1);
    EXPECT_EQ(r.banding, 0);
}

TEST_F(GrSnapshotTest, ColorProcessTwoOnlyForUnbandedPagesWithItem456) {
    // Item 456 turns process 0 into 2. The next three checks change one condition each: with
    // banding on, with process 1 chosen, or without item 456, the value from item 175 stays.
    EXPECT_EQ(Snapshot({{174, 0}, {175, 0}, {456, 1}}).colorProcess, 2);
    EXPECT_EQ(Snapshot({{174, 1}, {175, 0}, {456, 1}}).colorProcess, 0);
    EXPECT_EQ(Snapshot({{174, 0}, {175, 1}, {456, 1}}).colorProcess, 1);
    EXPECT_EQ(Snapshot({{174, 0}, {175, 0}, {456, 0}}).colorProcess, 0);
}

TEST_F(GrSnapshotTest, DirectImageIsOffForEnlargedOrRedirectedOutput) {
    const PrinterDevice& base = Snapshot({});
    // Copied out now because base refers to the live record, which the snapshots in the loop fill
    // again.
    const ULONG_PTR printL = static_cast<ULONG_PTR>(base.printLengthDots);
    const ULONG_PTR printW = static_cast<ULONG_PTR>(base.printWidthDots);
    struct Case {
        const char* what;
        std::vector<std::pair<WORD, ULONG_PTR>> values;
        DWORD expected;
    };
    // Direct output needs the original size: an output length or width equal to the printable area
    // is accepted, one dot more is not, and a scale of 100 passes where 101 does not. For n-up the
    // kind in item 91 decides, 9 turning it off and 8 leaving it on.
    const std::vector<Case> cases = {
        {"plain", {}, 1},
        {"output longer", {{49, printL + 1}}, 0},
        {"output wider", {{50, printW + 1}}, 0},
        {"output equal", {{49, printL}, {50, printW}}, 1},
        {"n-up poster", {{56, 1}, {91, 9}}, 0},
        {"n-up other kind", {{56, 1}, {91, 8}}, 1},
        {"scaled up across", {{89, 101}}, 0},
        {"scaled up down", {{90, 150}}, 0},
        {"scaled to 100", {{89, 100}, {90, 100}}, 1},
        {"method 7", {{209, 7}}, 0},
        {"method 5", {{209, 5}}, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the plain values.
        Snapshot({{49, printL}, {50, printW}, {56, 0}, {91, 0}, {89, 100}, {90, 100}, {209, 0}});
        // The case's items are laid over the plain ones and a second snapshot is taken, so no
        // value of the previous case is left.
        for (const auto& [id, value] : c.values) CfgSetItemValue(p_.record->settings, id, value);
        GrSnapshotSettings(p_.record);
        EXPECT_EQ(p_.record->directImage, c.expected) << c.what;
        // Methods 5 and 7 both switch direct images off, but method7 is set for 7 alone. The name
        // is compared as a string, not by its address.
        EXPECT_EQ(p_.record->method7, c.what == std::string("method 7") ? 1u : 0u) << c.what;
    }
}

TEST_F(GrSnapshotTest, DerivedFlags) {
    // eudcOption comes from item 348: 0x80 sets it, while 0x7F, with all lower bits on, does not.
    // With item 375 set, deviceFontMode is the opposite of item 166, and takeOver follows item
    // 10356.
    PrinterDevice& r = Snapshot({{364, 0}, {348, 0x80}, {166, 1}, {167, 0}, {375, 1}, {10356, 1}});
    EXPECT_EQ(r.eudcOption, 1u);
    EXPECT_EQ(r.deviceFontMode, 0u);  // the text-bitmap setting decides when supported
    EXPECT_EQ(r.takeOver, 1u);
    // The result is not assigned because r already refers to the record being filled.
    Snapshot({{364, 0}, {348, 0x7F}, {166, 0}, {167, 0}, {375, 1}, {10356, 0}});
    EXPECT_EQ(r.eudcOption, 0u);
    EXPECT_EQ(r.deviceFontMode, 1u);
    EXPECT_EQ(r.takeOver, 0u);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.pageCount, 0);
}

// ---- Guard words -------------------------------------------------------------------

TEST_F(GrDriverTest, EveryHookRefusesARecordWithBrokenGuardWords) {
    HANDLE printer = AddReferencePrinter("QSVLM4020.PPD");
    Pdev p = Enable(printer);
    ASSERT_NE(p.record, nullptr);
    PrinterDevice* r = p.record;
    // Kept to prove that a refused DrvCompletePDEV, which is called with a null handle below, does
    // not overwrite the handle in the record.
    const HDEV hdev = r->hdev;
    // The guard words are broken one at a time, so a check that looked at just one of them would
    // fail in the other pass.
    DWORD* const words[] = {&r->magic, &r->magicEnd};
    for (DWORD* word : words) {
        SCOPED_TRACE(word == &r->magic ? "first word" : "last word");
        *word = 0x19651014;
        const auto h = reinterpret_cast<DHPDEV>(r);
        SURFOBJ so = SurfaceOf(r);
        // Checks the error and clears it again. Otherwise the code left by one hook would satisfy
        // the check for the next.
        auto expectRefused = [](const char* hook) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << hook;
            SetLastError(0);
        };
        SetLastError(0);
        DrvCompletePDEV(h, nullptr);
        expectRefused("DrvCompletePDEV");
        EXPECT_EQ(r->hdev, hdev);
        EXPECT_FALSE(DrvResetPDEV(h, h));
        expectRefused("DrvResetPDEV");
        // A refused disable must free nothing: the calls below still use this record, and its
        // guard word is repaired at the end of the pass.
        DrvDisablePDEV(h);
        expectRefused("DrvDisablePDEV");
        EXPECT_EQ(DrvEnableSurface(h), nullptr);
        expectRefused("DrvEnableSurface");
        EXPECT_FALSE(DrvStartDoc(&so, nullptr, 1));
        expectRefused("DrvStartDoc");
        EXPECT_FALSE(DrvStartPage(&so));
        expectRefused("DrvStartPage");
        EXPECT_FALSE(
            DrvBitBlt(&so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        expectRefused("DrvBitBlt");
        EXPECT_FALSE(DrvTextOut(&so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        expectRefused("DrvTextOut");
        EXPECT_EQ(DrvEscape(&so, 8, 0, nullptr, 0, nullptr), 0u);
        expectRefused("DrvEscape");
        EXPECT_EQ(DrvDitherColor(h, 0, 0, nullptr), 0u);
        expectRefused("DrvDitherColor");
        EXPECT_EQ(DrvQueryFontTree(h, 0, 0, 2, nullptr), nullptr);
        expectRefused("DrvQueryFontTree");
        EXPECT_EQ(DrvIcmCreateColorTransform(h, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0), nullptr);
        expectRefused("DrvIcmCreateColorTransform");
        // The surface hook ignores the record without an error.
        DrvDisableSurface(h);
        EXPECT_EQ(GetLastError(), 0u);
        *word = kPdevMagic;
    }
    // Intact again, the record is served and released as usual.
    EXPECT_TRUE(GrIsValidPdev(r));
    EXPECT_FALSE(GrIsValidPdev(nullptr));
    SetLastError(0);
    DrvCompletePDEV(nullptr, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(GrDriverTest, DrawingHeadAnswersBeforeAnyOutput) {
    Pdev p = Enable(AddReferencePrinter("QSVLC4525.PPD"));
    ASSERT_NE(p.record, nullptr);
    SURFOBJ so = SurfaceOf(p.record);
    // With noOutput set the hook reports success without drawing. The path, clip and brush are
    // null here, so the answer must come before any of them is used.
    p.record->noOutput = 1;
    EXPECT_TRUE(DrvFillPath(&so, nullptr, nullptr, nullptr, nullptr, 0, 0));
    p.record->noOutput = 0;
    // A broken output turns the same call into a failure, so the engine learns that the page
    // cannot be completed.
    p.record->flags |= kPdevWriteFailed;
    EXPECT_FALSE(DrvFillPath(&so, nullptr, nullptr, nullptr, nullptr, 0, 0));
    // The font queries of a device without fonts.
    const auto h = reinterpret_cast<DHPDEV>(p.record);
    // A device without fonts returns an empty, zero-terminated list of kerning pairs instead of
    // null, so the caller can walk it without a special case.
    const auto* kern = static_cast<const WORD*>(DrvQueryFontTree(h, 0, 5, 2, nullptr));
    ASSERT_NE(kern, nullptr);
    EXPECT_EQ(kern[0] | kern[1] | kern[2], 0);
    // Asking for the widths of no glyphs succeeds. One glyph fails, since there is no device font
    // to take a width from.
    EXPECT_TRUE(DrvQueryAdvanceWidths(h, nullptr, 0, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvQueryAdvanceWidths(h, nullptr, 0, nullptr, nullptr, 1));
    EXPECT_EQ(DrvDitherColor(h, 0, 0x123456, nullptr), 2u);
    EXPECT_EQ(DrvGetGlyphMode(h, nullptr), 1u);
}

// ---- Reset ---------------------------------------------------------------------------

TEST_F(GrDriverTest, ResetCarriesAnOpenDocumentOnly) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    Pdev oldP = Enable(printer);
    Pdev newP = Enable(printer);
    ASSERT_NE(oldP.record, nullptr);
    ASSERT_NE(newP.record, nullptr);
    PrinterDevice& o = *oldP.record;
    PrinterDevice& n = *newP.record;
    // The page count and job are set while the document flag is still clear, so the first reset
    // must carry over nothing.
    o.pageCount = 3;
    o.jobId = 42;
    EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(&o), reinterpret_cast<DHPDEV>(&n)));
    EXPECT_EQ(n.pageCount, 0);
    EXPECT_EQ(n.jobId, 0u);
    EXPECT_EQ(n.flags, 0u);

    o.flags = kPdevDocOpen;
    const char name[] = "Report";
    // Taken from the old record's pool, as a name stored by the driver would be. The size includes
    // the terminator.
    o.docName = static_cast<char*>(GrPoolAlloc(o.pool, sizeof name));
    std::memcpy(o.docName, name, sizeof name);
    o.docNameLength = sizeof name;
    o.glyphGeneration = 9;
    o.colorTransform = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(77));
    EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(&o), reinterpret_cast<DHPDEV>(&n)));
    EXPECT_EQ(n.pageCount, 3);
    EXPECT_EQ(n.jobId, 42u);
    // The old record is marked as well as the new one, so both can tell that the document goes on
    // after the reset.
    EXPECT_EQ(o.flags, kPdevDocOpen | kPdevResetContinued);
    EXPECT_EQ(n.flags, kPdevDocOpen | kPdevResetContinued);
    ASSERT_NE(n.docName, nullptr);
    // The new record has its own copy of the name, because the old one goes away with the old
    // record's pool.
    EXPECT_NE(n.docName, o.docName);
    EXPECT_STREQ(n.docName, "Report");
    // The old cache is cleared first (its generation advances), then the new record continues from it.
    EXPECT_EQ(n.glyphGeneration, 10);
    EXPECT_EQ(o.glyphGeneration, 10);
    // The colour transform moves with the document.
    EXPECT_EQ(n.colorTransform, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(77)));
    // The old record gives the handle up, so there is one owner and disabling both records cannot
    // release it twice.
    EXPECT_EQ(o.colorTransform, nullptr);
}

// An in-memory sink: the handle is the address of the byte vector; handle 0 refuses.
BOOL MemorySink(std::uint64_t handle, const void* bytes, DWORD count, DWORD* written) {
    // Refusing handle 0 gives the reset test a flush that fails without a second sink function.
    if (handle == 0) return FALSE;
    auto* out = reinterpret_cast<std::vector<BYTE>*>(static_cast<std::uintptr_t>(handle));
    const auto* p = static_cast<const BYTE*>(bytes);
    out->insert(out->end(), p, p + count);
    *written = count;
    return TRUE;
}

TEST_F(GrDriverTest, ResetSendsWhatTheOldRecordBufferedAndHandsOverTheOutput) {
    HANDLE printer = AddReferencePrinter("QSVLM4020.PPD");
    Pdev oldP = Enable(printer);
    Pdev newP = Enable(printer);
    ASSERT_NE(oldP.record, nullptr);
    ASSERT_NE(newP.record, nullptr);
    PrinterDevice& o = *oldP.record;
    PrinterDevice& n = *newP.record;
    std::vector<BYTE> sent;
    GrBindStreamOutput(&o.stream, nullptr, reinterpret_cast<std::uintptr_t>(&sent), MemorySink);
    o.flags = kPdevDocOpen;
    // Eight bytes are reserved and filled but not sent. They stay in the stream until something
    // flushes it, here the reset.
    BYTE* record = GrReserveCommand(&o.stream, 8);
    ASSERT_NE(record, nullptr);
    std::memset(record, 0x5A, 8);

    // Saved first, since the reset clears the handle in the old stream.
    const std::uint64_t handle = o.stream.handle;
    ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(&o), reinterpret_cast<DHPDEV>(&n)));
    // 8 bytes of block header and the 8 reserved give 16. The last byte being 0x5A shows that the
    // record was sent whole and after its header.
    ASSERT_EQ(sent.size(), 16u);  // one page-command block: header and the record
    EXPECT_EQ(sent[0], 0xF5);
    EXPECT_EQ(sent[15], 0x5A);
    EXPECT_EQ(o.stream.buffered, 0u);
    // The new stream takes over the function and the handle but no buffered bytes, so what was
    // just sent cannot be sent again.
    EXPECT_EQ(n.stream.write, &MemorySink);
    EXPECT_EQ(n.stream.handle, handle);
    EXPECT_EQ(n.stream.buffered, 0u);
    // The binding moved: the old record no longer owns the output.
    EXPECT_EQ(o.stream.write, nullptr);
    EXPECT_EQ(o.stream.handle, 0u);

    // A flush that fails makes the reset fail and marks the old record.
    GrBindStreamOutput(&o.stream, nullptr, 0, MemorySink);
    // Something must be waiting in the stream, since with nothing to flush the refusing sink would
    // not be called and the reset could succeed.
    ASSERT_NE(GrReserveCommand(&o.stream, 8), nullptr);
    EXPECT_FALSE(DrvResetPDEV(reinterpret_cast<DHPDEV>(&o), reinterpret_cast<DHPDEV>(&n)));
    EXPECT_NE(o.flags & kPdevWriteFailed, 0u);
}

// ---- Memory pool -----------------------------------------------------------------------

TEST(GrPool, FreesOnlyItsOwnBlocks) {
    MemoryPool* pool = GrPoolCreate();
    ASSERT_NE(pool, nullptr);
    // Three blocks, so that b has a neighbour on either side in the pool's list.
    auto* a = static_cast<BYTE*>(GrPoolAlloc(pool, 16));
    auto* b = static_cast<BYTE*>(GrPoolAlloc(pool, 32));
    auto* c = static_cast<BYTE*>(GrPoolAlloc(pool, 8));
    ASSERT_TRUE(a && b && c);
    std::memset(a, 1, 16);
    std::memset(b, 2, 32);
    std::memset(c, 3, 8);
    BYTE foreign[16] = {};
    GrPoolFree(pool, foreign);  // never given out: nothing changes
    GrPoolFree(pool, b + 1);    // not the start of a block
    GrPoolFree(pool, nullptr);
    // The three refused frees above have not touched the block, although one of the pointers lay
    // inside it.
    EXPECT_EQ(b[31], 2);
    GrPoolFree(pool, b);  // the middle block leaves the list; the others stay usable
    EXPECT_EQ(a[15], 1);
    EXPECT_EQ(c[7], 3);
    GrPoolFree(pool, b);  // a second free of the same pointer is ignored
    // The largest possible size: adding anything for bookkeeping would wrap around to a small
    // number. The pool must answer null instead of giving out a tiny block.
    EXPECT_EQ(GrPoolAlloc(pool, static_cast<SIZE_T>(-1)), nullptr);
    // Without a pool the call does nothing, so a still belongs to its pool and is freed with it
    // below.
    GrPoolFree(nullptr, a);
    GrPoolDestroy(pool);  // frees a and c; the sanitizer sees any leak
    GrPoolDestroy(nullptr);
}
